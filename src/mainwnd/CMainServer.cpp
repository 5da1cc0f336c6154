// The server-operations command and the start-up clean-up of old trash, junk and mail.

#include <filesystem>
#include <system_error>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MainReceiveHost.h"
#include "mainwnd/MessageBox.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailBackup.h"
#include "transport/ReceiveLists.h"
#include "transport/ReceiveRun.h"

namespace fs = std::filesystem;

namespace mainwnd {

namespace {

// Tree item whose shown state decides whether backups count in AutoDeleteTrashAndJunk.
constexpr int kBackupTreeItem = 40003;

} // namespace

void CMain::OnServerOperations() {
    if (m_run.flags.receiveBusy) {
        ShowMessageBox(this, QString::fromUtf8("メール受信中です。受信完了後に実行させて下さい"),
                       MessageIcon::Information);
        return;
    }
    ReadingServices* reading = m_options.services.reading;
    // A missing reading service or a failed claim returns silently. After a successful claim, the
    // only way out is through the clearing of receiveBusy at the end.
    if (!reading || !transport::ClaimReceive(m_run.flags.receiveBusy))
        return;
    // No receive run starts while the dialog is open.
    int chosen = m_run.settings.defaultAccountIndex;
    // The dialog may change both chosen and listAtOpen through its references; afterwards they are
    // written back into the default account and the option bit.
    bool listAtOpen = (m_run.settings.optionsWord & common::kOptionServerListAtOpen) != 0;
    ReadingServices::ServerDialogSeams seams;
    seams.typedPasswords = &TypedPasswordStore();
    // The lambda captures this and is only meant to be called while the dialog runs.
    seams.snapshot = [this](int account) { return ReceivedMailSnapshotFor(account); };
    reading->RunServerDialog(*this, m_run, seams, chosen, listAtOpen);
    m_run.settings.defaultAccountIndex = chosen;
    if (listAtOpen)
        m_run.settings.optionsWord |= common::kOptionServerListAtOpen;
    else
        m_run.settings.optionsWord &= ~common::kOptionServerListAtOpen;
    m_run.flags.receiveBusy = 0;
}

transport::ReceivedMailSnapshot CMain::ReceivedMailSnapshotFor(int account) {
    return m_receiveHost->TakeReceivedMailSnapshot(account);
}

// Copies a list's rows (path, flags and one date cell) for the background clean-up. When the pane
// is missing, the list is empty and carries only listId and trashOrJunk.
transport::CleanupList CMain::CleanupListOf(int listId, bool trashOrJunk) const {
    transport::CleanupList list;
    list.listId = listId;
    list.trashOrJunk = trashOrJunk;
    const store::ListPane* pane = m_run.lists.FindList(listId);
    if (!pane)
        return list;
    list.backupSwitch = pane->settings.inBulkBackup;
    // The received-mail date, else the list's other date column.
    const int first = trashOrJunk ? static_cast<int>(store::trash::kReceivedDate)
                                  : static_cast<int>(store::received::kReceivedDate);
    const int other = trashOrJunk ? static_cast<int>(store::trash::kDeletedDate)
                                  : static_cast<int>(store::received::kSentDate);
    // ColumnOf gives a negative index for a column the list does not have. With neither date
    // column present, every row keeps an empty dateText.
    int dateColumn = pane->columns.ColumnOf(first);
    if (dateColumn < 0)
        dateColumn = pane->columns.ColumnOf(other);
    for (int row = 0; row < pane->rows.Count(); ++row) {
        transport::CleanupRow item;
        item.path = GetRowFilePath(listId, row);
        item.flags = GetRowFlags(listId, row);
        if (dateColumn >= 0)
            item.dateText = pane->rows.Cell(row, dateColumn);
        list.rows.push_back(std::move(item));
    }
    return list;
}

void CMain::AutoDeleteTrashAndJunk() {
    const common::DisplayItemCatalogue& tree = m_run.settings.displayItems;
    transport::CleanupSettings settings;
    settings.now = store::LocalTimeToMinuteScale(std::time(nullptr));
    settings.trashDays = m_run.settings.autoDeleteTrashDays;
    settings.junkDays = m_run.settings.autoDeleteJunkDays;
    settings.backupDays = m_run.settings.autoBackup;
    settings.junkShown = tree.IsTreeItemShown(store::kJunkListId) != 0;
    settings.backupShown = tree.IsTreeItemShown(kBackupTreeItem) != 0;
    settings.deleteAfterBackup = (m_run.settings.optionsWord & common::kOptionDeleteAfterBackup) != 0;
    settings.backupRoot = common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder);
    // Returns when trash days are 0 and neither junk nor backup has both days and a shown tree
    // item. For example, junkDays 30 with junk hidden still returns.
    if (settings.trashDays == 0 && !(settings.junkDays && settings.junkShown) &&
        !(settings.backupDays && settings.backupShown))
        return;

