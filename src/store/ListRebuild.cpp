/*
 * Rebuilds the lists from what lies on disk and hands each one back through the caller's hooks. A
 * Rebuild object first walks the folder table and the request to collect every folder it will read
 * and count its files, so progress has a total. It then runs its passes in a fixed order, and each
 * pass builds a fresh pane from the shown one (MakeFreshPane), loads it and hands it back. All
 * passes share the handled count, the last percentage and the current folder's file index through
 * Step and Report, and they reuse the per-folder counts cached while collecting. A process-wide
 * flag lets only one rebuild run at a time. AdoptRebuiltRows is the caller's half: it moves a
 * handed-back pane's rows into the shown pane.
 */
#include "store/ListRebuild.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "store/BackupTreeScan.h"
#include "store/FolderLinks.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListRebuildColumns.h"
#include "store/ListRebuildLoad.h"
#include "store/ListRebuildTexts.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// Set while a rebuild runs, across all threads; RebuildMailLists refuses a second call instead of
// waiting.
std::atomic<bool> g_rebuildRunning{false};

// `root` and every directory below it, parents before children, each level by name.
std::vector<fs::path> TreeFolders(const fs::path& root) {
    std::vector<fs::path> folders;
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return folders;
    folders.push_back(root);
    // Breadth-first, with `folders` doubling as the queue: all of one level comes after the level
    // above, sorted per parent, e.g. root, A, B, A/x, B/y. Directory links are skipped, so a link
    // loop cannot grow the list forever. A folder that cannot be listed adds no children.
    for (std::size_t next = 0; next < folders.size(); ++next) {
        std::vector<fs::path> children;
        for (fs::directory_iterator it(folders[next], ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_directory(typeError) && !it->is_symlink(typeError))
                children.push_back(it->path());
        }
        std::sort(children.begin(), children.end());
        folders.insert(folders.end(), children.begin(), children.end());
    }
    return folders;
}

// The folders a trash or junk list reads: the mirrors named by the table first, in its order,
// then every other folder of the tree, so that no mail below "Dust" or "Spam" goes unlisted. A
// mirror that a link takes out of the data folder is left alone.
std::vector<fs::path> MirrorFolders(const fs::path& root, const std::vector<std::string>& names,
                                    const FolderBounds& bounds) {
    std::vector<fs::path> folders;
    // Lower-cased names, so "Work" and "work" count once, and a tree folder that a table name
    // already claimed is not listed twice.
    std::set<std::string> taken;
    for (const std::string& name : names) {
        // Listed even when missing now: the folder pass may set a second copy aside there.
        if (!name.empty() && taken.insert(common::LowerCaseDbcs(name)).second && bounds.Reaches(root / name))
            folders.push_back(root / name);
    }
    // Adds the root itself (its relative path is empty and never in `taken`) and every sub-folder
    // no table name claimed, in TreeFolders order.
    for (const fs::path& folder : TreeFolders(root)) {
        std::string relative = folder == root ? std::string() : folder.lexically_relative(root).string();
        if ((relative.empty() || !taken.contains(common::LowerCaseDbcs(relative))) && bounds.Reaches(folder))
            folders.push_back(folder);
    }
    return folders;
}

// Sizes only the progress total for the hidden items the trash takes in.
int CountHidden(const fs::path& folder) {
    return static_cast<int>(ListHiddenFiles(folder).size());
}

int CountRecords(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    // Counts only the folder's own entries, not those below it; the extension is lower-cased
    // first, so "A.TXT" counts.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string extension = common::LowerCaseDbcs(it->path().extension().string());
        if (extension == ".txt")
            ++count;
    }
    return count;
}

// Months "01月" to "12月" of a year folder that exist.
std::vector<std::pair<int, fs::path>> YearMonths(const fs::path& yearFolder) {
    std::vector<std::pair<int, fs::path>> months;
    // Each month is tested by name, e.g. month 3 gives "03月"; missing months are skipped and the
    // rest stay in order.
    for (int month = 1; month <= 12; ++month) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d月", month);
        std::error_code ec;
        if (fs::is_directory(yearFolder / name, ec))
            months.emplace_back(month, yearFolder / name);
    }
    return months;
}

struct BackupMonth {
    fs::path folder;
    std::string text;
};

