#pragma once
// The settings subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace settings {

class SettingsService : public mainwnd::SettingsServices {
public:
    // Shows the junk pages modally on the window's settings; without a screen nobody can answer,
    // so nothing is shown and nothing changes.
    bool OpenJunkSettings(mainwnd::CMain& main) override;
};

} // namespace settings
