/*
 * Runs the junk-mail commands of the main window and the junk tests over a snapshot of the
 * settings. MakeJunkRules builds a JunkRules from the spam rules, the exemptions, the addresses of
 * the junk-sender list and whether the junk folder is shown, and each test call builds a fresh
 * one. Registering senders removes the selected mails' rows (moving them to the trash outside the
 * junk and trash folders) and appends unseen senders to the junk-sender list, under the bulkChange
 * flag. The delete commands edit the same list and then write its list file, while customisation
 * is queued to the dialog parent.
 */
#include "transport/widgets/JunkController.h"

#include <QItemSelectionModel>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <vector>

#include "common/AppSettings.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/FolderListing.h"
#include "store/ListFileResult.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderDialogsController.h"
#include "transport/TransportCommandIds.h"

namespace transport {

namespace {

constexpr const char* kJunkFolderOffText = "迷惑メールフォルダが無効になっています";
// The %d takes the number of senders added by one run of OnAddSenderToJunkList.
constexpr const char* kSendersAddedText =
    "迷惑メールの送信者に %d 件追加しました、\n登録された発信者からのメールは迷惑メール扱いになります";
constexpr const char* kAlreadyRegisteredText = "既に登録されています";
constexpr const char* kDeleteSelectedQuestion = "選択されている項目を削除します";
constexpr const char* kDeleteAllQuestion = "全ての項目を削除します";
// The page of the folder customisation that shows the junk-sender list's settings.
constexpr int kCustomizeJunkSenderPage = 2;
// The name the customisation shows for the junk-sender list.
constexpr const char* kJunkSenderListName = "迷惑メール発信元アドレス";

// True when the junk-sender list holds the address (compared as the junk tests compare it).
bool HasJunkSender(const store::ListRows& rows, const std::string& address) {
    // The key is made once per call and compared with each row's key, so two spellings that give
    // the same key count as one sender; an empty list gives false.
    const std::string key = JunkSenderKey(address);
    for (int row = 0; row < rows.Count(); ++row)
        if (JunkSenderKey(rows.Cell(row, 0)) == key)
            return true;
    return false;
}

} // namespace

// Only references are kept, so the run context, window and folder dialogs must outlive the
// controller.
JunkController::JunkController(frame::RunContext& run, frame::MainWindowPort& window,
                               store::FolderDialogsController& folderDialogs)
    : m_run(run), m_window(window), m_folderDialogs(folderDialogs) {}

// Each lambda captures this, so the table must not call them after the controller is gone.
void JunkController::RegisterCommands(frame::CommandTable& table) {
    table.Add(transport::kCmdAddSenderToJunkList, "junk", [this] { OnAddSenderToJunkList(); });
    table.Add(transport::kCmdDeleteAllJunkEntries, "junk", [this] { OnDeleteAllJunkEntries(); });
    table.Add(transport::kCmdDeleteJunkEntries, "junk", [this] { OnDeleteJunkEntries(); });
    table.Add(transport::kCmdCustomizeJunkList, "junk", [this] { OnCustomizeJunkList(); });
}

bool JunkController::IsJunkFolderShown() const {
    // IsTreeItemShown gives an int; any nonzero value counts as shown.
    return m_run.settings.displayItems.IsTreeItemShown(store::kJunkListId) != 0;
}

JunkRules JunkController::MakeJunkRules() const {
    // With no junk-sender list the rules are still built, over an empty sender list.
    const store::ListPane* senders = m_run.lists.FindList(store::kJunkSenderListId);
    return JunkRules(m_run.settings.spamRules, m_run.settings.spamExemptions,
                     senders ? JunkSenderAddresses(senders->rows) : std::vector<std::string>{},
                     IsJunkFolderShown());
}

int JunkController::TestJunkMail(const common::CMailHeader& header, const std::string* body) const {
    return MakeJunkRules().TestJunkMail(header, body);
}

int JunkController::TestJunkHeader(const common::CMailHeader& header, const std::string* body) const {
    return MakeJunkRules().TestJunkHeader(header, body);
}

void JunkController::ShowJunkMessage(const std::string& text) {
    m_run.prompts->ShowMessage(text, frame::MessageIcon::Information);
}

void JunkController::OnAddSenderToJunkList() {
    // With the junk folder hidden nothing is moved or registered; the user only gets the message.
    if (!IsJunkFolderShown()) {
        ShowJunkMessage(kJunkFolderOffText);
        return;
    }
    const int listId = m_window.GetCurrentListId();
    store::ListPane* pane = m_window.FindList(listId);
    store::ListPane* senders = m_window.FindList(store::kJunkSenderListId);
    if (!pane || !senders)
        return;
    int added = 0;
    int lastDeleted = -1;
    const std::vector<int> selected = m_window.SelectedRows(listId);
    // exchange sets bulkChange to 1 and hands back the value it had, which is put back after the
    // loop so a caller that had already set it keeps it.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    // Walking the selection from its end means Remove(row) leaves the indices of rows still to
    // visit unchanged, provided the selection lists rows in ascending order.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const std::string path = m_window.GetRowFilePath(listId, row);
        common::CMailHeader header;
        // A row with no file path or an unreadable header is skipped whole: its row stays and its
        // sender is not registered.
        if (path.empty() || !store::ReadMailFileHeader(path, header, m_run.upgradeRun))
            continue;
        header.flags = m_window.GetRowFlags(listId, row);
        const std::string sender = header.fromAddress;
        if (listId == store::kJunkListId) {
            // The mail stays in the junk folder; only its row goes.
            pane->rows.Remove(row);
            lastDeleted = row;
        } else if (listId != store::kTrashListId && m_window.MoveMailFileToTrash(path, header)) {
            pane->rows.Remove(row);
            lastDeleted = row;
        }
        // Because HasJunkSender sees rows appended earlier in this loop, a sender on several
        // selected mails is added once.
        if (!sender.empty() && !HasJunkSender(senders->rows, sender)) {
            senders->rows.Append({{sender}});
            ++added;
        }
    }
    m_run.flags.bulkChange = savedGuard;
    // For example three selected mails from two unknown senders give added = 2 and the count
    // message; zero (all known or all skipped) gives the already-registered message.
    if (added > 0) {
        if (store::CColorList* control = m_window.ListControl(store::kJunkSenderListId))
            control->selectionModel()->clearSelection();
        char text[256];
        std::snprintf(text, sizeof text, kSendersAddedText, added);
        ShowJunkMessage(text);
    } else {
        ShowJunkMessage(kAlreadyRegisteredText);
    }
    // A list whose rows all stayed keeps its selection.
    if (lastDeleted >= 0)
        m_window.SelectRow(listId, lastDeleted);
    // The counts are refreshed even when nothing was removed.
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
}

