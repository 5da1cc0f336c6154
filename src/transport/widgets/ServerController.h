#pragma once
// The server-operations command of the main window: the server dialog, run while no receive run
// may start, around the account and list-at-open choices of the settings.

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"

namespace transport {

class ServerController : public frame::CommandOwner {
public:
    ServerController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnServerOperations(); // 1091, 1161

private:
    void RunServerDialog(int& chosenServer, bool& listAtOpen);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace transport
