#pragma once
// Where the next-unread command goes: the next unread row of a list in the list's reading order,
// wrapping round once, and the next folder that holds one.

#include <cstdint>
#include <vector>

namespace reading {

// A row the command may stop at: its mail is unread and, in the trash, it is a mail rather than
// a deleted item (an item-origin bit set).
bool IsSelectableRow(uint32_t flags, bool trash);

// The first selectable row after `from` going down (`from` -1: from the top) or before it going
// up (`from` = the row count: from the bottom); -1 when there is none.
int FindNextSelectableRow(const std::vector<uint32_t>& rowFlags, bool trash, int from, bool downwards);

// The next selectable row after `from` in the direction; when there is none, the search starts
// again from the end it began at (the top going down, the bottom going up), so `from` itself can
// be found; -1 when the list has none.
int FindSelectableRowWrapping(const std::vector<uint32_t>& rowFlags, bool trash, int from, bool downwards);

// The folder to go to, by ordinal: `hasUnread[n]` is true when the in-use folder of ordinal n has
// a selectable row. The first such ordinal after `current`, cycling through the table and
// stopping when the search comes back to `current`; -1 when there is none. With `current` -1 the
// first such ordinal from 0.
int FindNextFolderWithUnread(const std::vector<bool>& hasUnread, int current);

// The row to select for a one-row step of the row-down or row-up button. `kept`: the selected row
// stays (the last row going down, the first going up), selected again without being shown again.
struct RowStep {
    int row = -1; // -1: nothing to select
    bool kept = false;
};
// `selected` is the first selected row, -1 when none. Down from no selection goes to row 0; up
// from no selection and any step in an empty list select nothing.
RowStep StepSelectedRow(int rowCount, int selected, bool down);

} // namespace reading
