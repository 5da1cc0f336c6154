/*
 * Backs up whole lists of mails into month folders of a backup root, in three stages.
 * PrepareBackupAll, BackupChoices and SaveBackupSwitches choose the lists and set their switches.
 * SnapshotBackupList turns a list's rows into plain paths and date texts, and BackupLists walks
 * that snapshot without touching the panes. The walk answers row indexes plus the snapshot's paths
 * of rows to mark or that were deleted. ApplyBackupOutcome puts these on the panes, finding rows
 * again by file when a list changed meanwhile.
 */
#include "settings/BackupLists.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "common/MailDate.h"
#include "common/MailItem.h"
#include "store/BackupTreeScan.h"
#include "store/ListColumns.h"
#include "store/ListFilterApply.h"
#include "store/ListIds.h"
#include "store/MailBackup.h"
#include "store/PaneSettings.h"
#include "store/RowFiles.h"

namespace fs = std::filesystem;

namespace settings {

namespace {

// A null flag means the walk cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load();
}

// A backed-up mail waiting for its copy to be on disk before it is deleted.
struct PendingDeletion {
    // Index into the walked lists (and outcome.lists), and the row within that list's snapshot.
    size_t list = 0;
    int row = 0;
    fs::path mail;
    fs::path copy;
};

// The month a row is filed under, straight from its list date where that is plainly a day of
// 2006 or later; else the time value, which BackupMailFile files (the early and undated rows by
// their files' times).
struct FilingDate {
    int year = 0; // 0: by `time`
    int month = 0;
    std::time_t time = 0;
};

// Month must be 1 to 12; for example February has 29 days in 2000 and 2024 but 28 in 1900.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A date on the 1st at hour 0, or on the month's last day at hour 23, goes to ParseListDate rather
// than being filed by its written month; so does a day past the month's end or a year before
// kFirstBackupYear.
FilingDate ReadFilingDate(std::string_view text) {
    FilingDate date;
    const std::optional<common::ListDateParts> parts = common::ReadListDateParts(text);
    // The first and last hour of a month are left to the time zone's rules (a clock change there
    // can move a local time into the next or the last month), as is a day the month does not have.
    if (parts && parts->year >= store::kFirstBackupYear &&
        parts->day <= DaysInMonth(parts->year, parts->month) && !(parts->day == 1 && parts->hour == 0) &&
        !(parts->day == DaysInMonth(parts->year, parts->month) && parts->hour == 23)) {
        date.year = parts->year;
        date.month = parts->month;
        return date;
    }
    // Year stays 0, which tells the walk to file by this time value.
    date.time = common::ParseListDate(text);
    return date;
}

} // namespace

std::string BackupRowDate(const store::ListPane& pane, int row) {
    // Trash and junk rows are filed by deletion date, other lists by sent date, each falling back
    // to the received date when the first column is not shown.
    const bool trashOrJunk = pane.listId == store::kTrashListId || pane.listId == store::kJunkListId;
    const int first = trashOrJunk ? static_cast<int>(store::trash::kDeletedDate)
                                  : static_cast<int>(store::received::kSentDate);
    const int other = trashOrJunk ? static_cast<int>(store::trash::kReceivedDate)
                                  : static_cast<int>(store::received::kReceivedDate);
    int column = pane.columns.ColumnOf(first);
    if (column < 0)
        column = pane.columns.ColumnOf(other);
    // With neither column shown the text is empty, and the walk then reuses the date of the row
    // above.
    return column < 0 ? std::string() : std::string(pane.rows.Cell(row, column));
}

BackupListSource SnapshotBackupList(const store::ListSet& lists, const common::AccountTable& accounts,
                                    int listId) {
    BackupListSource source;
    source.listId = listId;
    const store::ListPane* pane = lists.FindList(listId);
    // A pane of another id counts as missing and gives a snapshot with no rows.
    if (!pane || pane->listId != listId)
        return source;
    source.rows.reserve(static_cast<size_t>(pane->rows.Count()));
    for (int row = 0; row < pane->rows.Count(); ++row)
        source.rows.push_back(
            {store::GetListRowFilePath(lists, accounts, *pane, row), BackupRowDate(*pane, row)});
    return source;
}

std::vector<int> PrepareBackupAll(store::ListSet& lists, const common::SecretBox& box) {
    std::vector<int> ids;
    store::FolderTable& folders = lists.folders();
    const int serverFolders = folders.CountServerFolders();
    // Only ordinals below both the server folder count and kFolderCount are receive-folder
    // candidates.
    for (int ordinal = 0; ordinal < serverFolders && ordinal < store::kFolderCount; ++ordinal) {
        store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane || pane->folderKind != store::kFolderAccountReceive || !pane->settings.inBulkBackup)
            continue;
        // A receive folder is backed up whole; a filter there only hides rows from view.
        if (pane->settings.viewMode != 0)
            ClearFilterOfList(lists, pane->listId, box);
        ids.push_back(pane->listId);
    }
    for (const int special : {store::kTrashListId, store::kJunkListId}) {
        const store::ListPane* pane = lists.FindList(special);
        if (pane && pane->settings.inBulkBackup)
            ids.push_back(special);
    }
    // User folders end at the first empty ordinal, unlike BackupChoices, which skips empty
    // ordinals.
    for (int ordinal = serverFolders; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane)
            break;
        if (pane->settings.inBulkBackup)
            ids.push_back(pane->listId);
    }
    return ids;
}

