#pragma once
// The settings subsystem's services to the main window.

#include <functional>

#include "frame/widgets/Services.h"

namespace settings {

class CSetupDlg;

class SettingsService : public frame::SettingsServices {
public:
    // Shows the junk pages modally on the window's settings; without a screen nobody can answer,
    // so nothing is shown and nothing changes.
    bool OpenJunkSettings(frame::RunContext& run, frame::MainWindowPort& port) override;
    // The settings dialog, modal; without a screen it is not shown (Cancel) unless a test
    // answers it through `answerSetupDialog`, called with the dialog in place of running it.
    bool RunSetupSheet(frame::RunContext& run, frame::MainWindowPort& port, int page) override;

    std::function<void(CSetupDlg&)> answerSetupDialog;
};

} // namespace settings
