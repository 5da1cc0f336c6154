#pragma once
// The sort state of a list pane as the user changes it: a click on a column header (the new
// direction, the date options, the sort itself and where the selected row went) and the marker
// that the sort column's header title carries.

#include <cstdint>
#include <string>
#include <vector>

#include "common/OptionBits.h"
#include "store/ListPane.h"

namespace store {

inline constexpr const char* kSortMarkerAscending = "▼";  // direction non-zero
inline constexpr const char* kSortMarkerDescending = "▲"; // direction 0

// True for the columns a date option applies to: the deleted and received dates in the trash
// lists, the sent and received dates in the other received-mail lists, the saved date in the
// sent and drafts lists (not in the pending list).
bool IsDateSortColumn(const ListPane& pane, int column);

struct ColumnClickResult {
    // False when the list leaves the click to its owner (a dialog's list, the address and group
    // lists) or the column does not exist: nothing changed and nothing is to be reported.
    bool handled = false;
    int direction = 1;    // the direction to report to the main window with the column
    int selectedRow = -1; // the row that the selected row became; -1 when none was selected
};

// A click on column `column`: with rows, the direction becomes ascending, or the reverse of the
// current one when the column already is the sort column, and the date options override it on
// date columns; the pane's sort state is stored (marked as changed) and the rows sorted, every
// row's item data becoming its index before the sort. `selectedRow` (-1: none) is followed to its
// new place. An empty list keeps its sort state and reports ascending.
ColumnClickResult ClickSortColumn(ListPane& pane, int column, int selectedRow, uint32_t optionsWord);

// Takes any trailing "▼" or "▲" off every title and appends "▼" (direction non-zero) or "▲"
// (direction 0) to the title of `sortColumn`, so a title never carries two markers.
void SetSortMarker(std::vector<std::string>& titles, int sortColumn, int direction);

} // namespace store
