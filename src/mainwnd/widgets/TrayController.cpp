/*
 * Hides the main window to the system tray and brings it back, keeping m_run.flags.inTray in step
 * with whether the icon is shown. The constructor wires the icon's callbacks: a left click
 * restores, the menu's receive posts a command, and exit calls the given end-of-run function.
 * ModifyTrayIcon and OnReceivingLook change the icon only while inTray is set.
 */
#include "mainwnd/widgets/TrayController.h"

#include <QWidget>

#include "common/AppSettings.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MainCommandIds.h"

namespace mainwnd {

namespace {
constexpr const char* kReceivingTip = "受信中です";
}

TrayController::TrayController(frame::RunContext& run, frame::MainWindowPort& window,
                               std::unique_ptr<frame::TrayIcon> icon, std::function<void()> endRun)
    : m_run(run), m_window(window), m_icon(std::move(icon)), m_endRun(std::move(endRun)) {
    m_icon->onLeftClick = [this] { RestoreFromTray(); };
    // The receive is posted as a command, which the table registered below sends on to
    // OnTrayReceive.
    m_icon->onReceive = [this] { m_window.PostCommand(kCmdTrayReceive); };
    m_icon->onExit = [this] { m_endRun(); };
}

void TrayController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kCmdMinimizeToTray, "tray", [this] { OnMinimizeToTray(); });
    table.Add(kCmdTrayReceive, "tray", [this] { OnTrayReceive(); });
}

void TrayController::OnMinimizeToTray() {
    QWidget* window = m_window.DialogParent();
    if (m_run.flags.inTray)
        return;
    // Without a tray host a hidden window could not be found again: it is minimised instead.
    if (!m_icon->IsAvailable()) {
        window->showMinimized();
        return;
    }
    window->hide();
    m_icon->Show(frame::TrayLook::kProgram, common::kProductName);
    // The count of mails that arrive while hidden starts again from zero each time the window goes
    // to the tray.
    m_run.flags.newMailsWhileHidden = 0;
    m_run.flags.inTray = 1;
    // inTray was just set, so a receive already running gives the icon the receiving look at once.
    if (m_run.flags.receiveBusy)
        ModifyTrayIcon(frame::TrayLook::kReceiving, kReceivingTip);
}

void TrayController::OnTrayReceive() {
    // A receive already running is not started again; the tip only shows that it is busy.
    if (m_run.flags.receiveBusy) {
        ModifyTrayIcon(frame::TrayLook::kReceiving, kReceivingTip);
        return;
    }
    m_window.OnCommand(kBtnReceive);
}

void TrayController::ModifyTrayIcon(frame::TrayLook look, const std::string& tip) {
    if (m_run.flags.inTray)
        m_icon->Show(look, tip);
}

void TrayController::RemoveTrayIcon() {
    if (!m_run.flags.inTray)
        return;
    m_icon->Remove();
    m_run.flags.inTray = 0;
}

void TrayController::RestoreFromTray() {
    // Unlike RemoveTrayIcon, this does not check inTray first and always removes the icon.
    m_icon->Remove();
    QWidget* window = m_window.DialogParent();
    window->showNormal();
    window->raise();
    window->activateWindow();
    m_run.flags.inTray = 0;
    m_window.UpdateStatusCounts();
    m_window.UpdateButtonBar();
}

void TrayController::OnReceivingLook(bool receiving) {
    if (!m_run.flags.inTray)
        return;
    if (receiving) {
        ModifyTrayIcon(frame::TrayLook::kReceiving, kReceivingTip);
        return;
    }
    // With 3 mails counted, the tip is the digit 3 followed by the new-mail text; with 0 it goes
    // back to the product name.
    const int count = m_run.flags.newMailsWhileHidden;
    if (count > 0)
        ModifyTrayIcon(frame::TrayLook::kNewMail, std::to_string(count) + " 件の新着ﾒｰﾙがあります");
    else
        ModifyTrayIcon(frame::TrayLook::kProgram, common::kProductName);
}

} // namespace mainwnd
