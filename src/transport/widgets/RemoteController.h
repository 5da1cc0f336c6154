#pragma once
// The remote switching command of the main window: the keywords of a folder that forwards.

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace transport {

class RemoteController : public mainwnd::CommandOwner {
public:
    RemoteController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // 7015: the start and stop keywords of the current top-level folder that forwards, edited in
    // CRemoteControl and, on OK, saved to the folder's settings file.
    void OnRemoteControl();

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
};

} // namespace transport