// The state of one run, built and run once by RebuildMailLists. It holds references to the lists,
// accounts, request and hooks, so these must outlive Run.
class Rebuild {
public:
    Rebuild(const ListSet& lists, const common::AccountTable& accounts, const RebuildRequest& request,
            const RebuildHooks& hooks)
        : m_lists(lists), m_accounts(accounts), m_request(request), m_hooks(hooks),
          m_mailRoot(lists.paths().mailRoot), m_bounds(lists.paths().dataFolder),
          m_row(MakeMailRowContext(lists, accounts)) {}

    RebuildResult Run() {
        CollectWork();
        // Floored at 1 so that handled * 100 / total never divides by zero, even when nothing was
        // counted.
        m_result.total = std::max(1, m_total);
        // The passes short-circuit: the first one to answer false (a cancel) skips all later ones,
        // and the lists handed back before stay rebuilt.
        if (!FolderPass() || !TrashPass() || !JunkPass() || !AddressPass() || !SendItemPasses() ||
            !BackupPass() || !OtherProgramPass())
            m_result.cancelled = true;
        return std::move(m_result);
    }

private:
    bool WholeRun() const { return m_request.listIds.empty() && m_request.listId == 0; }
    // `listIds` wins over `listId`; with neither set, every id is wanted.
    bool Wanted(int listId) const {
        if (!m_request.listIds.empty())
            return std::find(m_request.listIds.begin(), m_request.listIds.end(), listId) !=
                   m_request.listIds.end();
        return m_request.listId == 0 || m_request.listId == listId;
    }
    bool Cancelled() const { return m_request.cancel && m_request.cancel->load(); }

    void Report() {
        // E.g. 3 handled of 8 gives 37. It is capped at 100 because the steps reported can
        // outnumber the counts made before the passes.
        m_lastPercent = std::min(100, m_result.handled * 100 / m_result.total);
        if (m_hooks.onProgress)
            m_hooks.onProgress({m_text, m_lastPercent,
                                m_fileCount > 0 ? RebuildFileText(m_fileListName, m_fileIndex, m_fileCount)
                                                : std::string()});
    }
    void ShowText(std::string text) {
        m_text = std::move(text);
        Report();
    }
    void Step() {
        ++m_result.handled;
        // The index follows the steps but never passes the folder's count; between folders the
        // count is 0, so the index stays 0.
        m_fileIndex = std::min(m_fileIndex + 1, m_fileCount);
        // Reports only when the whole percentage changes, so a folder of thousands of files gives
        // at most about a hundred callbacks.
        if (std::min(100, m_result.handled * 100 / m_result.total) != m_lastPercent)
            Report();
    }
    ItemHandledFn StepFn() {
        // The callback captures `this`, so a loader must not keep it after the run.
        return [this] { Step(); };
    }

    void HandBack(int listId, std::unique_ptr<ListPane> pane) {
        // The id is recorded even without an onListRebuilt hook; the pane is then destroyed here.
        m_result.rebuiltLists.push_back(listId);
        if (m_hooks.onListRebuilt)
            m_hooks.onListRebuilt(listId, std::move(pane));
    }

    // The trash mirror's name of a folder: its path below "Recv", else its display name.
    std::string MirrorName(const ListPane& folder) const {
        // A folder below "Recv" mirrors under its path relative to "Recv"; any other folder
        // mirrors under its display name.
        if (std::optional<std::string> below = PathBelowRecv(m_mailRoot, folder.folderPath))
            return *below;
        return folder.displayName;
    }

    std::vector<const ListPane*> FoldersInOrder() const {
        std::vector<const ListPane*> folders;
        // Ordinal order with unused slots skipped, so collecting and every pass see the folders in
        // the same order.
        for (int ordinal = 0; ordinal < kFolderCount; ++ordinal)
            if (const ListPane* pane = m_lists.folders().FindFolderByOrdinal(ordinal); pane && pane->inUse)
                folders.push_back(pane);
        return folders;
    }

    FolderLoadOptions LoadOptions(bool append) {
        FolderLoadOptions options;
        options.row = m_row;
        options.ownAddressAccounts = &m_accounts;
        // True where several folders load into one pane (trash, junk); false where each folder
        // fills its own fresh pane.
        options.append = append;
        options.upgradeRun = m_request.upgradeRun;
        options.threads = m_request.threads;
        options.onFileHandled = StepFn();
        options.cancel = m_request.cancel;
        return options;
    }

