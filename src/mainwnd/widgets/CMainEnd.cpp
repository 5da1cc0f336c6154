// The end of a run: the close request, the end of the desktop session and the orderly end.

#include "frame/RunSettings.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"

#include <QCoreApplication>

#include "common/DataFolder.h"
#include "common/SettingsFile.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CLogin.h"
#include "mainwnd/widgets/TrayController.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "platform/EventLoopState.h"
#include "platform/Profile.h"
#include "platform/ProgramPath.h"
#include "store/widgets/ListFilesController.h"
#include "store/widgets/RebuildController.h"
#include "store/widgets/SendItemsController.h"
#include "transport/StartupSeams.h"

namespace mainwnd {
namespace {} // namespace

void CMain::RequestEnd() {
    m_endRequested = true;
    // During the start (a list rebuild lets events run) the end waits until the start is done,
    // so that the run ends as a whole; only the start-up password question is refused at once.
    if (m_run.flags.startupUnfinished && !m_login)
        return;
    OnCancel();
}

void CMain::OnCancel() {
    if (m_ended)
        return;
    // A close while the start-up password is asked refuses it; the start then ends the run.
    if (m_login) {
        m_login->reject();
        return;
    }
    frame::ReadingServices* reading = m_options.services.reading;
    if (m_areas->display && m_areas->display->IsMailDisplayBusy())
        m_areas->display->StopMailDisplay();
    // With the option on, a close from the user hides the window to the tray; a close under way
    // (retried by timer 10), one from outside and one that must end the run (a restart, the tray
    // menu's exit) end it.
    const bool mustEnd = m_endRequested || m_closeTimer.isActive() ||
                         (m_run.settings.optionsWord2 & common::kOption2ReallyEnd) != 0;
    if (!mustEnd && (m_run.settings.optionsWord & common::kOptionCloseToTray) != 0) {
        OnCommand(kCmdMinimizeToTray);
        return;
    }
    m_run.flags.closing = 1;
    if (reading)
        reading->StopWebWorkers();
    m_run.settings.optionsWord2 &= ~common::kOption2ReallyEnd;
    if (!m_endRequested && !m_store->sendItems->ConfirmDiscardDraftEdit())
        return;
    // Workers write into this window: the run ends only after they stopped. A close from the user
    // asks them to stop and leaves the run going; an end requested from outside retries until they
    // are done.
    bool waiting = false;
    if (m_run.flags.receiveBusy == 1) {
        if (m_run.flags.receiveCancelState == 0)
            m_store->receiving->CancelReceive();
        waiting = true;
    }
    if (m_run.flags.broadcastBusy == 1) {
        if (m_options.services.addressBook)
            m_options.services.addressBook->StopBroadcast(*this);
        waiting = true;
    }
    if (m_run.flags.forwardBusy != 0) {
        m_run.flags.forwardBusy = 2;
        waiting = true;
    }
    if (m_run.flags.listBusy == 1) {
        m_store->rebuild->Cancel(); // the lists rebuilt so far stay
        waiting = true;
    }
    if (waiting) {
        if (m_endRequested && !m_closeTimer.isActive())
            m_closeTimer.start();
        return;
    }
    if (reading && reading->AreWebWorkersRunning()) {
        m_closeTimer.start();
        hide();
        return;
    }
    if (m_areas->display && m_areas->display->IsMailDisplayBusy()) {
        m_areas->display->StopMailDisplay();
        m_closeTimer.start();
        return;
    }
    EndDialog();
}

void CMain::EndDialog() {
    m_closeTimer.stop();
    m_ended = true;
    OnDestroy();
    hide();
    // Outside an event loop there is no loop to end, and an exit there would make every later
    // event loop of this thread (a menu's, a dialog's) return at once.
    if (platform::InEventLoop())
        QCoreApplication::exit(0);
}

void CMain::OnQueryEndSession() {
    if (m_run.flags.startupUnfinished == 0)
        SaveAtEnd();
    RemoveEndMarker();
}

void CMain::OnDestroy() {
    m_tray->RemoveTrayIcon();
    // The folder tree's expanded items are stored with the tree; every work file goes.
    common::ClearFolderFiles(2, common::GetWorkTempFolder(m_run.dataFolder));
    m_run.smime.reset(); // and the private ones of unwrapped mail, with the keys opened
    if (m_run.flags.startupUnfinished == 0)
        SaveAtEnd();
    RemoveEndMarker();
    if (m_options.services.compose && m_options.services.compose->HasComposeWindow())
        m_options.services.compose->DestroyComposeWindow();
    m_windowLayout->CreateChildControls(false);
    if (m_options.services.reading)
        m_options.services.reading->CloseAllViewers(*this);
    transport::TlsLibraryCleanup();
}

// A run whose start did not finish (the start-up password was refused) saved nothing, and so
// leaves the data folder as it found it: it removes only a marker it made itself, and a marker of
// an earlier run that was cut off stays for the next start to find.
void CMain::RemoveEndMarker() {
    if (m_run.flags.startupUnfinished != 0 && !m_madeEndMarker)
        return;
    std::error_code ec;
    std::filesystem::remove(frame::EndMarkerPath(m_run), ec);
}

void CMain::SaveAtEnd() {
    m_store->listFiles->SaveAllListFiles();
    if (m_options.services.reading)
        m_options.services.reading->UpdateUrlHistory(*this, 2, std::string());
    // A session end and the window's end that follows it are one run ending: count it once.
    if (!m_runCounted) {
        ++m_run.settings.runCount;
        m_runCounted = true;
    }
    SaveSettings();
}

bool CMain::SaveSettings() {
    frame::WriteViewStateToSettings(m_run);
    // A window that never became visible keeps the stored place.
    if (isVisible()) {
        auto& pos = m_run.settings.windowPos;
        const QRect frame = geometry();
        pos[0] = frame.x();
        pos[1] = frame.y();
        pos[2] = frame.width();
        pos[3] = frame.height();
    }
    common::SettingsSaveResult result =
        common::SaveSettings(m_run.dataFolder, m_run.settings, m_run.secrets, true,
                             platform::GetComputerName(), m_options.profile);
    if (result == common::SettingsSaveResult::Saved)
        return true;
    frame::ShowMessageBox(this, QString::fromUtf8(common::SettingsSaveMessage(result)),
                          frame::MessageIcon::Warning);
    return false;
}

} // namespace mainwnd
