/*
 * Carries each request of the receive run over to the user-interface thread through OnUiThread and
 * answers with what ran there, so the lists, settings and windows are read and changed only on
 * that thread. A run goes BeginRun, then progress, messages and list updates, then FinishRun and
 * RunEnded. BeginRun stops the receive timer and may start the communication log; FinishRun
 * reports the result and refreshes the counts; RunEnded rearms the timer and opens the finished
 * log. m_logStarted carries the log decision from the start of a run to its end.
 */
#include "mainwnd/widgets/MainReceiveHost.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

#include "common/CommLog.h"
#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "frame/RunSettings.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/UiThreadCall.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/SoundPlayer.h"
#include "store/DeletionQueue.h"
#include "store/ListIds.h"
#include "store/MailFlagsUpdate.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveLists.h"

namespace mainwnd {

// Hands the work to CallOnUiThread with the window's dialog parent and returns whatever the work
// returns.
template <typename Work> auto MainReceiveHost::OnUiThread(Work work) -> decltype(work()) {
    return frame::CallOnUiThread(*m_window.DialogParent(), std::move(work));
}

transport::ReceiveRunSettings MainReceiveHost::GetRunSettings() {
    return OnUiThread([this] {
        transport::ReceiveRunSettings settings;
        settings.accounts = m_run.settings.accounts;
        // The order of accounts to receive is worked out from the folder list and the same account
        // copy that goes into the settings.
        settings.receiveOrder = transport::ListReceiveAccounts(m_run.lists.folders(), settings.accounts);
        settings.junkFlagWord = m_run.settings.spamRules.flagWord;
        settings.mailRoot = common::MailRoot(m_run.dataFolder);
        // The run gets the secrets to seal mail files with only when the scramble option is set;
        // otherwise sealWith keeps its default.
        if (m_run.settings.optionsWord & common::kOptionScrambleMailFiles)
            settings.sealWith = &m_run.secrets;
        return settings;
    });
}

transport::WindowLook MainReceiveHost::GetWindowLook() {
    // Reports whether the window is minimized, whether it sits in the tray, and whether the
    // web-mail view is shown.
    return OnUiThread([this] {
        return transport::WindowLook{m_window.DialogParent()->isMinimized(), m_run.flags.inTray != 0,
                                     m_run.view.viewKind == store::kViewWebMail};
    });
}

void MainReceiveHost::BeginRun() {
    OnUiThread([this] {
        m_receiver.StopReceiveTimer();
        // Holding Shift and Ctrl at the start writes this run's dialogue to the log.
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        // BeginCommLog is called only when both keys are held, and m_logStarted stays false when
        // it fails.
        m_logStarted = (held & Qt::ShiftModifier) && (held & Qt::ControlModifier) &&
                       common::BeginCommLog(m_run.dataFolder, true);
        m_window.ShowReceiveProgress(0);
        m_receiver.SetReceivingLook(true);
    });
}

void MainReceiveHost::FinishRun(const transport::ReceiveRunEnd& end) {
    OnUiThread([this, &end] {
        // While the window is minimized or in the tray, or the web-mail view is shown, the result
        // is not written to the status line.
        const bool away = m_window.DialogParent()->isMinimized() || m_run.flags.inTray;
        // A sound that no player could play is said after the result, never in a box.
        const bool silent = end.newMailArrived &&
                            (m_run.settings.optionsWord2 & common::kOption2NewMailSound) &&
                            !m_receiver.PlayNewMailSound();
        if (!away && m_run.view.viewKind != store::kViewWebMail)
            m_window.SetStatusLine(silent ? end.resultText + "　" + platform::kNoSoundPlayerNote
                                          : end.resultText);
        m_receiver.SetReceivingLook(false);
        // The rows went into the lists while the tree kept its counts: it follows at once, not at
        // the next click.
        m_window.RefreshTreeCounts();
        // Status counts are not updated while in the tray.
        if (!m_run.flags.inTray)
            m_window.UpdateStatusCounts();
        // Forward mails queued during the run are sent last, after the lists and counts have been
        // refreshed.
        m_receiver.SendQueuedForwardMails();
    });
}

void MainReceiveHost::RunEnded() {
    OnUiThread([this] {
        m_receiver.RearmReceiveTimer();
        m_window.ShowReceiveProgress(-1);
        if (m_logStarted) {
            const std::filesystem::path log = common::EndCommLog();
            // The log is opened in the desktop's handler for its file only when a path came back
            // and the program is not headless; m_logStarted is reset in any case, so the next run
            // starts without a log.
            if (!log.empty() && !frame::IsHeadless())
                QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
            m_logStarted = false;
        }
    });
}

void MainReceiveHost::SetStatusText(const std::string& text) {
    OnUiThread([this, &text] { m_window.SetStatusLine(text); });
}

void MainReceiveHost::ShowProgress(const std::string& text, int percent) {
    OnUiThread([this, &text, percent] {
        // In the tray or in the web-mail view, progress is dropped: neither the text nor the bar
        // changes. A negative percent changes only the text.
        if (m_run.flags.inTray || m_run.view.viewKind == store::kViewWebMail)
            return;
        m_window.SetStatusLine(text);
        if (percent >= 0)
            m_window.ShowReceiveProgress(percent);
    });
}

void MainReceiveHost::ShowProgressBar(int percent) {
    OnUiThread([this, percent] {
        if (!m_run.flags.inTray && m_run.view.viewKind != store::kViewWebMail)
            m_window.ShowReceiveProgress(percent);
    });
}

void MainReceiveHost::ShowMessage(transport::MessageKind kind, const std::string& text) {
    OnUiThread([this, kind, &text] {
        // Information and warning map to their own icons; any other kind is shown as critical.
        frame::MessageIcon icon = kind == transport::MessageKind::kInformation
                                      ? frame::MessageIcon::Information
                                  : kind == transport::MessageKind::kWarning ? frame::MessageIcon::Warning
                                                                             : frame::MessageIcon::Critical;
        frame::ShowMessageBox(m_window.DialogParent(), QString::fromStdString(text), icon);
    });
}

bool MainReceiveHost::AskToContinue(const std::string& text) {
    return OnUiThread(
        [this, &text] { return frame::AskOkCancel(m_window.DialogParent(), QString::fromStdString(text)); });
}

transport::PasswordAnswer MainReceiveHost::AskPassword(const std::string& server, bool iconic) {
    return OnUiThread([this, &server, iconic] {
        return frame::AskPassword(m_window.services(), m_window.DialogParent(), server, iconic);
    });
}

void MainReceiveHost::StorePopPassword(int account, const std::string& password) {
    OnUiThread([this, account, &password] {
        // at() throws for an account index outside the list; the new password is saved with the
        // settings straight away.
        m_run.settings.accounts.at(static_cast<size_t>(account)).popPassword = password;
        m_window.SaveSettings();
    });
}

transport::ReceivedMailSnapshot MainReceiveHost::TakeReceivedMailSnapshot(int account) {
    return OnUiThread([this, account] {
        transport::ReceivedMailSnapshot snapshot =
            transport::BuildReceivedMailSnapshot(m_run.lists, m_run.settings.accounts, account,
                                                 m_run.settings.displayItems.IsTreeItemShown(1031) != 0);
        // A mail held for deletion on its server still counts as received: never fetched again.
        for (const store::QueuedDeletion& held : m_trash.deletionQueue().Entries()) {
            // Only the held deletions of the asked account are added, each as a trash-list row
            // carrying its held file, stored id and account.
            if (held.account != account)
                continue;
            transport::StoredMailRow row;
            row.listId = store::kTrashListId;
            row.filePath = held.held.string();
            row.storedId = held.key;
            row.account = held.account;
            snapshot.rows.push_back(std::move(row));
        }
        return snapshot;
    });
}

int MainReceiveHost::AddReceivedMailRow(common::CMailHeader& header, int listId) {
    return OnUiThread([this, &header, listId] {
        return transport::AddReceivedMailRow(m_run.lists, m_run.settings.accounts, header, listId);
    });
}

bool MainReceiveHost::RenameMailFlags(common::CMailHeader& header, int listId, int row, uint32_t mask) {
    return OnUiThread([this, &header, listId, row, mask] {
        // Flag renames and server-deletion marks get a mail-flags context built from the run at
        // the time of the call.
        return transport::RenameReceivedMailFlags(m_run.lists, m_run.settings.accounts, header, listId, row,
                                                  mask, frame::MailFlagsContextOf(m_run));
    });
}

bool MainReceiveHost::MarkDeletedOnServer(const transport::StoredMailRow& row) {
    return OnUiThread([this, &row] {
        return transport::MarkRowDeletedOnServer(m_run.lists, m_run.settings.accounts, row,
                                                 frame::MailFlagsContextOf(m_run));
    });
}

} // namespace mainwnd