    // Reads the mail files of `folder` into `pane`; the status text names them after `name`.
    bool Load(const fs::path& folder, ListPane& pane, const FolderLoadOptions& options,
              const std::string& name) {
        m_fileListName = name;
        m_fileIndex = 0;
        const auto counted = m_fileCounts.find(folder);
        // Reuses the count from CollectWork so the file index and the total agree; a folder not
        // counted then is counted now.
        m_fileCount = counted != m_fileCounts.end() ? counted->second : CountMailFiles(folder);
        FolderLoadResult loaded = LoadFolderMailFiles(folder, pane, options);
        // Cleared so that progress from later steps carries no file text.
        m_fileCount = 0;
        for (auto& renamed : loaded.renamed)
            m_result.renamed.push_back(std::move(renamed));
        for (auto& duplicate : loaded.duplicates)
            m_result.duplicates.push_back(std::move(duplicate));
        // Only the cancel flag ends the run; a load's other outcomes travel in `renamed` and
        // `duplicates`.
        return !Cancelled();
    }

    int CountFolder(const fs::path& folder) {
        const int count = CountMailFiles(folder);
        m_fileCounts[folder] = count;
        return count;
    }

    void CollectWork() {
        const bool wholeRun = WholeRun();
        // Every in-use folder adds its trash and junk mirror names even when not wanted, since the
        // trash and junk lists cover all folders' mirrors.
        for (const ListPane* folder : FoldersInOrder()) {
            if (Wanted(folder->listId))
                m_total += CountFolder(folder->folderPath);
            m_trashNames.push_back(MirrorName(*folder));
            // Only top-level account receive folders have a junk mirror, named by display name.
            if (folder->folderKind == kFolderAccountReceive && folder->nestingLevel == 0)
                m_junkNames.push_back(folder->displayName);
            if (IsExternalFolder(folder, m_accounts))
                m_hiddenFolders.emplace_back(folder->folderPath, folder->listId);
        }
        // Without a mail root no trash, junk or send-item folders are read.
        if (!m_mailRoot.empty()) {
            // Put at the front as drafts, sent, pending, so their deleted records enter the trash
            // before those of outside folders and address folders.
            m_hiddenFolders.insert(m_hiddenFolders.begin(),
                                   {{m_mailRoot / common::kYsndFolder, kDraftsListId},
                                    {m_mailRoot / common::kSendFolder, kSentListId},
                                    {m_mailRoot / common::kResvFolder, kPendingListId}});
            m_trashFolders = MirrorFolders(m_mailRoot / common::kDustFolder, m_trashNames, m_bounds);
            m_junkFolders = MirrorFolders(m_mailRoot / common::kSpamFolder, m_junkNames, m_bounds);
        }
        for (const fs::path& folder : m_request.addressFolders)
            m_hiddenFolders.emplace_back(folder, kAddressListId);
        // The trash total is the mail files of every mirror plus the hidden files of every hidden
        // folder.
        if (Wanted(kTrashListId)) {
            for (const fs::path& folder : m_trashFolders)
                m_total += CountFolder(folder);
            for (const auto& [folder, listId] : m_hiddenFolders)
                m_total += CountHidden(folder);
        }
        if (Wanted(kJunkListId))
            for (const fs::path& folder : m_junkFolders)
                m_total += CountFolder(folder);
        if (Wanted(kAddressListId) && m_hooks.countAddressItems)
            m_total += m_hooks.countAddressItems();
        for (auto [listId, name] : {std::pair{kPendingListId, common::kResvFolder},
                                    {kSentListId, common::kSendFolder},
                                    {kDraftsListId, common::kYsndFolder}}) {
            if (!Wanted(listId) || m_mailRoot.empty())
                continue;
            // Pending and drafts lose their unreferenced item files before counting, so the count
            // matches what remains; sent keeps them.
            if (listId != kSentListId)
                PurgeUnusedItemFiles(listId, m_mailRoot, m_hooks.referencedFiles);
            m_total += CountRecords(m_mailRoot / name);
        }
        // A whole run leaves the backup alone; it is read only when the request names the backup
        // list.
        if (!wholeRun && Wanted(kBackupListId))
            CollectBackupMonths();
        if ((wholeRun || Wanted(kOtherProgramsListId)) && m_hooks.countOtherProgramItems)
            m_total += m_hooks.countOtherProgramItems();
    }

