#pragma once
// The full list file of a folder or the junk list while a filter shows only part of its rows: the
// shown rows replace their old lines, the lines of hidden rows stay while their mails exist. So
// "list.txt" keeps every row, with the newest state of each row shown, however the filter changes.

#include "store/ListFileResult.h"
#include "store/ListSet.h"

namespace store {

// Rewrites the full list file ("list.txt", also while the filter shows "listx.txt") of a folder
// (21000-21049) or the junk list (1031) from its old lines
// and the pane's rows. Each old line whose mail is a shown row (the same file name without its
// eight state digits, or the same name when it has none) becomes that row's line; other old
// lines stay as they were while their mail file exists, and are dropped when it is gone or when
// they name a file outside the list's folders. Shown rows without an old line follow at the end.
// kUnknownList for other lists, kNoList, kNoPath, kNoOldFile when there is no list file to
// merge with (nothing written), kFailed or kFolderMissing when the file could not be written
// (the old one stays).
ListFileResult SaveListFileSafely(ListSet& lists, int listId);
// The same for a pane (a folder entry by itself, not through its id).
ListFileResult SavePaneListFileSafely(const ListSet& lists, const ListPane& pane);

// Writes the full list file of a filtered folder or junk list whose hidden rows are newer than it
// (`filterHeld.unsaved`) from those rows and the rows shown, in that order, as taking the filter
// off lines them up; the held rows then count as set aside against the file written. The same
// results as SavePaneListFileSafely, without kNoOldFile.
ListFileResult SaveHeldAndShownRows(const ListSet& lists, ListPane& pane);

} // namespace store
