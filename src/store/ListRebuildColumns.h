#pragma once
// The column side of a list rebuild: the widths a list's settings file keeps put back on its
// columns, one column widened so the columns fill the list, and the direction that the date
// options force on a list sorted by its sent date.

#include <cstdint>
#include <vector>

#include "store/ListPane.h"
#include "store/ListSet.h"

namespace store {

// Gives the columns the widths the settings file keeps ("ListCol", columns 0-11). A width of 0
// there (a file that named none, a column added since) leaves the column's own width; the hidden
// file and flag columns stay hidden. Answers whether any width changed.
bool ApplySavedColumnWidths(ListPane& pane);

// The widths of the columns 0-11 as the list shows them, for the settings file; columns the list
// does not have are 0.
void CaptureColumnWidths(const ListPane& pane, FolderSettings& settings);

// Makes column `column` fill `clientWidth` beside the columns 0..`lastColumn` other than itself.
// Unless `exact`, a column that already reaches the width keeps it (it only grows). Nothing for a
// list of no width, a column it does not have, or a width that would not be positive. Answers
// whether the width changed.
bool StretchListColumn(ListPane& pane, int column, int lastColumn, int clientWidth, bool exact = false);

// The column a list widens to fill its width: a mail list's subject column; -1 for other lists.
int StretchColumnOf(const ListPane& pane);

// A list sorted by its sent-date column with a date option on: option 0x1000 forces direction 0
// (newest first), 0x2000 direction 1 (oldest first, winning when both are on). Answers whether
// it changed the direction.
bool ForceDateSortDirection(ListPane& pane, uint32_t optionsWord);

// The lists whose settings a rebuild reads again (or writes, by the user's rebuild), in its
// order: the other programs' list, trash, junk, backup, pending, sent, drafts, address list,
// then the in-use folders by ordinal; only those of `listIds` unless it is empty.
std::vector<ListPane*> RebuildSettingsLists(ListSet& lists, const std::vector<int>& listIds);

} // namespace store
