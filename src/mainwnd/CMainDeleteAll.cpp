// CMain's commands that delete every row of a list: the shown mail list (to the trash or for
// good), the send-item lists, the address list, and every mail of the store. A row whose file
// could not be deleted stays, so the list never hides a file that is still there.

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/FolderListing.h"
#include "store/ListRebuildPurge.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/TrashItemFiles.h"

namespace mainwnd {

namespace {

// Only the pending, sent and drafts views count as send-item views.
bool IsSendItemView(int viewKind) {
    return viewKind == kViewPending || viewKind == kViewSent || viewKind == kViewDrafts;
}

// Succeeds when the file was removed or nothing is left at the path, so an already-missing file
// counts as removed. An unreadable status has type none and also reads as gone.
bool RemoveFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec) ||
           !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

// Deletes every row of a received-mail list from disk without moving anything to the trash, after
// one confirmation that names the tree item. Trash rows that are not plain mails go through
// DeleteTrashItemRow, and plain trash mails are queued for server deletion.
void CMain::OnDeleteFolderItems() {
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane || !store::IsReceivedMailListId(listId) || pane->rows.Count() == 0)
        return;
    std::string question = "このフォルダの全ての項目を削除しますが、いいですか?";
    if (const std::string name = GetSelectedTreeName(); !name.empty())
        question += "\n" + name;
    if (!m_run.prompts->AskOkCancel(question, common::kProductName))
        return;
    BeginDeleteProgress(true);
    QueueServerDeletion({}, 0);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const int count = pane->rows.Count();
    // The loop runs from the last row to the first, so removing a row never shifts a row still to
    // visit.
    for (int row = count - 1; row >= 0; --row) {
        // The step counts visited rows: with 4 rows it reports 1, 2, 3 and 4, that is 25, 50, 75
        // and 100 percent.
        StepDeleteProgress(count - row, count);
        const std::string path = GetRowFilePath(listId, row);
        const uint32_t flags = GetRowFlags(listId, row);
        if (listId == store::kTrashListId && !store::HasNoMoveFlags(flags)) {
            DeleteTrashItemRow(row, flags, path);
            continue;
        }
        const bool gone =
            path.empty() || (listId == store::kTrashListId ? QueueServerDeletion(path, 1) : RemoveFile(path));
        if (gone)
            pane->rows.Remove(row); // a file that stayed keeps its row
    }
    m_run.flags.bulkChange = savedGuard;
    QueueServerDeletion({}, 2);
    EndDeleteProgress();
    // The shown-mail file is cleared because the mail it names may be gone, and row 0 is then
    // selected, or the selection is cleared if the list is empty.
    pane->shownMailFile.clear();
    SelectRow(listId, 0);
    UpdateStatusCounts();
    RefreshTreeCounts();
}

// Deletes every item file of a send-item list, asking only when there are rows. Each removed file
// may leave an empty item folder, which is dropped. Afterwards the sent list's folder is emptied,
// while drafts and pending keep the files that remaining records still reference.
void CMain::OnDeleteAllSendItems() {
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane || !IsSendItemView(m_run.view.viewKind))
        return;
    if (pane->rows.Count() > 0 && !m_run.prompts->AskOkCancel("全ての項目を削除します", common::kProductName))
        return;
    const store::SendItemFileEnv env = SendItemEnv();
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    for (int row = pane->rows.Count() - 1; row >= 0; --row) {
        const std::string path = GetRowFilePath(listId, row);
        if (path.empty() || RemoveFile(path)) {
            if (!path.empty())
                store::RemoveEmptyItemFolders(path);
            pane->rows.Remove(row);
        }
    }
    m_run.flags.bulkChange = savedGuard;
    // Both the remembered send item and the shown file are cleared, so neither names a file that
    // was just removed.
    m_shownSendItem.clear();
    pane->shownMailFile.clear();
    const std::filesystem::path folder = env.mailRoot / store::SendItemFolderName(listId);
    if (listId == store::kSentListId) {
        common::ClearFolderFiles(4, folder);
    } else {
        // The saved mails and attachment copies that no record needs; a deleted item waiting in
        // the trash keeps its own.
        store::PurgeUnusedItemFiles(listId, env.mailRoot, [env](const std::filesystem::path& record) {
            common::SendItemRecord item;
            store::ReadSendItemRecord(record.string(), item, env);
            return std::optional<std::vector<std::filesystem::path>>(store::ReferencedFilesOf(item));
        });
    }
    SelectRow(listId, 0);
    UpdateStatusCounts();
    RefreshTreeCounts();
}

