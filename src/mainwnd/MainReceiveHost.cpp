/*
 * Serves a mail-receive run by running each request on the main window's UI thread through
 * CallOnUiThread. Each request reads the window's settings and lists, updates its status line and
 * progress, asks the user, or changes the received-mail lists. A run is bracketed by BeginRun,
 * FinishRun and RunEnded. BeginRun stops the receive timer and may start a dialogue log. FinishRun
 * reports the result. RunEnded rearms the timer and closes the log. m_logStarted carries the log
 * decision from BeginRun to RunEnded.
 */
#include "mainwnd/MainReceiveHost.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "common/CommLog.h"
#include "common/DataFolder.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/UiThreadCall.h"
#include "store/DeletionQueue.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveLists.h"

namespace mainwnd {

// Returns whatever the work returns, so value-returning methods below get their lambda's result
// back from the UI thread.
template <typename Work> auto MainReceiveHost::OnUiThread(Work work) -> decltype(work()) {
    return CallOnUiThread(m_main, std::move(work));
}

transport::ReceiveRunSettings MainReceiveHost::GetRunSettings() {
    return OnUiThread([this] {
        transport::ReceiveRunSettings settings;
        settings.accounts = m_main.settings().accounts;
        // The order in which accounts are received comes from the folder list together with the
        // account settings.
        settings.receiveOrder = transport::ListReceiveAccounts(m_main.lists().folders(), settings.accounts);
        settings.junkFlagWord = m_main.settings().spamRules.flagWord;
        settings.mailRoot = common::MailRoot(m_main.dataFolder());
        return settings;
    });
}

transport::WindowLook MainReceiveHost::GetWindowLook() {
    return OnUiThread([this] {
        // Reports, in this order, whether the window is minimized, whether it is in the tray, and
        // whether the web-mail view is shown.
        return transport::WindowLook{m_main.isMinimized(), m_main.flags().inTray != 0,
                                     m_main.view().viewKind == kViewWebMail};
    });
}

void MainReceiveHost::BeginRun() {
    OnUiThread([this] {
        m_main.StopReceiveTimer();
        // Holding Shift and Ctrl at the start writes this run's dialogue to the log.
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        // Because of short-circuiting, the log is only begun when both keys are held. m_logStarted
        // is true only if BeginCommLog also succeeded.
        m_logStarted = (held & Qt::ShiftModifier) && (held & Qt::ControlModifier) &&
                       common::BeginCommLog(m_main.dataFolder(), true);
        // Progress starts at 0 here; RunEnded passes -1 to take it away.
        m_main.ShowReceiveProgress(0);
        m_main.SetReceivingLook(true);
    });
}

void MainReceiveHost::FinishRun(const transport::ReceiveRunEnd& end) {
    OnUiThread([this, &end] {
        // While minimized or in the tray, or in the web-mail view, the result text is not put on
        // the status line.
        const bool away = m_main.isMinimized() || m_main.flags().inTray;
        if (!away && m_main.view().viewKind != kViewWebMail)
            m_main.SetStatusLine(end.resultText);
        m_main.SetReceivingLook(false);
        if (!m_main.flags().inTray)
            m_main.UpdateStatusCounts();
        // The sound needs both new mail in this run and the new-mail-sound bit in the options
        // word.
        if (end.newMailArrived && (m_main.settings().optionsWord2 & common::kOption2NewMailSound))
            m_main.PlayNewMailSound();
        // Any queued forward mails go out at the end of each run, whether or not mail arrived.
        m_main.SendQueuedForwardMails();
    });
}

void MainReceiveHost::RunEnded() {
    OnUiThread([this] {
        // Restarts the timer that BeginRun stopped.
        m_main.RearmReceiveTimer();
        m_main.ShowReceiveProgress(-1);
        if (m_logStarted) {
            // The finished log is opened only when EndCommLog gives a path and the program is not
            // headless. The flag is cleared either way, so the next run decides afresh.
            const std::filesystem::path log = common::EndCommLog();
            if (!log.empty() && !IsHeadless())
                QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
            m_logStarted = false;
        }
    });
}

void MainReceiveHost::SetStatusText(const std::string& text) {
    OnUiThread([this, &text] { m_main.SetStatusLine(text); });
}

void MainReceiveHost::ShowProgress(const std::string& text, int percent) {
    OnUiThread([this, &text, percent] {
        // In the tray or the web-mail view progress is dropped entirely. A negative percent
        // updates only the text and leaves the progress bar as it is.
        if (m_main.flags().inTray || m_main.view().viewKind == kViewWebMail)
            return;
        m_main.SetStatusLine(text);
        if (percent >= 0)
            m_main.ShowReceiveProgress(percent);
    });
}

void MainReceiveHost::ShowMessage(transport::MessageKind kind, const std::string& text) {
    OnUiThread([this, kind, &text] {
        // Any kind other than information or warning is shown as critical.
        MessageIcon icon = kind == transport::MessageKind::kInformation ? MessageIcon::Information
                           : kind == transport::MessageKind::kWarning   ? MessageIcon::Warning
                                                                        : MessageIcon::Critical;
        ShowMessageBox(&m_main, QString::fromStdString(text), icon);
    });
}

bool MainReceiveHost::AskToContinue(const std::string& text) {
    return OnUiThread([this, &text] { return AskOkCancel(&m_main, QString::fromStdString(text)); });
}

transport::PasswordAnswer MainReceiveHost::AskPassword(const std::string& server, bool iconic) {
    return OnUiThread(
        [this, &server, iconic] { return mainwnd::AskPassword(m_main.services(), &m_main, server, iconic); });
}

void MainReceiveHost::StorePopPassword(int account, const std::string& password) {
    OnUiThread([this, account, &password] {
        m_main.settings().accounts.at(static_cast<size_t>(account)).popPassword = password;
        // Saves straight away so the stored password outlasts this run.
        m_main.SaveSettings();
    });
}

transport::ReceivedMailSnapshot MainReceiveHost::TakeReceivedMailSnapshot(int account) {
    return OnUiThread([this, account] {
        // Built on the UI thread from the live lists so the run compares against a consistent set
        // of stored rows.
        transport::ReceivedMailSnapshot snapshot =
            transport::BuildReceivedMailSnapshot(m_main.lists(), m_main.settings().accounts, account,
                                                 m_main.settings().displayItems.IsTreeItemShown(1031) != 0);
        // A mail held for deletion on its server still counts as received: never fetched again.
        for (const store::QueuedDeletion& held : m_main.trash().deletionQueue().Entries()) {
            // Only this account's held deletions are added, as trash-list rows carrying the held
            // file's path and its key.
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
    // The row is added on the UI thread, where the lists are owned; the returned int is whatever
    // transport::AddReceivedMailRow gives.
    return OnUiThread([this, &header, listId] {
        return transport::AddReceivedMailRow(m_main.lists(), m_main.settings().accounts, header, listId);
    });
}

bool MainReceiveHost::RenameMailFlags(common::CMailHeader& header, int listId, int row, uint32_t mask) {
    return OnUiThread([this, &header, listId, row, mask] {
        return transport::RenameReceivedMailFlags(m_main.lists(), m_main.settings().accounts, header, listId,
                                                  row, mask, m_main.MailFlagsContext());
    });
}

bool MainReceiveHost::MarkDeletedOnServer(const transport::StoredMailRow& row) {
    return OnUiThread([this, &row] {
        return transport::MarkRowDeletedOnServer(m_main.lists(), m_main.settings().accounts, row,
                                                 m_main.MailFlagsContext());
    });
}

} // namespace mainwnd
