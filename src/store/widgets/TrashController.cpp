// The trash: a mail moved into it, the rows of deleted items, the checked deletion of a file,
// restoring the selected rows, and the queue of mails to delete on their servers.

#include "store/widgets/TrashController.h"

#include <algorithm>

#include "common/AccountRecords.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "frame/FolderTreePort.h"
#include "frame/LayoutPort.h"
#include "frame/ListRowsPort.h"
#include "frame/RunContext.h"
#include "frame/StatusPort.h"
#include "frame/UserPrompts.h"
#include "mainwnd/MainControlIds.h"
#include "platform/FileAttributes.h"
#include "store/FolderListing.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/StoreCommandIds.h"
#include "store/TrashItemFiles.h"
#include "store/TrashItemRow.h"
#include "store/TrashPaths.h"
#include "transport/ReceiveLists.h"

namespace store {

namespace {

// Shown as information by DeleteCheckedFile when a row's file cannot be resolved.
constexpr const char* kMismatchText =
    "表示リストと実際のファイル状態に相違を検出しました。\nメールリストの再構築を行ってください";

// A trash row came from drafts, pending or sent when any of these three flags is set.
bool IsSendItemOrigin(uint32_t flags) {
    return (flags & (kFlagDraftItem | kFlagPendingItem | kFlagSentItem)) != 0;
}

// Draft takes priority over pending, and any other flags map to sent. For example, draft and sent
// bits together give kDraftsListId. The result is only meaningful after IsSendItemOrigin is true.
int SendItemListOf(uint32_t flags) {
    if (flags & kFlagDraftItem)
        return kDraftsListId;
    if (flags & kFlagPendingItem)
        return kPendingListId;
    return kSentListId;
}

} // namespace

TrashController::TrashController(frame::RunContext& run, frame::ListRowsPort& rows, frame::StatusPort& status,
                                 frame::FolderTreePort& tree, frame::LayoutPort& layout, DeleteHost& host,
                                 QObject& jobOwner)
    : m_run(run), m_rows(rows), m_status(status), m_tree(tree), m_layout(layout), m_jobOwner(jobOwner),
      m_host(host) {}

TrashController::~TrashController() = default;

void TrashController::RegisterCommands(frame::CommandTable& table) {
    table.Add(store::kCmdRestoreFromTrash, "delete", [this] { OnRestoreFromTrash(); });
}

SendItemFileEnv TrashController::SendItemEnv() const {
    SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    return env;
}

void TrashController::ShowDeleteMessage(const std::string& text, bool warning) {
    m_run.prompts->ShowMessage(text, warning ? frame::MessageIcon::Warning : frame::MessageIcon::Information);
}

// Only show = true turns the bar on and hides the status line's right part. With false,
// StepDeleteProgress and EndDeleteProgress do nothing.
void TrashController::BeginDeleteProgress(bool show) {
    m_deleteProgressOn = show;
    if (!show)
        return;
    m_status.ShowReceiveProgress(0);
    m_layout.SetControlShown(mainwnd::kStatusRight, false);
}

// Shows the percentage done by integer division; for example, 3 of 8 rows shows 37. A row count of
// 0 is skipped to avoid dividing by zero.
void TrashController::StepDeleteProgress(int done, int rows) {
    if (m_deleteProgressOn && rows > 0)
        m_status.ShowReceiveProgress(done * 100 / rows);
}

// Acts only on a bar that BeginDeleteProgress turned on, then shows the right part of the status
// line again.
void TrashController::EndDeleteProgress() {
    if (!m_deleteProgressOn)
        return;
    m_deleteProgressOn = false;
    m_status.ShowReceiveProgress(-1);
    m_layout.SetControlShown(mainwnd::kStatusRight, true);
}

bool TrashController::MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) {
    const ListPane* folder = m_run.lists.folders().FindFolderByPath(common::GetFolderOfPath(path));
    // A mail of an external folder keeps its path: only SetFileHidden(path, false) is applied, and
    // the new row points at the same file.
    if (folder && IsExternalFolder(folder, m_run.settings.accounts)) {
        if (!common::FileExists(path) || !platform::SetFileHidden(path, false))
            return false;
        TouchTrashEntry(path);
        header.filePath = path;
        m_rows.AddMailRow(header, kTrashListId, true);
        return true;
    }
    // Any other mail needs a trash mirror path. With no such path or no file, it fails and the row
    // is left untouched.
    const std::optional<std::filesystem::path> target = TrashPathOf(path, m_run.lists.paths().mailRoot);
    if (!target || !common::FileExists(path))
        return false;
    // The mail is moved into the target's directory, and its final name may differ from the
    // target's name. The path actually answered is therefore used for the view history, the header
    // and the trash entry.
    const std::optional<std::filesystem::path> moved = MoveFileKeepingOthers(path, target->parent_path());
    if (!moved)
        return false;
    m_host.RenameViewHistory(path, moved->string(), kTrashListId);
    header.filePath = moved->string();
    TouchTrashEntry(*moved);
    m_rows.AddMailRow(header, kTrashListId, true);
    return true;
}

