// CMain's trash: a mail moved into it, the rows of deleted items, the checked deletion of a
// file, restoring the selected rows, and the queue of mails to delete on their servers.

#include <QProgressBar>

#include "common/AccountRecords.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MainReceiveSeams.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/AddressBookPanes.h"
#include "platform/FileAttributes.h"
#include "store/DeletionQueue.h"
#include "store/FolderListing.h"
#include "store/MailState.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/TrashItemRow.h"
#include "store/TrashPaths.h"
#include "transport/ReceiveLists.h"
#include "transport/ReceiveRun.h"

namespace mainwnd {

namespace {

// Shown when a path is empty or its mail file name cannot be resolved.
constexpr const char* kMismatchText =
    "表示リストと実際のファイル状態に相違を検出しました。\nメールリストの再構築を行ってください";

// Rows that came from the drafts, pending or sent lists carry one of these flags.
bool IsSendItemOrigin(uint32_t flags) {
    return (flags & (store::kFlagDraftItem | store::kFlagPendingItem | store::kFlagSentItem)) != 0;
}

// Drafts are checked first, then pending; any other flag goes to sent. A row with both the draft
// and pending flags returns to drafts.
int SendItemListOf(uint32_t flags) {
    if (flags & store::kFlagDraftItem)
        return store::kDraftsListId;
    if (flags & store::kFlagPendingItem)
        return store::kPendingListId;
    return store::kSentListId;
}

} // namespace

void CMain::ShowDeleteMessage(const std::string& text, bool warning) {
    m_run.prompts->ShowMessage(text, warning ? MessageIcon::Warning : MessageIcon::Information);
}

// A mail in an external folder stays where it is and only gets SetFileHidden(path, false); any
// other mail is moved under mailRoot's trash path. Returns false when the file is missing, the
// attribute or move fails, or no trash path exists. Returns true only after the trash row is
// added.
bool CMain::MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) {
    const store::ListPane* folder = m_run.lists.folders().FindFolderByPath(common::GetFolderOfPath(path));
    if (folder && store::IsExternalFolder(folder, m_run.settings.accounts)) {
        if (!common::FileExists(path) || !platform::SetFileHidden(path, false))
            return false;
        store::TouchTrashEntry(path);
        header.filePath = path;
        AddMailRow(header, store::kTrashListId, true);
        return true;
    }
    const std::optional<std::filesystem::path> target =
        store::TrashPathOf(path, m_run.lists.paths().mailRoot);
    if (!target || !common::FileExists(path))
        return false;
    const std::optional<std::filesystem::path> moved =
        store::MoveFileKeepingOthers(path, target->parent_path());
    if (!moved)
        return false;
    RenameViewHistory(path, moved->string(), store::kTrashListId);
    header.filePath = moved->string();
    store::TouchTrashEntry(*moved);
    AddMailRow(header, store::kTrashListId, true);
    return true;
}

int CMain::AddTrashItemRow(const common::SendItemRecord& record, int originListId, int entryKind,
                           bool sorted) {
    // Returns -1 when there is no trash list; otherwise returns the row that
    // store::AddTrashItemRow gives.
    store::ListPane* trash = FindList(store::kTrashListId);
    if (!trash)
        return -1;
    return store::AddTrashItemRow(
        *trash, record,
        store::TrashItemSourceOf(record, originListId, entryKind, m_run.lists.paths().mailRoot), sorted);
}

bool CMain::DeleteCheckedFile(const std::string& path) {
    // A path that does not resolve shows the mismatch text and returns false without touching the
    // disk. Otherwise one failed removal is retried once after clearing the read-only attribute.
    if (path.empty() || !common::ResolveMailFileName(path)) {
        ShowDeleteMessage(kMismatchText, false);
        return false;
    }
    std::error_code ec;
    if (std::filesystem::remove(path, ec))
        return true;
    platform::SetReadOnly(path, false);
    return std::filesystem::remove(path, ec);
}

