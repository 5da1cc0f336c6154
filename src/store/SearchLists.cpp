/*
 * Builds the search's input from the list panes. SearchListOrder names the lists to visit.
 * TakeSearchList and TakeSearchSnapshots copy each pane's rows, and for lists with files each
 * row's file path, into SearchListSnapshot values that no longer refer to the panes. Backup months
 * are handled apart: BackupMonthsInRange lists the month folders in range, and
 * LoadBackupMonthSnapshot loads one month at a time into the single backup pane before taking its
 * snapshot, so each call replaces the previous month's rows.
 */
#include "store/SearchLists.h"

#include "store/BackupTreeScan.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/QuickFind.h"
#include "store/RowFiles.h"

namespace store {

SearchListSnapshot TakeListSnapshot(const ListSet& lists, const common::AccountTable& accounts,
                                    const ListPane& pane, std::string label) {
    SearchListSnapshot list;
    list.listId = pane.listId;
    list.label = std::move(label);
    list.fileKind = SearchFileKindOf(pane.listId);
    list.fileColumn = pane.columns.fileColumn;
    list.flagColumn = pane.columns.flagColumn;
    // Rows are copied cell by cell, so the snapshot stays valid after the pane changes.
    list.rows.reserve(static_cast<std::size_t>(pane.rows.Count()));
    for (int row = 0; row < pane.rows.Count(); ++row) {
        SearchRowSnapshot snapshot;
        snapshot.cells = pane.rows.Row(row);
        // The file path is resolved only for list kinds that have files; rows of other lists keep
        // an empty path.
        if (list.fileKind != SearchFileKind::kNone)
            snapshot.filePath = GetListRowFilePath(lists, accounts, pane, row);
        list.rows.push_back(std::move(snapshot));
    }
    return list;
}

std::vector<SearchListRef> SearchListOrder(const ListSet& lists, const SearchScope& scope) {
    std::vector<SearchListRef> out;
    if (scope.backupOnly)
        return out;
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = lists.folders().FindFolderByOrdinal(ordinal);
        // An ordinal with no folder is skipped, but a folder with an empty name ends the walk, and
        // folders after it are not searched.
        if (!folder)
            continue;
        if (folder->displayName.empty())
            break;
        out.push_back({folder->listId, "受信リスト(" + folder->displayName + ")"});
    }
    // The junk and address lists are always added; the pending, sent and drafts lists only when
    // the scope says they are shown.
    out.push_back({kJunkListId, "迷惑メールフォルダ"});
    if (scope.pendingShown)
        out.push_back({kPendingListId, "未送信フォルダ"});
    if (scope.sentShown)
        out.push_back({kSentListId, "送信済みフォルダ"});
    if (scope.draftsShown)
        out.push_back({kDraftsListId, "下書きフォルダ"});
    out.push_back({kAddressListId, "宛先リスト"});
    return out;
}

std::optional<SearchListSnapshot> TakeSearchList(const ListSet& lists, const common::AccountTable& accounts,
                                                 const SearchListRef& ref) {
    // Folder ids are looked up among the folders in use and other ids among the fixed lists; a
    // null pane means the list is gone, and TakeSearchSnapshots drops that ref.
    const ListPane* pane = IsFolderListId(ref.listId) ? lists.folders().FindInUseByListId(ref.listId)
                                                      : lists.FindList(ref.listId);
    if (!pane)
        return std::nullopt;
    return TakeListSnapshot(lists, accounts, *pane, ref.label);
}

std::vector<SearchListSnapshot>
TakeSearchSnapshots(const ListSet& lists, const common::AccountTable& accounts, const SearchScope& scope) {
    std::vector<SearchListSnapshot> out;
    for (const SearchListRef& ref : SearchListOrder(lists, scope)) {
        if (std::optional<SearchListSnapshot> list = TakeSearchList(lists, accounts, ref))
            out.push_back(std::move(*list));
    }
    return out;
}

bool BackupMonthInRange(int year, int month, int firstMonth, int lastMonth) {
    // year*100+month puts the month in the same yyyymm form as the bounds, so one integer compare
    // orders by year and then by month.
    const int value = year * 100 + month;
    return (firstMonth == 0 || value >= firstMonth) && (lastMonth == 0 || value <= lastMonth);
}

std::vector<BackupMonthRef> BackupMonthsInRange(const std::filesystem::path& backupFolder, int firstMonth,
                                                int lastMonth) {
    std::vector<BackupMonthRef> months;
    if (backupFolder.empty())
        return months;
    for (const BackupYearFolder& year : ScanBackupFolders(backupFolder, false)) {
        for (const BackupMonthFolder& month : year.months) {
            if (!BackupMonthInRange(year.year, month.month, firstMonth, lastMonth))
                continue;
            BackupMonthRef ref;
            ref.folder = (backupFolder / year.name / month.name).string();
            ref.yearText = year.name;
            ref.monthText = month.name;
            ref.year = year.year;
            ref.month = month.month;
            months.push_back(std::move(ref));
        }
    }
    return months;
}

std::optional<SearchListSnapshot>
LoadBackupMonthSnapshot(ListSet& lists, const common::AccountTable& accounts, const BackupMonthRef& month) {
    // Every month goes through the one backup pane: its rows are cleared and refilled, so the
    // snapshot from an earlier call must already have been taken.
    ListPane* pane = lists.FindList(kBackupListId);
    if (!pane)
        return std::nullopt;
    pane->rows.Clear();
    pane->backupSubfolder = month.folder;
    FolderListingOptions options;
    options.row = MakeMailRowContext(lists, accounts);
    // On a failed read the pane is left cleared, with backupSubfolder already pointing at this
    // month.
    if (!ListFolderMails(month.folder, *pane, options).folderRead)
        return std::nullopt;
    SearchListSnapshot list = TakeListSnapshot(lists, accounts, *pane, BackupMonthLabel(month));
    list.backupMonth = month.yearText + "/" + month.monthText;
    return list;
}

} // namespace store