// Two confirmations guard this because nothing can be undone. Rows whose file could not be removed
// stay. The group pane is emptied both in its rows and by loading an empty group list.
void CMain::OnClearAddressList() {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane || pane->rows.Count() == 0)
        return;
    if (!m_run.prompts->AskOkCancel("全てのアイテムを削除します", common::kProductName))
        return;
    if (!m_run.prompts->AskOkCancel(
            "宛先リストの全てのアイテムを削除しますが、本当にいいですか？\n（Undo機能はありません）",
            common::kProductName))
        return;
    for (int row = pane->rows.Count() - 1; row >= 0; --row) {
        const std::string path = GetRowFilePath(store::kAddressListId, row);
        if (path.empty() || RemoveFile(path))
            pane->rows.Remove(row);
    }
    if (store::ListPane* group = FindList(store::kGroupListId))
        group->rows.Clear();
    LoadGroupListFile(std::string(), false); // the group pane empties
    UpdateStatusCounts();
    RefreshTreeCounts();
}

// Deletes every mail of the current view. Send-item, address and other-programs views are routed
// to their own handlers. The trash and junk lists are always purged, other lists only with Shift,
// and the question is asked only for a purge. Without purge, folder mails move to the trash.
void CMain::OnDeleteAllToTrash() {
    if (IsSendItemView(m_run.view.viewKind)) {
        OnDeleteAllSendItems();
        return;
    }
    if (m_run.view.viewKind == kViewAddressList) {
        OnClearAddressList();
        return;
    }
    if (m_run.view.viewKind == kViewOtherPrograms) {
        RemoveAllExternalRows();
        return;
    }
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane || !store::IsReceivedMailListId(listId))
        return;
    // The read timer is stopped first, so it cannot act on a mail that is deleted during the loop.
    if (m_display)
        m_display->StopReadTimer();
    const bool trash = listId == store::kTrashListId;
    const bool junk = listId == store::kJunkListId;
    const bool purge = trash || junk || (ShiftHeld());
    if (purge &&
        !m_run.prompts->AskOkCancel("このフォルダの全てのメールを完全削除しますか?", common::kProductName))
        return;
    BeginDeleteProgress(true);
    QueueServerDeletion({}, 0);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const int count = pane->rows.Count();
    for (int row = count - 1; row >= 0; --row) {
        StepDeleteProgress(count - row, count);
        const std::string path = GetRowFilePath(listId, row);
        if (path.empty())
            continue;
        const uint32_t flags = GetRowFlags(listId, row);
        if (trash && !store::HasNoMoveFlags(flags)) {
            DeleteTrashItemRow(row, flags, path);
            continue;
        }
        bool gone = false;
        if (trash) {
            gone = QueueServerDeletion(path, 1);
        } else if (store::IsFolderListId(listId) && !purge) {
            common::CMailHeader header;
            if (store::ReadMailFileHeader(path, header, m_run.upgradeRun)) {
                header.flags = flags;
                gone = MoveMailFileToTrash(path, header);
            }
            // A failed move still removes the row when the file is gone.
            gone = gone || !common::FileExists(path);
        } else {
            // Received lists that are not folders, and any purge outside the trash, delete the
            // file directly.
            gone = RemoveFile(path);
        }
        if (gone)
            pane->rows.Remove(row);
    }
    // Loose mails directly in the store's top folder; its settings and list files stay.
    const std::filesystem::path& mailRoot = m_run.lists.paths().mailRoot;
    if (m_run.view.viewKind == kViewMailFolder)
        common::ClearFolderFiles(4, mailRoot / common::kRecvFolder);
    else if (trash)
        common::ClearFolderFiles(4, mailRoot / common::kDustFolder);
    else if (junk)
        common::ClearFolderFiles(4, mailRoot / common::kSpamFolder);
    QueueServerDeletion({}, 2);
    m_run.flags.bulkChange = savedGuard;
    EndDeleteProgress();
    ClearViewHistory();
    // Passes the old row count, which SelectRow clamps. For example, with 3 rows left it selects
    // row 2, and an empty list clears the selection.
    SelectRow(listId, count);
    pane->lastSelectedRow = -1;
    pane->shownMailFile.clear();
    UpdateStatusCounts();
    RefreshTreeCounts();
}

