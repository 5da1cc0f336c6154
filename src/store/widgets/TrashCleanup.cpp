// The trash controller's clean-up at the start of a run: old trash and junk items deleted and old
// mail backed up on a worker, the rows following on the window's thread.

#include <filesystem>
#include <system_error>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "frame/ListRowsPort.h"
#include "frame/RunContext.h"
#include "frame/StatusPort.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailBackup.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveLists.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// Tree item whose shown state decides whether the backup part of the clean-up may run.
constexpr int kBackupTreeItem = 40003;

} // namespace

// Snapshots a list into plain data (file path, flags and date text per row) so that the worker
// never reads the panes. A missing list yields a list with no rows and the default backup switch.
transport::CleanupList TrashController::CleanupListOf(int listId, bool trashOrJunk) const {
    transport::CleanupList list;
    list.listId = listId;
    list.trashOrJunk = trashOrJunk;
    const ListPane* pane = m_run.lists.FindList(listId);
    if (!pane)
        return list;
    list.backupSwitch = pane->settings.inBulkBackup;
    // The received-mail date, else the list's other date column.
    const int first =
        trashOrJunk ? static_cast<int>(trash::kReceivedDate) : static_cast<int>(received::kReceivedDate);
    const int other =
        trashOrJunk ? static_cast<int>(trash::kDeletedDate) : static_cast<int>(received::kSentDate);
    int dateColumn = pane->columns.ColumnOf(first);
    if (dateColumn < 0)
        dateColumn = pane->columns.ColumnOf(other);
    for (int row = 0; row < pane->rows.Count(); ++row) {
        transport::CleanupRow item;
        item.path = m_rows.GetRowFilePath(listId, row);
        item.flags = m_rows.GetRowFlags(listId, row);
        if (dateColumn >= 0)
            item.dateText = pane->rows.Cell(row, dateColumn);
        list.rows.push_back(std::move(item));
    }
    return list;
}

