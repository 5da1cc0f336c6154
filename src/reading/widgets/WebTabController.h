#pragma once
// The web-mail view's own commands: home, back, forward, reload, registering the page as a tab and
// the history editor.
// They work on the window's tab strip, made when the run starts web mail.

#include <memory>

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace reading {

class WebTabStrip;

class WebTabController : public frame::CommandOwner {
public:
    explicit WebTabController(frame::MainWindowPort& port) : m_port(port) {}
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& port);
    void RegisterCommands(frame::CommandTable& table) override;

private:
    // The strip, looked up when a command runs: it is made after the controllers.
    WebTabStrip* Strip() const;
    frame::MainWindowPort& m_port;
};

} // namespace reading
