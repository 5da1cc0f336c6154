/*
 * Handles a click on a list pane's column header. It chooses the direction, lets the date options
 * override it on date columns, stores the pane's sort settings, sorts the rows and follows the
 * selected row to its new place. SetSortMarker then rewrites the header titles to show the marker.
 */
#include "store/SortMarker.h"

#include <string_view>

#include "store/ListIds.h"
#include "store/RowCompare.h"

namespace store {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The direction a click asks for before the options are applied.
int ToggledDirection(const ListPane& pane, int column) {
    // A column that is not the current sort column starts at 1; clicking the current column flips
    // it, so ascending gives 0.
    if (column != pane.sortColumn())
        return 1;
    return pane.sortAscending() ? 0 : 1;
}

} // namespace

bool IsDateSortColumn(const ListPane& pane, int column) {
    if (column < 0)
        return false;
    const int item = pane.columns.ItemAt(column);
    switch (pane.columns.table) {
    case common::kTrashTable:
    case common::kReceivedListTable: {
        // In the trash and received-mail tables the column's datum decides; the drafts table goes
        // by the displayed item instead.
        const MailDatum datum = MailDatumAt(pane.columns, column);
        return datum == MailDatum::kSentDate || datum == MailDatum::kDeletedDate ||
               datum == MailDatum::kReceivedDate;
    }
    case common::kDraftsTable:
        return pane.listId != kPendingListId && item == drafts::kSavedDate;
    default:
        return false;
    }
}

ColumnClickResult ClickSortColumn(ListPane& pane, int column, int selectedRow, uint32_t optionsWord) {
    ColumnClickResult result;
    if (pane.dialogOwned || pane.listId == kAddressListId || pane.listId == kGroupListId || column < 0 ||
        column >= pane.columns.Count())
        return result;
    result.handled = true;
    if (pane.rows.Count() == 0)
        return result;

    int direction = ToggledDirection(pane, column);
    if (IsDateSortColumn(pane, column)) {
        // The options replace whatever the toggle gave: oldest-first gives 1 and newest-first
        // gives 0, and oldest-first wins when both are set.
        if (optionsWord & common::kOptionDateOldestFirst)
            direction = 1;
        else if (optionsWord & common::kOptionDateNewestFirst)
            direction = 0;
    }
    pane.settings.sortColumn = column;
    pane.settings.sortDirection = direction;
    pane.settingsChanged = true;

    const int count = pane.rows.Count();
    // Each row's item data becomes its index before the sort, so afterwards the row whose data
    // equals `selectedRow` is where the selection went; a selected row 3 that sorts to the top
    // gives selectedRow 0.
    for (int i = 0; i < count; ++i)
        pane.rows.SetItemData(i, i);
    const bool hasSelection = selectedRow >= 0 && selectedRow < count;
    SortRows(pane, column, direction != 0);
    if (hasSelection) {
        for (int i = 0; i < count; ++i) {
            if (pane.rows.Row(i).itemData == selectedRow) {
                result.selectedRow = i;
                break;
            }
        }
    }
    result.direction = direction;
    return result;
}

void SetSortMarker(std::vector<std::string>& titles, int sortColumn, int direction) {
    for (std::string& title : titles) {
        // The loop strips repeated markers, so "Date▼▲" becomes "Date" before any new marker is
        // added.
        for (;;) {
            if (EndsWith(title, kSortMarkerAscending))
                title.resize(title.size() - std::string_view(kSortMarkerAscending).size());
            else if (EndsWith(title, kSortMarkerDescending))
                title.resize(title.size() - std::string_view(kSortMarkerDescending).size());
            else
                break;
        }
    }
    // An out-of-range sortColumn, such as -1, leaves every title without a marker.
    if (sortColumn >= 0 && static_cast<size_t>(sortColumn) < titles.size())
        titles[static_cast<size_t>(sortColumn)] +=
            direction != 0 ? kSortMarkerAscending : kSortMarkerDescending;
}

} // namespace store
