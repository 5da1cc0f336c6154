/*
 * Copies column widths between a list pane's columns and its folder settings, widens one column to
 * fill the list's width, forces a sort direction from date option bits, and gathers the panes a
 * rebuild revisits. ApplySavedColumnWidths and StretchListColumn write widths into pane.columns
 * and then rebuild pane.columnWidths from Widths(), so the two stay in step. CaptureColumnWidths
 * is the reverse copy into FolderSettings. Each changing function answers whether it changed
 * anything.
 */
#include "store/ListRebuildColumns.h"

#include <algorithm>

#include "common/OptionBits.h"
#include "store/ListIds.h"

namespace store {

namespace {

// True only for the pane's file or flag column; ApplySavedColumnWidths leaves these at their own
// width.
bool IsHiddenDataColumn(const ListPane& pane, int column) {
    return column == pane.columns.fileColumn || column == pane.columns.flagColumn;
}

} // namespace

bool ApplySavedColumnWidths(ListPane& pane) {
    bool changed = false;
    // Bounded by both the pane's column count and kFolderColumnCount, so neither array is read
    // past its end.
    const int count = std::min<int>(pane.columns.Count(), kFolderColumnCount);
    for (int column = 0; column < count; ++column) {
        const int saved = pane.settings.columnWidths[static_cast<size_t>(column)];
        ListColumn& target = pane.columns.columns[static_cast<size_t>(column)];
        // A saved width of 0 or less means none was stored; an equal width is skipped so `changed`
        // reports only real changes.
        if (saved <= 0 || IsHiddenDataColumn(pane, column) || target.width == saved)
            continue;
        target.width = saved;
        changed = true;
    }
    if (changed)
        pane.columnWidths = pane.columns.Widths();
    return changed;
}

void CaptureColumnWidths(const ListPane& pane, FolderSettings& settings) {
    // Every settings slot is written, so no width from an earlier capture survives; slots past the
    // pane's columns get 0, which ApplySavedColumnWidths treats as no saved width.
    for (int column = 0; column < kFolderColumnCount; ++column)
        settings.columnWidths[static_cast<size_t>(column)] =
            column < pane.columns.Count() ? pane.columns.columns[static_cast<size_t>(column)].width : 0;
}

bool StretchListColumn(ListPane& pane, int column, int lastColumn, int clientWidth, bool exact) {
    const int count = pane.columns.Count();
    if (clientWidth <= 0 || column < 0 || column >= count)
        return false;
    int others = 0;
    // Sums columns 0..lastColumn, clamped to the last column, except the target; negative widths
    // count as 0. Example: widths 100, 200, 50 with column 1, lastColumn 2 and clientWidth 600
    // give others 150 and a new width of 450.
    for (int c = 0; c <= std::min(lastColumn, count - 1); ++c)
        if (c != column)
            others += std::max(0, pane.columns.columns[static_cast<size_t>(c)].width);
    ListColumn& target = pane.columns.columns[static_cast<size_t>(column)];
    // Without exact, a target that already fills or overflows the width is left alone, so the
    // column only grows.
    if (!exact && others + target.width >= clientWidth)
        return false;
    const int width = clientWidth - others;
    // Nothing changes when the other columns alone fill the width or the column already has
    // exactly this width.
    if (width <= 0 || width == target.width)
        return false;
    target.width = width;
    pane.columnWidths = pane.columns.Widths();
    return true;
}

int StretchColumnOf(const ListPane& pane) {
    return MailColumnOf(pane.columns, MailDatum::kSubject);
}

bool ForceDateSortDirection(ListPane& pane, uint32_t optionsWord) {
    if (MailDatumAt(pane.columns, pane.sortColumn()) != MailDatum::kSentDate)
        return false;
    // Starts from the stored direction; oldest-first is tested after newest-first, so with both
    // bits set direction ends at 1.
    int direction = pane.settings.sortDirection;
    if (optionsWord & common::kOptionDateNewestFirst)
        direction = 0;
    if (optionsWord & common::kOptionDateOldestFirst)
        direction = 1;
    if (direction == pane.settings.sortDirection)
        return false;
    pane.settings.sortDirection = direction;
    return true;
}

std::vector<ListPane*> RebuildSettingsLists(ListSet& lists, const std::vector<int>& listIds) {
    // An empty listIds selects every list.
    auto wanted = [&](int listId) {
        return listIds.empty() || std::find(listIds.begin(), listIds.end(), listId) != listIds.end();
    };
    std::vector<ListPane*> panes;
    // The fixed lists come first, in this order; an id FindList does not return is skipped.
    for (int listId : {kOtherProgramsListId, kTrashListId, kJunkListId, kBackupListId, kPendingListId,
                       kSentListId, kDraftsListId, kAddressListId})
        if (ListPane* pane = lists.FindList(listId); pane && wanted(listId))
            panes.push_back(pane);
    // Then folder ordinals 0..kFolderCount-1, keeping only folders marked in use.
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal)
        if (ListPane* folder = lists.folders().FindFolderByOrdinal(ordinal);
            folder && folder->inUse && wanted(folder->listId))
            panes.push_back(folder);
    return panes;
}

} // namespace store
