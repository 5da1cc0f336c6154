#pragma once
// Selecting one row of the address list (or of the group pane) and scrolling it into view, and an
// entry's row shown and selected: the address book's controllers share these.

#include "addressbook/AddressEntry.h"

namespace frame {
class MainWindowPort;
} // namespace frame

namespace addressbook {

// Row `row` of list `listId` becomes the only selected and current row and is scrolled to; a row
// outside the list clears the selection.
void SelectListRowAlone(frame::MainWindowPort& port, int listId, int row);
void SelectAddressRowAlone(frame::MainWindowPort& port, int row);
// The row of an entry (added when missing) or of a group list, selected alone with `select` (the
// folder tree's count follows then); true when the row was added.
bool ShowAddressEntry(frame::MainWindowPort& port, const addressbook::CAddressEntry& entry, bool select);

} // namespace addressbook
