#pragma once
// The list files of many lists read at once, as the start reads every folder's: the files are
// shared out over a few threads, so the start waits for the largest file rather than for all of
// them in turn.

#include <vector>

#include "store/ListFileLoad.h"

namespace store {

// What ReadPaneListFile reads for each pane, in the panes' order. The panes' settings must be
// read before; nothing is changed here.
std::vector<ListFileRead> ReadPaneListFiles(const ListSet& lists, const std::vector<const ListPane*>& panes);

// What the start takes of one pane's list file: its rows, or, for a pane whose rows can wait,
// only what its file holds (DeferPaneListFile puts the rows off with it).
struct StartListFile {
    bool tallied = false; // `tally` holds the file's counts, `read` nothing
    ListFileTally tally;
    ListFileRead read;
};
// For each pane, in the panes' order: the rows of those `rowsWanted` names, of a filtered list
// and of an unsettled list file; the counts of every other. Nothing is changed here.
std::vector<StartListFile> ReadStartListFiles(const ListSet& lists, const std::vector<const ListPane*>& panes,
                                              const std::vector<bool>& rowsWanted);

} // namespace store
