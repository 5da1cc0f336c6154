#include "store/ListFilterApply.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/AtomicFile.h"
#include "common/PathUtil.h"
#include "store/ListFileLoad.h"
#include "store/ListFileMerge.h"
#include "store/ListFileNames.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListFilter.h"
#include "store/ListIds.h"
#include "store/MailFilesPresent.h"
#include "store/PaneSettings.h"

namespace store {

namespace {

// The kind goes into the list's settings file at once, so a list file of the other kind is
// never read back with it.
void SetFilterKind(ListSet& lists, ListPane& pane, int kind, const common::SecretBox& box) {
    pane.settings.viewMode = kind;
    SavePaneSettings(pane, lists, box);
}

} // namespace

ListFileStatus RefreshFolderList(ListSet& lists, int listId) {
    if (!IsFolderOrJunkListId(listId))
        return ListFileStatus::kUnknownList;
    ListPane* pane = lists.FindFolderList(listId);
    if (!pane)
        return ListFileStatus::kNoList;
    const std::filesystem::path path = FullListFilePath(lists, *pane);
    if (path.empty())
        return ListFileStatus::kNoPath;
    const std::optional<std::string> bytes = common::ReadFileBytes(path);
    if (!bytes)
        return ListFileStatus::kFailed;

    // The shown rows' keys are views of their cells, which stay put until the hidden rows go in.
    const int fileColumn = pane->columns.fileColumn;
    std::unordered_set<std::string_view> shown;
    shown.reserve(static_cast<size_t>(pane->rows.Count()));
    for (int row = 0; row < pane->rows.Count(); ++row)
        shown.insert(MailFileMatchKey(pane->rows.Cell(row, fileColumn)));
    ListFileRows read = ParseListFileRows(lists, *pane, *bytes);
    std::vector<ListRow> hidden;
    MailFilesPresent present;
    for (ListRow& row : read.rows) {
        if (fileColumn < 0 || static_cast<size_t>(fileColumn) >= row.cells.size())
            continue;
        const std::string& name = row.cells[static_cast<size_t>(fileColumn)];
        if (name.empty() || shown.contains(MailFileMatchKey(name)))
            continue;
        if (ListFileMailExists(lists, *pane, name, present))
            hidden.push_back(std::move(row));
    }
    // In the file's order before the rows shown, as they stood; no sort moves the shown rows.
    pane->rows.InsertAll(0, std::move(hidden));
    return ListFileStatus::kDone;
}

ListFilterResult ApplyFilterToList(ListSet& lists, int listId, int kind, const common::ListDateParts& now,
                                   const std::vector<int>& selectedRows, const common::SecretBox& box) {
    ListFilterResult result;
    ListPane* pane = IsFilterableList(listId) ? lists.FindFolderList(listId) : nullptr;
    if (!pane || kind < kFilterUnread || kind > kLastFilterKind ||
        (IsDateFilter(kind) && FilterDateColumn(*pane) < 0))
        return result;
    std::vector<int> selected = selectedRows;
    switch (FilterStartOf(pane->settings.viewMode, kind)) {
    case FilterStart::kShownRows:
        result.saved = SavePaneListFileSafely(lists, *pane);
        if (!result.saved.ok())
            return result;
        break;
    case FilterStart::kClearedList:
        ClearFilterOfList(lists, listId, box);
        result.clearedFirst = true;
        selected.clear(); // the rows moved
        [[fallthrough]];
    case FilterStart::kFullList:
        // Rows unchanged since they were read or written are in the file already.
        if (pane->rows.modified || !common::FileExists(FullListFilePath(lists, *pane))) {
            result.saved = SavePaneListFile(lists, *pane, selected, box);
            if (!result.saved.ok())
                return result;
        }
        break;
    }
    SetFilterKind(lists, *pane, kind, box);
    pane->rows.KeepOnly(FilterKeptRows(*pane, kind, now));
    result.applied = true;
    return result;
}

bool ClearFilterOfList(ListSet& lists, int listId, const common::SecretBox& box) {
    ListPane* pane = IsFilterableList(listId) ? lists.FindFolderList(listId) : nullptr;
    if (!pane || pane->settings.viewMode == kFilterNone)
        return false;
    SetFilterKind(lists, *pane, kFilterNone, box);
    RefreshFolderList(lists, listId);
    return true;
}

common::ListDateParts LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    common::ListDateParts parts;
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    return parts;
}

} // namespace store
