#pragma once
// The composition subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace compose {

class ComposeService : public mainwnd::ComposeServices {
public:
    // There is no compose window yet: a request to open one is reported on standard error.
    void OpenComposeWindow(mainwnd::CMain& main, int mode, int signature, const std::string& to,
                           const std::string& accountName) override;
    void OpenSendItem(mainwnd::CMain& main, const common::SendItemRecord& record,
                      const std::string& caption) override;
    bool ConfirmDiscardDraftEdit(mainwnd::CMain&) override { return true; }
    bool HasComposeWindow() const override { return false; }
    void DestroyComposeWindow() override {}
};

} // namespace compose