void CMain::OnRestoreFromTrash() {
    // Only the trash and junk views can restore.
    if (m_run.view.viewKind != kViewTrash && m_run.view.viewKind != kViewJunk)
        return;
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    const std::vector<int> selected = SelectedRows(listId);
    // bulkChange is 1 during the loop and is put back after the progress bar ends.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    BeginDeleteProgress(!selected.empty());
    const std::filesystem::path& mailRoot = m_run.lists.paths().mailRoot;
    int remembered = -1;
    int done = 0;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        StepDeleteProgress(++done, static_cast<int>(selected.size()));
        // The first row handled is the last entry of selected. It is kept for the selection
        // afterwards.
        if (remembered < 0)
            remembered = row;
        const std::string path = GetRowFilePath(listId, row);
        const uint32_t flags = GetRowFlags(listId, row);
        if (path.empty())
            continue;
        // A send item goes back to its own list through its record file. Its trash row is removed
        // even when that list is not found.
        if (IsSendItemOrigin(flags)) {
            platform::SetFileHidden(path, true);
            common::SendItemRecord record;
            store::ReadSendItemRecord(path, record, SendItemEnv());
            record.recordPath = path;
            if (store::ListPane* items = FindList(SendItemListOf(flags)))
                store::AddSendItemRow(*items, record, true);
            pane->rows.Remove(row);
            continue;
        }
        if (flags & (store::kFlagGroupListItem | store::kFlagAddressItem | store::kFlagOtherStoreTrashRow)) {
            // The address book and the other program's list take these back; the file is shown again.
            platform::SetFileHidden(path, true);
            // Only group and address items go to RestoreAddressItem. Rows flagged from the other
            // store just leave the trash.
            if (flags & (store::kFlagGroupListItem | store::kFlagAddressItem))
                RestoreAddressItem(m_run, *this, path, (flags & store::kFlagGroupListItem) != 0);
            pane->rows.Remove(row);
            continue;
        }
        const store::ListPane* outside =
            m_run.lists.folders().FindFolderByPath(common::GetFolderOfPath(path));
        // A mail of an external folder is not moved; it is listed again in that folder.
        if (outside && store::IsExternalFolder(outside, m_run.settings.accounts)) {
            platform::SetFileHidden(path, true);
            common::CMailHeader header;
            if (store::ReadMailFileHeader(path, header, m_run.upgradeRun)) {
                header.flags = flags;
                AddMailRow(header, outside->listId, true);
            }
            pane->rows.Remove(row);
            continue;
        }
        const std::optional<std::filesystem::path> back = store::RestorePathOf(path, mailRoot);
        // Without a restore path, or when its folder is gone, the row stays in the trash.
        if (!back)
            continue;
        const int folderId = FindFolderIdByPath(back->parent_path().string());
        if (folderId == 0)
            continue; // its folder is gone: the row stays
        const std::optional<std::filesystem::path> moved =
            store::MoveFileKeepingOthers(path, back->parent_path());
        if (!moved)
            continue;
        RenameViewHistory(path, moved->string(), folderId);
        common::CMailHeader header;
        if (store::ReadMailFileHeader(*moved, header, m_run.upgradeRun)) {
            header.flags = flags;
            AddMailRow(header, folderId, true);
        }
        pane->rows.Remove(row);
    }
    EndDeleteProgress();
    m_run.flags.bulkChange = savedGuard;
    if (pane->rows.Count() > 0 && remembered >= 0) {
        SelectRow(listId, remembered);
        // The shown file comes from the clamped row. For example, remembered 7 with 5 rows left
        // reads row 4.
        pane->shownMailFile = GetRowFilePath(listId, std::min(remembered, pane->rows.Count() - 1));
    } else {
        pane->shownMailFile.clear();
        SelectRow(listId, 0);
    }
    UpdateStatusCounts();
    RefreshTreeCounts();
}

bool CMain::QueueServerDeletion(const std::string& path, int mode) {
    // Mode 0 and unknown modes do nothing. Mode 1 holds or removes one trash file. Mode 2 runs a
    // session for each account with held mails. The result is false only when a mode 1 removal
    // fails.
    switch (mode) {
    case 0:
        // The mails held by an earlier run stay: their servers have not deleted them yet.
        return true;
    case 1: {
        const int account = transport::AccountOfTrashMail(m_run.lists, m_run.settings.accounts, path);
        bool hold = false;
        if (account >= 0 && account < common::kAccountCount) {
            const common::CMailAccount& record = m_run.settings.accounts[static_cast<size_t>(account)];
            hold = (record.options & common::kAccountDeleteWithTrash) &&
                   !(record.options & common::kAccountDeleteReceived) && !record.popServer.empty();
        }
        if (hold && m_deletionQueue->Hold(path, account))
            return true;
        std::error_code ec;
        return std::filesystem::remove(path, ec);
    }
    case 2:
        for (int account : m_deletionQueue->Accounts())
            RunDeletionSession(account);
        return true;
    default:
        return true;
    }
}

void CMain::RunDeletionSession(int account) {
    if (account < 0 || account >= common::kAccountCount)
        return;
    const common::CMailAccount& record = m_run.settings.accounts[static_cast<size_t>(account)];
    // An account no longer set to delete with trash, or one without a POP server, loses its held
    // mails without contacting the server.
    if (!(record.options & common::kAccountDeleteWithTrash) ||
        (record.options & common::kAccountDeleteReceived) || record.popServer.empty()) {
        m_deletionQueue->Drop(account); // not to be contacted: the mails simply go
        return;
    }
    // A receive in hand owns the session: the held mails wait for the next run.
    if (!m_receiveRunner || !transport::ClaimReceive(m_run.flags.receiveBusy))
        return;
    // m_deletionAccount stays set through ReceiveAccount, so TakeFromDeletionQueue works only
    // during this session. The receive switches are turned off for the session and restored
    // afterwards.
    m_deletionAccount = account;
    m_receiveRunner->SetSwitches(false, false);
    m_receiveSeams->BeginDeletionSession(account);
    SetStatusLine("サーバー(" + record.identName + ")から削除中...");
    m_run.flags.receiveCancelState = 0;
    m_receiveRunner->ReceiveAccount(account, false);
    const bool committed = m_receiveSeams->committed();
    // FinishSession gets the commit result and the listing state before the seams end the session.
    m_deletionQueue->FinishSession(account, committed, m_receiveSeams->listingWalked());
    m_receiveSeams->EndDeletionSession();
    m_receiveRunner->SetSwitches(true, true);
    m_deletionAccount = -1;
    m_run.flags.receiveBusy = 0;
    SetStatusLine("");
    if (!committed)
        ShowDeleteMessage("サーバーからの削除に失敗しました\n" + record.identName, true);
}

bool CMain::TakeFromDeletionQueue(const std::string& uid, int& remaining) {
    // Outside a deletion session this returns false with remaining 0. Otherwise remaining is the
    // account's count still waiting after the take.
    remaining = 0;
    if (m_deletionAccount < 0)
        return false;
    const bool taken = m_deletionQueue->Take(m_deletionAccount, uid);
    remaining = m_deletionQueue->CountWaiting(m_deletionAccount);
    return taken;
}

} // namespace mainwnd
