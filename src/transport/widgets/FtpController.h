#pragma once
// The FTP command of the main window: the FTP site dialog of the current folder's forwarding.

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"

namespace transport {

class FtpController : public frame::CommandOwner {
public:
    FtpController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 1827: what the dialog applies is written into the folder's settings file at once.
    void OnFtpSite();

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
};

} // namespace transport
