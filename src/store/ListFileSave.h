#pragma once
// Writing the list files: one list's rows into its file (with the list's settings file after
// it), and every list at the end of a run. A file is replaced whole: the rows go to a temporary
// file in the same folder, which is flushed and renamed over the old one.

#include <functional>
#include <vector>

#include "common/SecretBox.h"
#include "store/ListFileResult.h"
#include "store/ListSet.h"

namespace store {

// The rows that the list control of a pane shows selected.
using SelectedRowsFn = std::function<std::vector<int>(const ListPane& pane)>;

// Writes the list file of a list id when its rows are loaded or changed, marking the rows in
// `selectedRows` with "F", then the list's settings file; a written list is no longer changed.
// While a filter is on, the rows go to "listx.txt" and are merged into the full list
// (SaveListFileSafely), which keeps the hidden rows; a failed merge is reported as the result and
// leaves the list changed.
// A list without a list file: kUnknownList; the backup view without a folder: kNoListFile; a
// list whose file is not known: kNoPath; a file that cannot be written: kFailed, or
// kFolderMissing when its folder is gone.
ListFileResult SaveListFile(ListSet& lists, int listId, const std::vector<int>& selectedRows,
                            const common::SecretBox& box);
// The same for a pane (a folder entry by itself, not through its id).
ListFileResult SavePaneListFile(ListSet& lists, ListPane& pane, const std::vector<int>& selectedRows,
                                const common::SecretBox& box);

// The end of a run: the list files of the address list, trash, junk, junk senders, sent, drafts,
// pending items and the backup view, the other programs' view when `otherProgramsInUse`, and of
// each loaded folder in ordinal order; then the settings files of the group list, the backup view
// and the roster. `selectedRowsOf` (may be empty) tells each list's selection. Answers the result
// of every list file.
std::vector<ListFileResult> SaveAllListFiles(ListSet& lists, const SelectedRowsFn& selectedRowsOf,
                                             const common::SecretBox& box, bool otherProgramsInUse);

} // namespace store