BackupOutcome BackupLists(const fs::path& backupRoot, const std::vector<BackupListSource>& lists,
                          const BackupOptions& options) {
    BackupOutcome outcome;
    // The total counts every list up front, even lists a stop or cancel keeps the walk from
    // reaching.
    for (const BackupListSource& list : lists)
        outcome.total += static_cast<int>(list.rows.size());
    store::BackupRun run(backupRoot);
    std::vector<PendingDeletion> pending;
    // One forced write covers the whole batch; a mail goes only when its copy reads back equal.
    auto deletePending = [&]() {
        if (pending.empty())
            return true;
        const bool synced = run.SyncCopies();
        for (const PendingDeletion& item : pending) {
            std::error_code ec;
            if (synced && store::SameFileBytes(item.mail, item.copy) && fs::remove(item.mail, ec))
                outcome.lists[item.list].deletedRows.push_back(item.row);
        }
        pending.clear();
        return synced;
    };
    int done = 0;
    // An entry is added only for lists the walk reaches, so outcome.lists may be shorter than
    // `lists`; the loop at the end pairs them by index.
    for (size_t l = 0; l < lists.size() && !outcome.stopped && !outcome.cancelled; ++l) {
        const BackupListSource& list = lists[l];
        outcome.lists.emplace_back();
        outcome.lists.back().listId = list.listId;
        // Each list starts undated (year 0, time 0) until its first row with a date text.
        FilingDate date;
        for (size_t row = 0; row < list.rows.size(); ++row) {
            if (Cancelled(options.cancel)) {
                outcome.cancelled = true;
                break;
            }
            const BackupRowSource& source = list.rows[row];
            // An empty text keeps the previous row's date.
            if (!source.dateText.empty())
                date = ReadFilingDate(source.dateText);
            // A row without a file counts as a failure and stops the walk.
            const store::BackupResult result =
                source.path.empty() ? store::BackupResult::kFailed
                : date.year != 0    ? run.BackupMailFileInMonth(date.year, date.month, source.path)
                                    : run.BackupMailFile(date.time, source.path);
            if (result == store::BackupResult::kFailed) {
                outcome.stopped = true;
                break;
            }
            if (result == store::BackupResult::kCopied)
                ++outcome.copies;
            else
                ++outcome.alreadyThere;
            // Rows whose equal copy was already there are marked or deleted just like copied ones.
            if (!options.deleteAfterBackup)
                outcome.lists.back().markRows.push_back(static_cast<int>(row));
            else
                pending.push_back({l, static_cast<int>(row), source.path, run.LastCopy()});
            // With the default batch of 512, the 512th pending mail triggers a sync and deletion;
            // a batch size of 0 or less flushes after every row.
            if (static_cast<int>(pending.size()) >= options.deleteBatch && !deletePending())
                outcome.stopped = true;
            // Progress is reported even for a row after which the deletion batch failed.
            if (options.progress)
                options.progress(++done, outcome.total);
            if (outcome.stopped)
                break;
        }
        // Flushed after every list, including one cut short by a failure or a cancel, so a waiting
        // batch is still deleted.
        if (!deletePending())
            outcome.stopped = true;
    }
    // Run once after the walk, however it ended.
    run.DropMonthLists();
    for (size_t l = 0; l < outcome.lists.size(); ++l) {
        BackupListOutcome& list = outcome.lists[l];
        // Sorted so that deletedRows ascends, as BackupListOutcome states.
        std::sort(list.deletedRows.begin(), list.deletedRows.end());
        for (const int row : list.markRows)
            list.markPaths.push_back(lists[l].rows[static_cast<size_t>(row)].path);
        for (const int row : list.deletedRows)
            list.deletedPaths.push_back(lists[l].rows[static_cast<size_t>(row)].path);
    }
    return outcome;
}