    transport::CleanupList trash = CleanupListOf(store::kTrashListId, true);
    transport::CleanupList junk = CleanupListOf(store::kJunkListId, true);
    std::vector<transport::CleanupList> backups;
    // Only folders in use are copied. All lists are snapshotted here so the background job never
    // reads the live lists.
    auto addFolder = [&](int ordinal) {
        if (m_run.lists.folders().Entry(ordinal).inUse)
            backups.push_back(CleanupListOf(store::kFirstFolderListId + ordinal, false));
    };
    // The backups vector holds the folders below serverFolders first, then trash and junk, then
    // the remaining folders.
    const int serverFolders = CountServerFolders();
    for (int ordinal = 0; ordinal < serverFolders && ordinal < store::kFolderCount; ++ordinal)
        addFolder(ordinal);
    backups.push_back(trash);
    backups.push_back(junk);
    for (int ordinal = serverFolders; ordinal < store::kFolderCount; ++ordinal)
        addFolder(ordinal);

    // Which trash mails wait for their servers is decided here, where the lists may be read.
    std::map<std::string, int> holdAccounts;
    for (const transport::CleanupRow& row : trash.rows) {
        // A mail is held only when its account is in range, deletes with trash, does not delete
        // received mail, and has a POP server. This is the same test as mode 1 of
        // QueueServerDeletion.
        const int account = transport::AccountOfTrashMail(m_run.lists, m_run.settings.accounts, row.path);
        if (account < 0 || account >= common::kAccountCount)
            continue;
        const common::CMailAccount& record = m_run.settings.accounts[static_cast<std::size_t>(account)];
        if ((record.options & common::kAccountDeleteWithTrash) &&
            !(record.options & common::kAccountDeleteReceived) && !record.popServer.empty())
            holdAccounts[row.path] = account;
    }
    // The job captures this raw pointer, so m_deletionQueue has to stay alive while the job runs.
    store::DeletionQueue* queue = m_deletionQueue.get();
    m_cleanupJob.Stop(); // a clean-up still running gives way to this one
    m_cleanupJob.Start(
        *this,
        [settings, trash = std::move(trash), junk = std::move(junk), backups = std::move(backups),
         holdAccounts = std::move(holdAccounts), queue](platform::BackgroundJob::Context& context) {
            transport::CleanupActions actions;
            // A held mail stays on disk for its server session. When Hold returns false, the file
            // is removed instead; the error_code overload returns false on failure without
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

// Rows are found again by path, because the live lists may have changed since the snapshot. A path
// no longer listed is skipped.
void CMain::FinishStartupCleanup(const transport::CleanupOutcome& outcome) {
    auto rowOf = [this](int listId, const std::string& path) {
        const store::ListPane* pane = FindList(listId);
        for (int row = 0; pane && row < pane->rows.Count(); ++row) {
            if (GetRowFilePath(listId, row) == path)
                return row;
        }
        return -1;
    };
    for (const transport::CleanupOutcome::Row& gone : outcome.removed) {
        const int row = rowOf(gone.listId, gone.path);
        if (row >= 0)
            FindList(gone.listId)->rows.Remove(row);
    }
    for (const transport::CleanupOutcome::Row& copied : outcome.backedUp) {
        const int row = rowOf(copied.listId, copied.path);
        if (row < 0)
            continue;
        common::CMailHeader header;
        header.filePath = copied.path;
        // The row keeps its current flags plus kMailFlagBackedUp, and its file is renamed with the
        // kDigitBackedUp digit.
        header.flags = GetRowFlags(copied.listId, row) | common::kMailFlagBackedUp;
        RenameMailFileFlags(header, row, copied.listId, common::kDigitBackedUp);
    }
    if (outcome.trashWalked) {
        // Mode 2 runs a deletion session for each account that has mails held in the queue.
        QueueServerDeletion({}, 2);
        if (store::ListPane* trash = FindList(store::kTrashListId))
            trash->shownMailFile.clear();
    }
    UpdateStatusCounts();
}

} // namespace mainwnd
