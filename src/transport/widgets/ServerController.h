#pragma once
// The server-operations command of the main window: the server dialog, run while no receive run
// may start, around the account and list-at-open choices of the settings.

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace transport {

class ServerController : public mainwnd::CommandOwner {
public:
    ServerController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    void OnServerOperations(); // 1091, 1161

private:
    void RunServerDialog(int& chosenServer, bool& listAtOpen);

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
};

} // namespace transport
