#pragma once
// Hiding the window to the tray and getting it back: command 32913 (and a close when the settings
// say so), the tip that tells of a receive and of the mails that came meanwhile, the left click
// that restores, and the tray menu's receive (29000) and exit. Without a tray host, hiding
// minimises the window instead.

#include <functional>
#include <memory>
#include <string>

#include "frame/CommandTable.h"
#include "frame/widgets/TrayIcon.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class TrayController : public frame::CommandOwner {
public:
    // `endRun` ends the run as the program's own exit does (the tray menu's "終了する").
    TrayController(frame::RunContext& run, frame::MainWindowPort& window,
                   std::unique_ptr<frame::TrayIcon> icon, std::function<void()> endRun);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnMinimizeToTray(); // 32913
    void OnTrayReceive();    // 29000
    // The icon's look and tip while the window is in the tray.
    void ModifyTrayIcon(frame::TrayLook look, const std::string& tip);
    // The icon goes and `inTray` is cleared; nothing when the window is not in the tray.
    void RemoveTrayIcon();
    // The icon goes and the window comes back with its counts and buttons brought up to date.
    void RestoreFromTray();
    // A receive run started or ended: in the tray, the tip says so, and at the end how many
    // mails came while the window was away.
    void OnReceivingLook(bool receiving);

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    std::unique_ptr<frame::TrayIcon> m_icon;
    std::function<void()> m_endRun;
};

} // namespace mainwnd
