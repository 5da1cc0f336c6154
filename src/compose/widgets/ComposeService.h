#pragma once
// The composition subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace compose {

class ComposeService : public mainwnd::ComposeServices {
public:
    // There is no compose window yet: a request to open one is reported on standard error.
    void CreateComposeWindow(mainwnd::CMain& main, const common::SendItemRecord& record) override;
    bool CloseComposeWindow(mainwnd::CMain&) override { return true; }
    bool HasComposeWindow() const override { return false; }
    void DestroyComposeWindow() override {}
};

} // namespace compose