    void CollectBackupMonths() {
        const fs::path& path = m_request.backupPath;
        switch (m_request.backupScope) {
        case BackupScope::kNone:
            return;
        case BackupScope::kMonth: {
            std::error_code ec;
            // A month path that is not a directory gives no month.
            if (fs::is_directory(path, ec))
                m_backupMonths.push_back({path, RebuildBackupMonthText(m_request.backupShownName)});
            break;
        }
        case BackupScope::kYear:
            for (auto& [month, folder] : YearMonths(path))
                m_backupMonths.push_back(
                    {folder, RebuildBackupYearMonthText(path.filename().string(), month)});
            break;
        case BackupScope::kAll:
            for (const BackupYearFolder& year : ScanBackupFolders(path, false))
                for (auto& [month, folder] : YearMonths(path / year.name))
                    m_backupMonths.push_back({folder, RebuildBackupYearMonthText(year.name, month)});
            break;
        }
        // Counted once all months are known, so every month's files are in the total before the
        // passes.
        for (const BackupMonth& month : m_backupMonths)
            m_total += CountFolder(month.folder);
    }

    bool FolderPass() {
        for (const ListPane* folder : FoldersInOrder()) {
            if (!Wanted(folder->listId))
                continue;
            // Checked before each folder; a cancel during a load comes back through Load below and
            // drops that folder's pane.
            if (Cancelled())
                return false;
            ShowText(RebuildFolderText(folder->displayName));
            std::unique_ptr<ListPane> pane = MakeFreshPane(*folder);
            // Set before loading, since the load sorts by the pane's settings.
            ForceDateSortDirection(*pane, m_request.optionsWord);
            FolderLoadOptions options = LoadOptions(false);
            options.skipHiddenFiles = IsExternalFolder(folder, m_accounts);
            // An outside folder skips its hidden files, and its second copies are hidden instead
            // of moved.
            if (options.skipHiddenFiles) {
                options.duplicates = DuplicateAction::kHide;
            } else if (std::optional<std::string> below = PathBelowRecv(m_mailRoot, folder->folderPath)) {
                // A folder at Recv/<path> sets second copies aside in Dust/<path>, the mirror that
                // the trash pass reads.
                options.duplicateFolder = m_mailRoot / common::kDustFolder / *below;
                // A mirror linked out of the data folder gets nothing: the copies stay listed.
                if (m_bounds.Reaches(options.duplicateFolder))
                    options.duplicates = DuplicateAction::kMoveToFolder;
            }
            if (!Load(folder->folderPath, *pane, options, folder->displayName))
                return false;
            // Handed back at once, so a later cancel keeps this folder rebuilt.
            HandBack(folder->listId, std::move(pane));
        }
        return true;
    }

    bool TrashPass() {
        if (!Wanted(kTrashListId))
            return true;
        if (Cancelled())
            return false;
        ShowText(kRebuildTrashText);
        std::unique_ptr<ListPane> pane = MakeFreshPane(*m_lists.FindList(kTrashListId));
        FolderLoadOptions options = LoadOptions(true);
        // Rows from several folders are appended, so sorting waits for one SortRows after the
        // last.
        options.sort = false;
        for (const fs::path& folder : m_trashFolders)
            if (!Load(folder, *pane, options, ListDisplayName(kTrashListId)))
                return false;
        HiddenItemsOptions hidden;
        hidden.row = m_row;
        hidden.upgradeRun = m_request.upgradeRun;
        hidden.itemRow = m_hooks.hiddenItemRow;
        hidden.onFileHandled = StepFn();
        hidden.cancel = m_request.cancel;
        // Each hidden folder's deleted items join the trash together with the list id that folder
        // belongs to.
        for (const auto& [folder, listId] : m_hiddenFolders)
            if (!AddHiddenItemsToTrash(folder, listId, *pane, hidden).done)
                return false;
        // Sorted by the pane's own saved column and direction; the trash and junk lists do not
        // force the date direction.
        SortRows(*pane, pane->sortColumn(), pane->sortAscending());
        HandBack(kTrashListId, std::move(pane));
        return true;
    }

