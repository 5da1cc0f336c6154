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

// True while the held rows are the hidden rows of the list: newer than "list.txt", or those it
// holds besides the rows shown, as it is the version they were set aside against.
bool HeldRowsCurrent(const ListSet& lists, const ListPane& pane) {
    return pane.filterHeld.unsaved ||
           (pane.filterHeld.listFile &&
            ReadFileVersion(FullListFilePath(lists, pane)) == pane.filterHeld.listFile);
}

// How the rows a filter just hid join the rows held.
enum class HeldAgainst {
    kListFile, // "list.txt" as it is now holds them
    kMemory,   // they are newer than "list.txt": the next save of the list writes it from them
    kNothing,  // the held rows no longer match the file and are let go
};

void HoldHiddenRows(const ListSet& lists, ListPane& pane, std::vector<ListRow> hidden, HeldAgainst against) {
    FilterHeldRows& held = pane.filterHeld;
    if (against == HeldAgainst::kNothing) {
        held.Forget();
        return;
    }
    held.rows.insert(held.rows.end(), std::make_move_iterator(hidden.begin()),
                     std::make_move_iterator(hidden.end()));
    if (against == HeldAgainst::kMemory) {
        held.unsaved = true;
        held.listFile.reset();
    } else {
        held.listFile = ReadFileVersion(FullListFilePath(lists, pane));
    }
}

// The rows the filter hid back before the rows shown: the rows held while they are current, else
// the full list file's.
void PutBackHiddenRows(ListSet& lists, ListPane& pane) {
    if (HeldRowsCurrent(lists, pane)) {
        // Before the rows shown, in the order they had; no sort moves the shown rows.
        pane.rows.InsertAll(0, std::move(pane.filterHeld.rows));
    } else {
        RefreshFolderList(lists, pane.listId);
    }
    pane.filterHeld.Forget();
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
        if (fileColumn < 0 || fileColumn >= row.CellCount())
            continue;
        const std::string_view name = row.Cell(fileColumn);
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
                                   const common::SecretBox& box) {
    ListFilterResult result;
    ListPane* pane = IsFilterableList(listId) ? lists.FindFolderList(listId) : nullptr;
    if (!pane || kind < kFilterUnread || kind > kLastFilterKind ||
        (IsDateFilter(kind) && FilterDateColumn(*pane) < 0))
        return result;
    HeldAgainst against = HeldAgainst::kListFile;
    switch (FilterStartOf(pane->settings.viewMode, kind)) {
    case FilterStart::kShownRows:
        if (pane->filterHeld.unsaved) {
            // The rows held are the full list's other rows already: the ones now hidden join them.
            against = HeldAgainst::kMemory;
            break;
        }
        // The merge rewrites only the lines of the rows shown: the rows held stay what the file
        // holds besides them.
        against = HeldRowsCurrent(lists, *pane) ? HeldAgainst::kListFile : HeldAgainst::kNothing;
        result.saved = SavePaneListFileSafely(lists, *pane);
        if (!result.saved.ok())
            return result;
        break;
    case FilterStart::kClearedList:
        // Taken off in memory only: the settings file hears of the new kind alone.
        PutBackHiddenRows(lists, *pane);
        pane->settings.viewMode = kFilterNone;
        result.clearedFirst = true;
        [[fallthrough]];
    case FilterStart::kFullList:
        pane->filterHeld.Forget();
        // Rows unchanged since they were read or written are in the file already; changed ones
        // are not written now: the rows the filter hides are held, and the list's next save
        // writes the full list from them and the rows shown.
        if (pane->rows.modified || !common::FileExists(FullListFilePath(lists, *pane)))
            against = HeldAgainst::kMemory;
        break;
    }
    std::vector<ListRow> hidden = KeepFilteredRows(lists, *pane, kind, now);
    SetFilterKind(lists, *pane, kind, box);
    HoldHiddenRows(lists, *pane, std::move(hidden), against);
    result.applied = true;
    return result;
}

bool ClearFilterOfList(ListSet& lists, int listId, const common::SecretBox& box) {
    ListPane* pane = IsFilterableList(listId) ? lists.FindFolderList(listId) : nullptr;
    if (!pane || pane->settings.viewMode == kFilterNone)
        return false;
    SetFilterKind(lists, *pane, kFilterNone, box);
    PutBackHiddenRows(lists, *pane);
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