int TrashController::AddTrashItemRow(const common::SendItemRecord& record, int originListId, int entryKind,
                                     bool sorted) {
    ListPane* trash = m_rows.FindList(kTrashListId);
    if (!trash)
        return -1;
    return store::AddTrashItemRow(
        *trash, record, TrashItemSourceOf(record, originListId, entryKind, m_run.lists.paths().mailRoot),
        sorted);
}

// The name must resolve before anything is deleted. An empty or unresolved path shows the mismatch
// message and deletes nothing. A failed remove is retried once after clearing read-only.
bool TrashController::DeleteCheckedFile(const std::string& path) {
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

bool TrashController::DeleteTrashItemRow(int row, uint32_t flags, const std::string& path) {
    ListPane* trash = m_rows.FindList(kTrashListId);
    if (!trash)
        return false;
    bool done = false;
    // Send-item rows are purged from their origin list's record store, while other rows delete
    // their file. The trash row is removed only when this succeeded, so a failure leaves the row
    // for another try.
    if (IsSendItemOrigin(flags)) {
        done = PurgeSendItem(path, SendItemListOf(flags), SendItemEnv()) == ItemPurge::kDone;
    } else {
        done = DeleteCheckedFile(path);
        if (done)
            platform::SetFileHidden(path, true);
    }
    if (done)
        trash->rows.Remove(row);
    return done;
}

void TrashController::OnRestoreFromTrash() {
    // Restore works only while the trash or junk view is shown.
    if (m_run.view.viewKind != kViewTrash && m_run.view.viewKind != kViewJunk)
        return;
    const int listId = m_rows.GetCurrentListId();
    ListPane* pane = m_rows.FindList(listId);
    if (!pane)
        return;
    const std::vector<int> selected = m_rows.SelectedRows(listId);
    // The mails whose folder was deleted go where the user says, asked once for all of them.
    std::vector<CopySourceRow> homeless;
    const int subjectColumn = MailColumnOf(pane->columns, MailDatum::kSubject);
    for (int row : selected) {
        const std::string path = m_rows.GetRowFilePath(listId, row);
        if (IsHomelessMail(path, m_rows.GetRowFlags(listId, row)))
            homeless.push_back(
                {subjectColumn >= 0 ? std::string(pane->rows.Cell(row, subjectColumn)) : std::string(),
                 path});
    }
    const std::string chosenFolder = homeless.empty() ? std::string() : m_host.ChooseRestoreFolder(homeless);
    // No answer, or no homeless rows, gives chosenId 0, which later keeps homeless rows in the
    // trash.
    const int chosenId = chosenFolder.empty() ? 0 : m_rows.FindFolderIdByPath(chosenFolder);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    BeginDeleteProgress(!selected.empty());
    const std::filesystem::path& mailRoot = m_run.lists.paths().mailRoot;
    int remembered = -1;
    int done = 0;
    // Walks the selection from its end, so a removed row never shifts one still to be visited as
    // long as SelectedRows lists rows in rising order.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        StepDeleteProgress(++done, static_cast<int>(selected.size()));
        // The first row visited, which is the last in the selection, is kept to place the
        // selection afterwards.
        if (remembered < 0)
            remembered = row;
        const std::string path = m_rows.GetRowFilePath(listId, row);
        const uint32_t flags = m_rows.GetRowFlags(listId, row);
        if (path.empty())
            continue;
        // A send item goes back into its origin list as a sorted row built from its record. The
        // trash row is removed and the record file stays at its path.
        if (IsSendItemOrigin(flags)) {
            platform::SetFileHidden(path, true);
            common::SendItemRecord record;
            ReadSendItemRecord(path, record, SendItemEnv());
            record.recordPath = path;
            if (ListPane* items = m_rows.FindList(SendItemListOf(flags)))
                AddSendItemRow(*items, record, true);
            pane->rows.Remove(row);
            continue;
        }
        // Group, address and other-store rows only have their file attribute changed. The host
        // restores address and group items, and other-store rows simply leave this list.
        if (flags & (kFlagGroupListItem | kFlagAddressItem | kFlagOtherStoreTrashRow)) {
            // The address book and the other program's list take these back; the file is shown again.
            platform::SetFileHidden(path, true);
            if (flags & (kFlagGroupListItem | kFlagAddressItem))
                m_host.RestoreAddressItem(path, (flags & kFlagGroupListItem) != 0);
            pane->rows.Remove(row);
            continue;
        }
        // A mail of an external folder never moved, so its row is rebuilt in that folder's list
        // from the file header. A header that cannot be read still drops the trash row.
        const ListPane* outside = m_run.lists.folders().FindFolderByPath(common::GetFolderOfPath(path));
        if (outside && IsExternalFolder(outside, m_run.settings.accounts)) {
            platform::SetFileHidden(path, true);
            common::CMailHeader header;
            if (ReadMailFileHeader(path, header, m_run.upgradeRun)) {
                header.flags = flags;
                m_rows.AddMailRow(header, outside->listId, true);
            }
            pane->rows.Remove(row);
            continue;
        }
        // Other mails go back to their mirrored original place; a mail with no such path keeps its
        // row.
        const std::optional<std::filesystem::path> back = RestorePathOf(path, mailRoot);
        if (!back)
            continue;
        std::filesystem::path into = back->parent_path();
        int folderId = m_rows.FindFolderIdByPath(into.string());
        // Folder id 0 means the original folder no longer exists, so the user's chosen folder is
        // used instead.
        if (folderId == 0) {
            if (chosenId == 0)
                continue; // its folder is gone and none was chosen: the row stays
            folderId = chosenId;
            into = chosenFolder;
        }
        const std::optional<std::filesystem::path> moved = MoveFileKeepingOthers(path, into);
        if (!moved)
            continue;
        m_host.RenameViewHistory(path, moved->string(), folderId);
        common::CMailHeader header;
        // When the moved file's header cannot be read, the file is already back but no row is
        // added; the trash row is still removed.
        if (ReadMailFileHeader(*moved, header, m_run.upgradeRun)) {
            header.flags = flags;
            m_rows.AddMailRow(header, folderId, true);
        }
        pane->rows.Remove(row);
    }
    EndDeleteProgress();
    m_run.flags.bulkChange = savedGuard;
    // Reselects at the remembered index, while the shown file uses the index clamped to the last
    // row. For example, remembered row 7 with 5 rows left shows row 4's file.
    if (pane->rows.Count() > 0 && remembered >= 0) {
        m_rows.SelectRow(listId, remembered);
        pane->shownMailFile = m_rows.GetRowFilePath(listId, std::min(remembered, pane->rows.Count() - 1));
    } else {
        pane->shownMailFile.clear();
        m_rows.SelectRow(listId, 0);
    }
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
}

