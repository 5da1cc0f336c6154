#include "store/ListFileLoad.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "common/MappedFile.h"
#include "store/ListFileFormat.h"
#include "store/ListFileNames.h"
#include "store/ListFilePaths.h"
#include "store/ListFileUnsettled.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"
#include "store/RowCompare.h"
#include "store/Utf8TextsCell.h"

namespace store {

namespace {

// False when the line's flags and date cells are plain text that `test` does not keep.
bool MayKeepLine(std::string_view line, const FilterRowTest& test) {
    auto cellOf = [line](int column) -> std::optional<std::string_view> {
        return column < 0 ? std::optional<std::string_view>(std::string_view())
                          : PlainListFileCell(line, column);
    };
    const std::optional<std::string_view> flags = cellOf(test.flagColumn());
    if (!flags)
        return true;
    const std::optional<std::string_view> date = cellOf(test.dateColumn());
    return !date || test.Keeps(*flags, *date);
}

} // namespace

namespace {

// Takes every line of a list file apart in one row whose room is reused, and hands `visit` each
// line that makes a row: the row as the list holds it, whether the file marks it "F", its icon.
template <typename Visit>
int ForEachListFileRow(const ListSet& lists, const ListPane& pane, std::string_view bytes,
                       const FilterRowTest* onlyKept, Visit visit) {
    int dropped = 0;
    const int last = ListFileLastColumn(pane);
    const bool iconCell = ListFileHasIconCell(pane.listId);
    const int fileColumn = pane.columns.fileColumn;
    std::size_t pos = 0;
    std::string_view line;
    const int kept = std::max(last + 1, pane.columns.Count());
    ListRow scratch;
    std::string iconText;
    while (NextListFileLine(bytes, pos, line)) {
        if (onlyKept && !MayKeepLine(line, *onlyKept))
            continue;
        scratch.ClearCells();
        SplitListFileLine(line, scratch);
        if (scratch.CellCount() == 0)
            continue;
        RestoreUtf8Texts(scratch, iconCell ? 1 : 0, last);
        if (scratch.CellCount() > kept)
            scratch.ResizeCells(kept);
        bool selected = false;
        int image = 0;
        if (iconCell) {
            iconText = scratch.Cell(0);
            selected = !iconText.empty() && iconText[0] == 'F';
            image = iconText.empty() ? 0 : std::atoi(iconText.c_str() + 1);
            scratch.SetCell(0, {});
        }
        if (fileColumn >= 0 && fileColumn < scratch.CellCount() &&
            !KeepListFileName(lists, pane, scratch, fileColumn)) {
            ++dropped;
            continue;
        }
        scratch.image = image;
        visit(scratch, selected);
    }
    return dropped;
}

} // namespace

ListFileRows ParseListFileRows(const ListSet& lists, const ListPane& pane, std::string_view bytes,
                               const FilterRowTest* onlyKept) {
    ListFileRows out;
    // Room for every line at once: growing the rows step by step would move them into fresh
    // memory again and again.
    out.rows.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    // Each row is copied out of the scratch row at its exact size, so a row holds no more memory
    // than its texts need.
    out.dropped = ForEachListFileRow(lists, pane, bytes, onlyKept, [&out](const ListRow& row, bool selected) {
        if (selected)
            out.selected.push_back(static_cast<int>(out.rows.size()));
        out.rows.push_back(row);
    });
    return out;
}

ListFileTally TallyPaneListFile(const ListSet& lists, const ListPane& pane) {
    ListFileTally tally;
    const std::filesystem::path path = PaneListFilePath(lists, pane);
    common::MappedFile file;
    if (path.empty() || !file.Open(path))
        return tally;
    tally.opened = true;
    tally.unsettled = IsListUnsettled(path.parent_path());
    const int flagColumn = pane.columns.flagColumn;
    const bool trashRule = pane.listId == kTrashListId;
    ForEachListFileRow(lists, pane, file.bytes(), nullptr, [&](const ListRow& row, bool) {
        ++tally.rows;
        tally.unread += UnreadUnderRule(row, flagColumn, trashRule);
    });
    return tally;
}

void DeferPaneListFile(const ListSet& lists, ListPane& pane, const ListFileTally& tally) {
    ListRows::DeferredCounts counts;
    counts.count = tally.rows;
    counts.unread = tally.unread;
    counts.flagColumn = pane.columns.flagColumn;
    counts.trashRule = pane.listId == kTrashListId;
    // The pane is read as it is when its rows are first wanted: a folder renamed meanwhile is
    // read at its new place, with the columns and sort it has then.
    pane.rows.Defer(counts, [&lists, &pane] {
        ListFileRead read = ReadPaneListFile(lists, pane);
        if (!read.opened) {
            // Nothing was read, so nothing may be written back over the file at the end.
            pane.rows.loaded = false;
            return std::vector<ListRow>();
        }
        std::vector<ListRow> rows = std::move(read.rows.rows);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].itemData = static_cast<int64_t>(i);
        const int column = pane.sortColumn();
        if (column >= 0 && column < pane.columns.Count())
            SortRowsOf(pane, rows, column, pane.sortAscending());
        return rows;
    });
    pane.rows.loaded = true;
    pane.rows.modified = false;
}

