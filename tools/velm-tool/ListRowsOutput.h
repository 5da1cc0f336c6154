#pragma once
// The rows of a list pane on standard output, one row a line, as velm-tool's list commands print
// them.

#include "store/ListPane.h"

namespace tool {

// One line a row: with `icons` the row's icon first, then every column but the "Flag" column,
// tab-separated (tabs and line breaks in a cell become blanks). The exit code: 0, or 1 when the
// output could not be written.
int PrintListRows(const store::ListPane& pane, bool icons);

} // namespace tool