void TrashController::AutoDeleteTrashAndJunk() {
    const common::DisplayItemCatalogue& tree = m_run.settings.displayItems;
    transport::CleanupSettings settings;
    settings.now = LocalTimeToMinuteScale(std::time(nullptr));
    settings.trashDays = m_run.settings.autoDeleteTrashDays;
    settings.junkDays = m_run.settings.autoDeleteJunkDays;
    settings.backupDays = m_run.settings.autoBackup;
    settings.junkShown = tree.IsTreeItemShown(kJunkListId) != 0;
    settings.backupShown = tree.IsTreeItemShown(kBackupTreeItem) != 0;
    settings.deleteAfterBackup = (m_run.settings.optionsWord & common::kOptionDeleteAfterBackup) != 0;
    settings.backupRoot = common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder);
    // Returns before any work when no part would act. That is the case when trash days are 0, junk
    // days are 0 or junk is hidden, and backup days are 0 or backup is hidden.
    if (settings.trashDays == 0 && !(settings.junkDays && settings.junkShown) &&
        !(settings.backupDays && settings.backupShown))
        return;

    transport::CleanupList trash = CleanupListOf(kTrashListId, true);
    transport::CleanupList junk = CleanupListOf(kJunkListId, true);
    std::vector<transport::CleanupList> backups;
    // Only folders in use are added; a folder's list id is kFirstFolderListId plus its ordinal.
    auto addFolder = [&](int ordinal) {
        if (m_run.lists.folders().Entry(ordinal).inUse)
            backups.push_back(CleanupListOf(kFirstFolderListId + ordinal, false));
    };
    const int serverFolders = m_run.lists.folders().CountServerFolders();
    // Sets the order of the backup lists: server folders first, then trash and junk, then the
    // remaining folders up to kFolderCount.
    for (int ordinal = 0; ordinal < serverFolders && ordinal < kFolderCount; ++ordinal)
        addFolder(ordinal);
    backups.push_back(trash);
    backups.push_back(junk);
    for (int ordinal = serverFolders; ordinal < kFolderCount; ++ordinal)
        addFolder(ordinal);

    // Which trash mails wait for their servers is decided here, where the lists may be read.
    std::map<std::string, int> holdAccounts;
    // Holds a trash path for its account when that account deletes with trash, does not delete on
    // receive, and has a POP server. This is the same test QueueServerDeletion applies in mode 1.
    for (const transport::CleanupRow& row : trash.rows) {
        const int account = transport::AccountOfTrashMail(m_run.lists, m_run.settings.accounts, row.path);
        if (account < 0 || account >= common::kAccountCount)
            continue;
        const common::CMailAccount& record = m_run.settings.accounts[static_cast<std::size_t>(account)];
        if ((record.options & common::kAccountDeleteWithTrash) &&
            !(record.options & common::kAccountDeleteReceived) && !record.popServer.empty())
            holdAccounts[row.path] = account;
    }
    // A raw pointer goes to the worker, so LoadDeletionQueue must already have run and the queue
    // must outlive the job.
    DeletionQueue* queue = m_deletionQueue.get();
    m_cleanupJob.Stop(); // a clean-up still running gives way to this one
    m_cleanupJob.Start(
        m_jobOwner,
        [settings, trash = std::move(trash), junk = std::move(junk), backups = std::move(backups),
         holdAccounts = std::move(holdAccounts), queue](platform::BackgroundJob::Context& context) {
            transport::CleanupActions actions;
            // A held path counts as gone from the trash. Any other path is deleted, and a missing
            // file or a failed delete yields false through the error_code overload instead of
            // throwing.
            actions.removeTrashMail = [&](const std::string& path) {
                const auto it = holdAccounts.find(path);
                if (it != holdAccounts.end() && queue->Hold(path, it->second))
                    return true;
                std::error_code ec;
                return fs::remove(path, ec);
            };
            return transport::AutoDeleteTrashAndJunk(settings, trash, junk, backups, actions,
                                                     context.CancelToken());
        },
        [this](const transport::CleanupOutcome& outcome) { FinishStartupCleanup(outcome); });
}

void TrashController::FinishStartupCleanup(const transport::CleanupOutcome& outcome) {
    // Finds a row by scanning paths at finish time, since rows may have shifted while the worker
    // ran. It answers -1 when the list or the path is gone, and the loops below then skip that
    // item.
    auto rowOf = [this](int listId, const std::string& path) {
        const ListPane* pane = m_rows.FindList(listId);
        for (int row = 0; pane && row < pane->rows.Count(); ++row) {
            if (m_rows.GetRowFilePath(listId, row) == path)
                return row;
        }
        return -1;
    };
    for (const transport::CleanupOutcome::Row& gone : outcome.removed) {
        const int row = rowOf(gone.listId, gone.path);
        if (row >= 0)
            m_rows.FindList(gone.listId)->rows.Remove(row);
    }
    for (const transport::CleanupOutcome::Row& copied : outcome.backedUp) {
        const int row = rowOf(copied.listId, copied.path);
        if (row < 0)
            continue;
        common::CMailHeader header;
        header.filePath = copied.path;
        // Adds the backed-up flag to the row's current flags and has the file renamed to carry the
        // backed-up digit.
        header.flags = m_rows.GetRowFlags(copied.listId, row) | common::kMailFlagBackedUp;
        m_rows.RenameMailFileFlags(header, row, copied.listId, common::kDigitBackedUp);
    }
    // When the trash was walked, mode 2 runs the server deletion for the accounts in the queue.
    // The trash pane's shown mail is forgotten, since its file may have been deleted.
    if (outcome.trashWalked) {
        QueueServerDeletion({}, 2);
        if (ListPane* trash = m_rows.FindList(kTrashListId))
            trash->shownMailFile.clear();
    }
    m_status.UpdateStatusCounts();
}

} // namespace store
