#pragma once
// Held mail and automatic forwarding of the main window: 32904 sends every held mail and 1618 the
// selected rows of the unsent list, each after asking; 1615 edits the forwarding of the folder
// the tree's menu was opened on.

#include "mainwnd/ComposeHost.h"
#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace transport {

class ForwardController : public mainwnd::CommandOwner {
public:
    ForwardController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window,
                      mainwnd::ComposeHost& compose);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // The held mails of the unsent list (their names start with "A").
    int CountHeldMails() const;
    void OnSendHeld();            // 32904
    void OnSendSelectedHeld();    // 1618
    void OnEditForwardSettings(); // 1615

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
    mainwnd::ComposeHost& m_compose;
};

} // namespace transport
