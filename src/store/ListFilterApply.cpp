#include "store/ListFilterApply.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/AtomicFile.h"
#include "common/PathUtil.h"
#include "store/FilterHeldRows.h"
#include "store/ListFileFormat.h"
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

// True while the held rows are those "list.txt" holds besides the rows shown: it is the version
// they were set aside against.
bool HeldRowsCurrent(const ListSet& lists, const ListPane& pane) {
    return pane.filterHeld.listFile &&
           ReadFileVersion(FullListFilePath(lists, pane)) == pane.filterHeld.listFile;
}

// Adds the rows a filter just hid to the rows held, against the full list file as it is now; with
// `current` false the held rows no longer match the file and are let go.
void HoldHiddenRows(const ListSet& lists, ListPane& pane, std::vector<ListRow> hidden, bool current) {
    FilterHeldRows& held = pane.filterHeld;
    if (!current) {
        held.Forget();
        return;
    }
    held.rows.insert(held.rows.end(), std::make_move_iterator(hidden.begin()),
                     std::make_move_iterator(hidden.end()));
    held.listFile = ReadFileVersion(FullListFilePath(lists, pane));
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
    // Only the lines of rows not shown are read whole: the rows shown are held already. A folder's
    // lines name their mails as the rows do (the junk list's paths are mapped as they are read).
    const bool plainNames = IsFolderListId(listId);
    std::string hiddenLines;
    hiddenLines.reserve(bytes->size());
    std::size_t pos = 0;
    std::string_view line;
    while (NextListFileLine(*bytes, pos, line)) {
        const std::optional<std::string_view> name =
            plainNames ? PlainListFileCell(line, fileColumn) : std::nullopt;
        if (name && shown.contains(MailFileMatchKey(*name)))
            continue;
        hiddenLines += line;
        hiddenLines += '\n';
    }
    ListFileRows read = ParseListFileRows(lists, *pane, hiddenLines);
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

std::vector<ListRow> KeepFilteredRows(ListSet& lists, ListPane& pane, int kind,
                                      const common::ListDateParts& now) {
    if (pane.settings.viewMode != kFilterNone &&
        (kind == kFilterNone || FilterStartOf(pane.settings.viewMode, kind) == FilterStart::kClearedList))
        RefreshFolderList(lists, pane.listId);
    return pane.rows.KeepOnly(FilterKeptRows(pane, kind, now));
}

ListFilterResult ApplyFilterToList(ListSet& lists, int listId, int kind, const common::ListDateParts& now,
                                   const std::vector<int>& selectedRows, const common::SecretBox& box) {
    ListFilterResult result;
    ListPane* pane = IsFilterableList(listId) ? lists.FindFolderList(listId) : nullptr;
    if (!pane || kind < kFilterUnread || kind > kLastFilterKind ||
        (IsDateFilter(kind) && FilterDateColumn(*pane) < 0))
        return result;
    std::vector<int> selected = selectedRows;
    bool heldCurrent = true; // the rows held (none without a filter) match the full list file
    switch (FilterStartOf(pane->settings.viewMode, kind)) {
    case FilterStart::kShownRows:
        // The merge rewrites only the lines of the rows shown: the rows held stay what the file
        // holds besides them.
        heldCurrent = HeldRowsCurrent(lists, *pane);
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
        pane->filterHeld.Forget();
        // Rows unchanged since they were read or written are in the file already.
        if (pane->rows.modified || !common::FileExists(FullListFilePath(lists, *pane))) {
            result.saved = SavePaneListFile(lists, *pane, selected, box);
            if (!result.saved.ok())
                return result;
        }
        break;
    }
    std::vector<ListRow> hidden = KeepFilteredRows(lists, *pane, kind, now);
    SetFilterKind(lists, *pane, kind, box);
    HoldHiddenRows(lists, *pane, std::move(hidden), heldCurrent);
    result.applied = true;
    return result;
}

bool ClearFilterOfList(ListSet& lists, int listId, const common::SecretBox& box) {
    ListPane* pane = IsFilterableList(listId) ? lists.FindFolderList(listId) : nullptr;
    if (!pane || pane->settings.viewMode == kFilterNone)
        return false;
    SetFilterKind(lists, *pane, kFilterNone, box);
    if (HeldRowsCurrent(lists, *pane)) {
        // Before the rows shown, in the order they had; no sort moves the shown rows.
        pane->rows.InsertAll(0, std::move(pane->filterHeld.rows));
    } else {
        RefreshFolderList(lists, listId);
    }
    pane->filterHeld.Forget();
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
