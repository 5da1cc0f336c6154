#pragma once
// The web-mail view's own commands: home, back, forward, reload, registering the page as a tab and
// the history editor.
// They work on the window's tab strip, made when the run starts web mail.

#include <memory>

#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {
class MainWindowPort;
struct RunContext;
} // namespace mainwnd

namespace reading {

class WebTabStrip;

class WebTabController : public mainwnd::CommandOwner {
public:
    explicit WebTabController(mainwnd::MainWindowPort& port) : m_port(port) {}
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& port);
    void RegisterCommands(mainwnd::CommandTable& table) override;

private:
    // The strip, looked up when a command runs: it is made after the controllers.
    WebTabStrip* Strip() const;
    mainwnd::MainWindowPort& m_port;
};

} // namespace reading
