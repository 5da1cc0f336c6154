#pragma once
// Held mail and automatic forwarding of the main window: 32904 sends every held mail and 1618 the
// selected rows of the unsent list, each after asking; 1615 edits the forwarding of the folder
// the tree's menu was opened on.

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"

namespace transport {

class ForwardController : public frame::CommandOwner {
public:
    ForwardController(frame::RunContext& run, frame::MainWindowPort& window, frame::ComposeHost& compose);

    void RegisterCommands(frame::CommandTable& table) override;

    // The held mails of the unsent list (their names start with "A").
    int CountHeldMails() const;
    void OnSendHeld();            // 32904
    void OnSendSelectedHeld();    // 1618
    void OnEditForwardSettings(); // 1615

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    frame::ComposeHost& m_compose;
};

} // namespace transport