std::vector<BackupChoice> BackupChoices(const store::ListSet& lists) {
    std::vector<BackupChoice> choices;
    auto add = [&](const store::ListPane& pane) {
        choices.push_back(
            {pane.listId,
             std::string(static_cast<size_t>(std::max(0, pane.nestingLevel)), ' ') + pane.displayName,
             pane.folderPath, pane.settings.inBulkBackup});
    };
    const store::FolderTable& folders = lists.folders();
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane)
            continue;
        // Receive folders skip empty ordinals and end at the first folder of another kind.
        if (pane->folderKind != store::kFolderAccountReceive)
            break;
        add(*pane);
    }
    for (const int special : {store::kTrashListId, store::kJunkListId}) {
        if (const store::ListPane* pane = lists.FindList(special)) {
            // The trash and junk rows get fixed captions rather than the panes' display names.
            choices.push_back({special, special == store::kTrashListId ? "ごみ箱" : "迷惑ﾒｰﾙ",
                               pane->folderPath, pane->settings.inBulkBackup});
        }
    }
    for (int ordinal = folders.CountServerFolders(); ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane)
            continue;
        // User folders end at the first folder without a display name.
        if (pane->displayName.empty())
            break;
        add(*pane);
    }
    return choices;
}

int SaveBackupSwitches(store::ListSet& lists, const common::SecretBox& box,
                       const std::vector<BackupChoice>& choices) {
    int failed = 0;
    for (const BackupChoice& choice : choices) {
        store::ListPane* pane = lists.FindList(choice.listId);
        if (!pane || pane->listId != choice.listId)
            continue;
        // The switch is set on the pane even when its settings file then fails to save, and later
        // choices still go on.
        pane->settings.inBulkBackup = choice.on;
        failed += SavePaneSettings(*pane, lists, box) ? 0 : 1;
    }
    return failed;
}

namespace {

// The rows of a pane found again by their files: the row of the snapshot while it still shows the
// file, else the row that shows it now (an index of the rows made once, at the first miss).
class RowFinder {
public:
    RowFinder(const store::ListSet& lists, const common::AccountTable& accounts, const store::ListPane& pane)
        : m_lists(lists), m_accounts(accounts), m_pane(pane) {}
    // An empty path answers the hint unchecked, leaving the range check to the caller. Among
    // duplicate files the index keeps the first row, and -1 means no row shows the file.
    int Find(int hint, const std::string& path) {
        if (path.empty())
            return hint;
        if (hint >= 0 && hint < m_pane.rows.Count() && PathOf(hint) == path)
            return hint;
        // The index is built at the first miss and reflects the pane as it was then.
        if (!m_indexed) {
            for (int row = 0; row < m_pane.rows.Count(); ++row)
                m_rows.emplace(PathOf(row), row);
            m_indexed = true;
        }
        const auto it = m_rows.find(path);
        return it == m_rows.end() ? -1 : it->second;
    }

private:
    std::string PathOf(int row) const { return store::GetListRowFilePath(m_lists, m_accounts, m_pane, row); }
    const store::ListSet& m_lists;
    const common::AccountTable& m_accounts;
    const store::ListPane& m_pane;
    std::unordered_map<std::string, int> m_rows;
    bool m_indexed = false;
};

} // namespace

int ApplyBackupOutcome(store::ListSet& lists, const common::AccountTable& accounts,
                       const BackupOutcome& outcome, const store::MailFlagsContext& context) {
    int unmarked = 0;
    for (const BackupListOutcome& list : outcome.lists) {
        store::ListPane* pane = lists.FindList(list.listId);
        if (!pane || pane->listId != list.listId)
            continue;
        RowFinder finder(lists, accounts, *pane);
        for (size_t i = 0; i < list.markRows.size(); ++i) {
            // A mark without a stored path relies on its row index alone.
            const int row = finder.Find(list.markRows[i], i < list.markPaths.size() ? list.markPaths[i] : "");
            if (row < 0 || row >= pane->rows.Count()) {
                ++unmarked;
                continue;
            }
            const uint32_t flags = GetRowFlags(lists, list.listId, row);
            // An already-marked row is skipped and not counted as unmarked.
            if (flags & common::kMailFlagBackedUp)
                continue;
            common::CMailHeader header;
            header.filePath = GetListRowFilePath(lists, accounts, *pane, row);
            header.flags = flags | common::kMailFlagBackedUp;
            bool failed = false;
            // Marks are done before any removal below, so their row indexes are still the pane's.
            store::RenameMailFileFlags(header, pane, row, common::kDigitBackedUp, context, &failed);
            unmarked += failed ? 1 : 0;
        }
        std::vector<int> gone;
        for (size_t i = 0; i < list.deletedRows.size(); ++i) {
            const int row =
                finder.Find(list.deletedRows[i], i < list.deletedPaths.size() ? list.deletedPaths[i] : "");
            if (row >= 0 && row < pane->rows.Count())
                gone.push_back(row);
        }
        std::sort(gone.begin(), gone.end());
        // Rows are deduplicated and removed from the highest down so that each removal leaves the
        // remaining indexes valid; for example rows 3 and 7 go as 7, then 3.
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            pane->rows.Remove(*it);
    }
    return unmarked;
}

} // namespace settings
