#pragma once
// The list files of many lists read at once, as the start reads every folder's: each file is
// mapped and split into rows on a thread of its own, so the start waits for the largest file
// rather than for all of them in turn.

#include <vector>

#include "store/ListFileLoad.h"

namespace store {

// What ReadPaneListFile reads for each pane, in the panes' order. The panes' settings must be
// read before; nothing is changed here.
std::vector<ListFileRead> ReadPaneListFiles(const ListSet& lists, const std::vector<const ListPane*>& panes);

} // namespace store
