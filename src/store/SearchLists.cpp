#include "store/SearchLists.h"

#include "store/BackupTreeScan.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"

namespace store {

namespace {

SearchFileKind FileKindOf(int listId) {
    if (listId == kDraftsListId || listId == kSentListId || listId == kPendingListId)
        return SearchFileKind::kSendItem;
    if (listId == kAddressListId)
        return SearchFileKind::kNone;
    return SearchFileKind::kMail;
}

void AddList(std::vector<SearchListSnapshot>& out, const ListSet& lists, const common::AccountTable& accounts,
             int listId, const char* label) {
    if (const ListPane* pane = lists.FindList(listId))
        out.push_back(TakeListSnapshot(lists, accounts, *pane, label));
}

} // namespace

SearchListSnapshot TakeListSnapshot(const ListSet& lists, const common::AccountTable& accounts,
                                    const ListPane& pane, std::string label) {
    SearchListSnapshot list;
    list.listId = pane.listId;
    list.label = std::move(label);
    list.fileKind = FileKindOf(pane.listId);
    list.fileColumn = pane.columns.fileColumn;
    list.flagColumn = pane.columns.flagColumn;
    list.rows.reserve(static_cast<std::size_t>(pane.rows.Count()));
    for (int row = 0; row < pane.rows.Count(); ++row) {
        SearchRowSnapshot snapshot;
        snapshot.cells = pane.rows.Row(row).cells;
        if (list.fileKind != SearchFileKind::kNone)
            snapshot.filePath = GetListRowFilePath(lists, accounts, pane, row);
        list.rows.push_back(std::move(snapshot));
    }
    return list;
}

std::vector<SearchListSnapshot>
TakeSearchSnapshots(const ListSet& lists, const common::AccountTable& accounts, const SearchScope& scope) {
    std::vector<SearchListSnapshot> out;
    if (scope.backupOnly)
        return out;
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = lists.folders().FindFolderByOrdinal(ordinal);
        if (!folder)
            continue;
        if (folder->displayName.empty())
            break;
        out.push_back(TakeListSnapshot(lists, accounts, *folder, "受信リスト(" + folder->displayName + ")"));
    }
    AddList(out, lists, accounts, kJunkListId, "迷惑メールフォルダ");
    if (scope.pendingShown)
        AddList(out, lists, accounts, kPendingListId, "未送信フォルダ");
    if (scope.sentShown)
        AddList(out, lists, accounts, kSentListId, "送信済みフォルダ");
    if (scope.draftsShown)
        AddList(out, lists, accounts, kDraftsListId, "下書きフォルダ");
    AddList(out, lists, accounts, kAddressListId, "宛先リスト");
    return out;
}

bool BackupMonthInRange(int year, int month, int firstMonth, int lastMonth) {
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
    ListPane* pane = lists.FindList(kBackupListId);
    if (!pane)
        return std::nullopt;
    pane->rows.Clear();
    pane->backupSubfolder = month.folder;
    FolderListingOptions options;
    options.row = MakeMailRowContext(lists, accounts);
    if (!ListFolderMails(month.folder, *pane, options).folderRead)
        return std::nullopt;
    return TakeListSnapshot(lists, accounts, *pane, BackupMonthLabel(month));
}

} // namespace store
