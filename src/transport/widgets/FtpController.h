#pragma once
// The FTP command of the main window: the FTP site dialog of the current folder's forwarding.

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace transport {

class FtpController : public mainwnd::CommandOwner {
public:
    FtpController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // 1827: what the dialog applies is written into the folder's settings file at once.
    void OnFtpSite();

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
};

} // namespace transport