    bool JunkPass() {
        if (!Wanted(kJunkListId))
            return true;
        if (Cancelled())
            return false;
        ShowText(kRebuildJunkText);
        std::unique_ptr<ListPane> pane = MakeFreshPane(*m_lists.FindList(kJunkListId));
        FolderLoadOptions options = LoadOptions(true);
        options.sort = false;
        for (const fs::path& folder : m_junkFolders)
            if (!Load(folder, *pane, options, ListDisplayName(kJunkListId)))
                return false;
        SortRows(*pane, pane->sortColumn(), pane->sortAscending());
        HandBack(kJunkListId, std::move(pane));
        return true;
    }

    // A list that a hook loads: nothing without the hook.
    template <typename LoadFn> bool HookPass(int listId, const char* text, const LoadFn& load) {
        if (!Wanted(listId))
            return true;
        if (Cancelled())
            return false;
        ShowText(text);
        std::unique_ptr<ListPane> pane = MakeFreshPane(*m_lists.FindList(listId));
        const bool loaded = load(*pane);
        // A cancel during the loader drops the pane even if the loader succeeded.
        if (Cancelled())
            return false;
        // A loader that gave up leaves the list as it was, and the run goes on.
        if (loaded)
            HandBack(listId, std::move(pane));
        return true;
    }

    bool AddressPass() {
        // With no hook the address list is left alone, without even a cancel check.
        if (!m_hooks.loadAddressList)
            return true;
        return HookPass(kAddressListId, kRebuildAddressText,
                        [&](ListPane& pane) { return m_hooks.loadAddressList(pane, StepFn()); });
    }

    bool SendItemPasses() {
        if (!m_hooks.loadSendItemList)
            return true;
        for (auto [listId, text] : {std::pair{kPendingListId, kRebuildPendingText},
                                    {kSentListId, kRebuildSentText},
                                    {kDraftsListId, kRebuildDraftsText}}) {
            // A plain copy for the lambda to capture; the lambda is used only during the HookPass
            // call.
            const int id = listId;
            if (!HookPass(id, text,
                          [&](ListPane& pane) { return m_hooks.loadSendItemList(id, pane, StepFn()); }))
                return false;
        }
        return true;
    }

    bool BackupPass() {
        const ListPane& backup = *m_lists.FindList(kBackupListId);
        for (const BackupMonth& month : m_backupMonths) {
            if (Cancelled())
                return false;
            ShowText(month.text);
            std::unique_ptr<ListPane> pane = MakeFreshPane(backup);
            ForceDateSortDirection(*pane, m_request.optionsWord);
            std::error_code ec;
            const fs::path marker = month.folder / kVersionUpMarkerName;
            // The "verup" marker forces the upgrade read for this month only.
            const bool markedUpgrade = fs::exists(marker, ec);
            FolderLoadOptions options = LoadOptions(false);
            options.upgradeRun = m_request.upgradeRun || markedUpgrade;
            if (!Load(month.folder, *pane, options, ListDisplayName(kBackupListId)))
                return false;
            // Removed only after a full load: a cancel returns above, keeping the marker so the
            // next rebuild upgrades the month again.
            if (markedUpgrade)
                fs::remove(marker, ec);
            // The shown month is named by its whole path, as the tree's opening names it.
            pane->backupSubfolder = month.folder.string();
            // Recorded once per month, so the backup id can appear several times in rebuiltLists.
            m_result.rebuiltLists.push_back(kBackupListId);
            if (m_hooks.onBackupMonthRebuilt)
                m_hooks.onBackupMonthRebuilt(month.folder, std::move(pane));
        }
        return true;
    }

    bool OtherProgramPass() {
        if (!m_hooks.loadOtherProgram || !Wanted(kOtherProgramsListId))
            return true;
        if (Cancelled())
            return false;
        // No status text is set here: the loader sets its own through the showText callback.
        std::unique_ptr<ListPane> pane = MakeFreshPane(*m_lists.FindList(kOtherProgramsListId));
        ForceDateSortDirection(*pane, m_request.optionsWord);
        const bool loaded =
            m_hooks.loadOtherProgram(*pane, StepFn(), [this](const std::string& text) { ShowText(text); });
        if (Cancelled())
            return false;
        if (loaded)
            HandBack(kOtherProgramsListId, std::move(pane));
        return true;
    }