// Applies the same checks, in the same order, as OnRestoreFromTrash. The dialog therefore lists
// exactly the rows that would otherwise stay for lack of a folder: not send items, address or
// other-store rows, nor external-folder mail, with a restore path whose folder id is 0.
bool TrashController::IsHomelessMail(const std::string& path, uint32_t flags) const {
    if (path.empty() || IsSendItemOrigin(flags) ||
        (flags & (kFlagGroupListItem | kFlagAddressItem | kFlagOtherStoreTrashRow)))
        return false;
    const ListPane* outside = m_run.lists.folders().FindFolderByPath(common::GetFolderOfPath(path));
    if (outside && IsExternalFolder(outside, m_run.settings.accounts))
        return false;
    const std::optional<std::filesystem::path> back = RestorePathOf(path, m_run.lists.paths().mailRoot);
    return back && m_rows.FindFolderIdByPath(back->parent_path().string()) == 0;
}

// Replaces any earlier queue. QueueServerDeletion and the clean-up use m_deletionQueue without a
// null check, so this must run first.
DeletionQueue& TrashController::LoadDeletionQueue() {
    m_deletionQueue = std::make_unique<DeletionQueue>(m_run.dataFolder);
    m_deletionQueue->Load();
    return *m_deletionQueue;
}

bool TrashController::QueueServerDeletion(const std::string& path, int mode) {
    switch (mode) {
    case 0:
        // The mails held by an earlier run stay: their servers have not deleted them yet.
        return true;
    // A mail is held only when Hold accepts it for an account that passes the server-deletion
    // test. Otherwise the file is deleted, and the answer reports whether that succeeded.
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
        // Appends each queued account not already waiting, keeping the order. A run starts only
        // when none is running; a running one reaches the added accounts as its sessions end.
        for (int account : m_deletionQueue->Accounts()) {
            if (std::find(m_deletionAccounts.begin(), m_deletionAccounts.end(), account) ==
                m_deletionAccounts.end())
                m_deletionAccounts.push_back(account);
        }
        if (!m_deletionSessionRunning)
            RunNextDeletionSession();
        return true;
    default:
        return true;
    }
}