// Writes the junk-sender list file; a non-empty message from the result is shown as a warning, an
// empty one means nothing is shown.
void JunkController::SaveJunkSenderList() {
    const store::ListFileResult result =
        store::SaveListFile(m_run.lists, store::kJunkSenderListId, {}, m_run.secrets);
    if (const std::string message = store::ListFileMessage(result); !message.empty())
        m_run.prompts->ShowMessage(message, frame::MessageIcon::Warning);
}

void JunkController::OnDeleteJunkEntries() {
    store::ListPane* senders = m_window.FindList(store::kJunkSenderListId);
    if (!senders)
        return;
    // With nothing selected no question is asked and nothing is saved.
    const std::vector<int> selected = m_window.SelectedRows(store::kJunkSenderListId);
    if (!selected.empty() && m_run.prompts->AskOkCancel(kDeleteSelectedQuestion, common::kProductName)) {
        // Removing from the highest index down keeps the lower indices valid, as in
        // OnAddSenderToJunkList.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            senders->rows.Remove(*it);
        SaveJunkSenderList();
    }
    // Focus goes back to the list whether the user confirmed, cancelled or had nothing selected.
    if (QWidget* control = m_window.ListControl(store::kJunkSenderListId))
        control->setFocus();
}

void JunkController::OnDeleteAllJunkEntries() {
    store::ListPane* senders = m_window.FindList(store::kJunkSenderListId);
    if (!senders)
        return;
    // An empty list is saved without a question; cancelling returns before anything is cleared or
    // saved.
    if (senders->rows.Count() > 0) {
        if (!m_run.prompts->AskOkCancel(kDeleteAllQuestion, common::kProductName))
            return;
        senders->rows.Clear();
    }
    SaveJunkSenderList();
}

void JunkController::OnCustomizeJunkList() {
    // The queued call runs once the current command handler has returned and control is back in
    // the event loop.
    QMetaObject::invokeMethod(
        m_window.DialogParent(),
        [this] { OnCustomizeFolder(store::kJunkSenderListId, kCustomizeJunkSenderPage); },
        Qt::QueuedConnection);
}

void JunkController::OnCustomizeFolder(int listId, int page) {
    // The page is kept only here; CustomizeFolder gets the list id and the list's display name.
    lastCustomizeRequest = {listId, page};
    m_folderDialogs.CustomizeFolder(listId, kJunkSenderListName);
}

} // namespace transport