    const ListSet& m_lists;
    const common::AccountTable& m_accounts;
    const RebuildRequest& m_request;
    const RebuildHooks& m_hooks;
    const fs::path m_mailRoot;
    // Its Reaches answers whether a path stays inside the data folder, so mirrors that a link
    // takes outside are neither read nor written.
    const FolderBounds m_bounds;
    const MailRowContext m_row;

    RebuildResult m_result;
    int m_total = 0;
    int m_lastPercent = -1;
    std::string m_text;
    // The folder being read, for the status text: its name, files handled and its count.
    std::string m_fileListName;
    int m_fileIndex = 0;
    int m_fileCount = 0;
    // Keyed by the same paths that Load is later given, so each folder finds its count.
    std::map<fs::path, int> m_fileCounts; // as counted before the passes
    std::vector<std::string> m_trashNames, m_junkNames;
    std::vector<fs::path> m_trashFolders, m_junkFolders;
    // Each folder paired with the list id whose hidden deleted items it holds.
    std::vector<std::pair<fs::path, int>> m_hiddenFolders;
    std::vector<BackupMonth> m_backupMonths;
};

} // namespace

RebuildResult RebuildMailLists(const ListSet& lists, const common::AccountTable& accounts,
                               const RebuildRequest& request, const RebuildHooks& hooks) {
    // exchange sets the flag and returns the old value in one atomic step, so two callers cannot
    // both start.
    if (g_rebuildRunning.exchange(true)) {
        RebuildResult refused;
        refused.refused = true;
        return refused;
    }
    // Clears the flag on every way out of this function, including an exception from Run.
    struct Release {
        ~Release() { g_rebuildRunning.store(false); }
    } release;
    return Rebuild(lists, accounts, request, hooks).Run();
}

std::unique_ptr<ListPane> MakeFreshPane(const ListPane& pane) {
    // The fields not copied (rows, filterHeld, selection and search memory, rebuildState,
    // staleMark, settingsChanged, displayState, collapsed) get their start values, so collapsed is
    // true again.
    auto fresh = std::make_unique<ListPane>();
    fresh->listId = pane.listId;
    fresh->listKind = pane.listKind;
    fresh->dialogOwned = pane.dialogOwned;
    fresh->inUse = pane.inUse;
    fresh->folderKind = pane.folderKind;
    fresh->accountIndex = pane.accountIndex;
    fresh->ordinal = pane.ordinal;
    fresh->displayName = pane.displayName;
    fresh->folderPath = pane.folderPath;
    fresh->nestingLevel = pane.nestingLevel;
    fresh->hasSubFolders = pane.hasSubFolders;
    fresh->settings = pane.settings;
    fresh->columns = pane.columns;
    fresh->markColumn = pane.markColumn;
    fresh->columnWidths = pane.columnWidths;
    fresh->emptyText = pane.emptyText;
    fresh->useSecondFont = pane.useSecondFont;
    fresh->backupSubfolder = pane.backupSubfolder;
    fresh->outsideFolder = pane.outsideFolder;
    fresh->shownMailFile = pane.shownMailFile;
    return fresh;
}

void AdoptRebuiltRows(ListPane& target, ListPane& rebuilt) {
    // The move replaces the rows object, so the view's observer is kept here and set on the new
    // rows afterwards.
    ListRowsObserver* observer = target.rows.observer();
    if (observer)
        observer->BeginReset();
    target.rows = std::move(rebuilt.rows);
    target.rows.SetObserver(observer);
    // The sort state follows the rows, since the rebuild may have forced the date direction.
    target.settings.sortColumn = rebuilt.settings.sortColumn;
    target.settings.sortDirection = rebuilt.settings.sortDirection;
    // Built from the disk, the rows belong in the list's file from now on.
    target.rows.modified = true;
    target.rows.loaded = true;
    // Remembered row indices no longer fit the new rows.
    target.lastSelectedRow = -1;
    target.searchHitRow = -1;
    target.searchPosition = -1;
    // With no observer the rows are swapped all the same, without notifications.
    if (observer)
        observer->EndReset();
}

} // namespace store