ListFileRead ReadPaneListFile(const ListSet& lists, const ListPane& pane, const FilterRowTest* onlyKept) {
    ListFileRead read;
    const std::filesystem::path path = PaneListFilePath(lists, pane);
    common::MappedFile file;
    if (path.empty() || !file.Open(path))
        return read;
    read.opened = true;
    // An unsettled file is put right against the mail files: every line counts there.
    read.unsettled = IsListUnsettled(path.parent_path());
    read.rows = ParseListFileRows(lists, pane, file.bytes(), read.unsettled ? nullptr : onlyKept);
    return read;
}

ListFileLoadResult TakeListFileRows(ListSet& lists, ListPane& pane, const common::AccountTable& accounts,
                                    ListFileRead read) {
    ListFileLoadResult result;
    if (read.opened) {
        pane.rows.Clear();
        pane.rows.AppendAll(std::move(read.rows.rows));
        result.droppedRows = read.rows.dropped;
        if (read.unsettled)
            result.settled = SettleListRows(lists, pane, accounts);
    } else {
        result.status = ListFileStatus::kFailed;
    }
    pane.rows.loaded = true;
    pane.rows.modified = false;

    // Every row's item data becomes its place in the file, so the marked rows can be found again.
    const int count = pane.rows.Count();
    for (int i = 0; i < count; ++i)
        pane.rows.SetItemData(i, i);
    const int column = pane.sortColumn();
    if (column >= 0 && column < pane.columns.Count())
        SortRows(pane, column, pane.sortAscending());
    // Rows put right are written back with the list.
    pane.rows.modified = result.settled.dropped > 0 || result.settled.added > 0;

    const std::vector<int>& selected = read.rows.selected;
    if (!selected.empty()) {
        std::vector<int> placeOf(static_cast<size_t>(count), -1);
        for (int i = 0; i < count; ++i)
            placeOf[static_cast<size_t>(pane.rows.Row(i).itemData)] = i;
        for (int fileRow : selected)
            result.selectedRows.push_back(placeOf[static_cast<size_t>(fileRow)]);
        result.scrollRow = result.selectedRows.front();
        std::sort(result.selectedRows.begin(), result.selectedRows.end());
    }
    return result;
}

ListFileLoadResult LoadPaneListFile(ListSet& lists, ListPane& pane, const common::AccountTable& accounts,
                                    const common::SecretBox& box, const FilterRowTest* onlyKept) {
    if (!HasListFile(pane.listId)) {
        ListFileLoadResult result;
        result.status = ListFileStatus::kUnknownList;
        return result;
    }
    LoadPaneSettings(pane, lists, accounts, box);
    pane.filterHeld.Forget(); // the rows are read again
    return TakeListFileRows(lists, pane, accounts, ReadPaneListFile(lists, pane, onlyKept));
}

ListFileLoadResult LoadListFile(ListSet& lists, int listId, const common::AccountTable& accounts,
                                const common::SecretBox& box) {
    ListFileLoadResult result;
    if (!HasListFile(listId)) {
        result.status = ListFileStatus::kUnknownList;
        return result;
    }
    ListPane* pane = lists.FindFolderList(listId);
    if (!pane) {
        result.status = ListFileStatus::kNoList;
        return result;
    }
    return LoadPaneListFile(lists, *pane, accounts, box);
}

} // namespace store