// Shift-free purge of a whole list. Received-mail views go through OnDeleteFolderItems, which
// deletes from disk instead of moving to the trash.
void CMain::OnPurgeAllItems() {
    if (IsSendItemView(m_run.view.viewKind))
        OnDeleteAllSendItems();
    else if (m_run.view.viewKind == kViewAddressList)
        OnClearAddressList();
    else if (store::IsReceivedMailView(m_run.view.viewKind))
        OnDeleteFolderItems();
}

// Two confirmations come before DeleteAllMailFiles, because it removes every mail directly and
// keeps no trash copy.
void CMain::OnDeleteAllMail() {
    if (!m_run.prompts->AskOkCancel(
            "受信リスト、ごみ箱、迷惑メール、メールフォルダ内の全メールを削除しますが、いいですか?",
            common::kProductName))
        return;
    if (!m_run.prompts->AskOkCancel("全てのメールは完全削除（ごみ箱には保存されない）されますが、いいですか?",
                                    common::kProductName))
        return;
    DeleteAllMailFiles();
}

// Collects the lists to clear, then deletes their files directly, with no server queue and no
// progress bar. The right status control is hidden during the whole run.
void CMain::DeleteAllMailFiles() {
    SetControlShown(kStatusRight, false);
    std::vector<int> lists;
    const bool userFoldersShown = m_run.settings.displayItems.IsTreeItemShown(store::kTreeFolderGroupId) != 0;
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal);
        // Account receive folders are always included, other in-use folders only when the tree
        // shows the folder group. The trash is always included, and junk only when the tree shows
        // it.
        if (folder && folder->inUse &&
            (folder->folderKind == store::kFolderAccountReceive || userFoldersShown))
            lists.push_back(folder->listId);
    }
    lists.push_back(store::kTrashListId);
    if (m_run.settings.displayItems.IsTreeItemShown(store::kJunkListId))
        lists.push_back(store::kJunkListId);
    for (int listId : lists) {
        store::ListPane* pane = FindList(listId);
        if (!pane || pane->rows.Count() == 0)
            continue;
        // Each list gets its own guard and is restored and re-selected at row 0 before the next
        // list starts.
        const int savedGuard = m_run.flags.bulkChange.exchange(1);
        for (int row = pane->rows.Count() - 1; row >= 0; --row) {
            const std::string path = GetRowFilePath(listId, row);
            const uint32_t flags = GetRowFlags(listId, row);
            if (listId == store::kTrashListId && !store::HasNoMoveFlags(flags)) {
                DeleteTrashItemRow(row, flags, path);
                continue;
            }
            // Only the files the rows name go; a file that stayed keeps its row.
            if (path.empty() || RemoveFile(path))
                pane->rows.Remove(row);
        }
        m_run.flags.bulkChange = savedGuard;
        pane->shownMailFile.clear();
        // Selecting row 0 clears the selection when every row went, or shows the first row whose
        // file stayed.
        SelectRow(listId, 0);
    }
    UpdateButtonBar();
    SetControlShown(kStatusRight, true);
    UpdateStatusCounts();
    RefreshTreeCounts();
    // The final message is shown whether or not some rows kept their files.
    ShowDeleteMessage("削除が完了しました", false);
}

} // namespace mainwnd
