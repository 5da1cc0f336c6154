#pragma once
// The remote switching command of the main window: the keywords of a folder that forwards.

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"

namespace transport {

class RemoteController : public frame::CommandOwner {
public:
    RemoteController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 7015: the start and stop keywords of the current top-level folder that forwards, edited in
    // CRemoteControl and, on OK, saved to the folder's settings file.
    void OnRemoteControl();

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace transport