void TrashController::RunNextDeletionSession() {
    // Pops accounts until a session starts, and each skipped account is popped for good. While
    // closing, every remaining account is popped without contact, so its mails stay queued.
    while (!m_deletionAccounts.empty()) {
        const int account = m_deletionAccounts.front();
        m_deletionAccounts.pop_front();
        if (m_run.flags.closing)
            continue; // the held mails wait for the next run
        if (account < 0 || account >= common::kAccountCount)
            continue;
        const common::CMailAccount& record = m_run.settings.accounts[static_cast<size_t>(account)];
        if (!(record.options & common::kAccountDeleteWithTrash) ||
            (record.options & common::kAccountDeleteReceived) || record.popServer.empty()) {
            // An account whose settings no longer call for server deletion has its queued mails
            // dropped.
            m_deletionQueue->Drop(account); // not to be contacted: the mails simply go
            continue;
        }
        // A receive in hand owns the server: the held mails wait for the next run.
        if (m_host.StartDeletionSession(account, "サーバー(" + record.identName + ")から削除中...",
                                        [this, account](const DeletionReceipt& receipt) {
                                            OnDeletionSessionEnded(account, receipt);
                                        })) {
            m_deletionSessionRunning = true;
            return;
        }
    }
}

void TrashController::OnDeletionSessionEnded(int account, const DeletionReceipt& receipt) {
    // The running flag is cleared first so that a later mode 2 call can start a new run. The queue
    // records the session's result before the run decides how to continue.
    m_deletionSessionRunning = false;
    m_deletionQueue->FinishSession(account, receipt.committed, receipt.listingWalked);
    if (receipt.cancelled) {
        // The user stopped the deletion: the other accounts' mails wait for the next run too.
        m_deletionAccounts.clear();
        return;
    }
    // A failed account shows a warning, and the run still moves on to the next account.
    if (!receipt.committed) {
        const std::string& name = m_run.settings.accounts[static_cast<size_t>(account)].identName;
        ShowDeleteMessage("サーバーからの削除に失敗しました\n" + name, true);
    }
    RunNextDeletionSession();
}

} // namespace store
