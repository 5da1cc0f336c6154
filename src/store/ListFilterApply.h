#pragma once
// A filter put on a folder or the junk list and taken off again, on the rows and the list files
// without a window: the full list saved or merged into "list.txt" first, the kind kept in the
// list's settings (so the list then reads and writes "listx.txt"), the other rows dropped; and
// the full list brought back from "list.txt" around the rows shown.

#include <vector>

#include "common/MailDate.h"
#include "common/SecretBox.h"
#include "store/ListFileResult.h"
#include "store/ListSet.h"

namespace store {

// Brings back the rows a filter hid: each line of the full list file whose mail is not a row now
// shown (matched without the state digits) and whose mail file still exists becomes a row again;
// the rows shown stay as they are, since they carry newer states than the file. The rows brought
// back go before the rows shown, in the file's order, and nothing is sorted again. kDone; kUnknownList and
// kNoList; kNoPath or kFailed when the file cannot be read (only the rows shown stay).
ListFileStatus RefreshFolderList(ListSet& lists, int listId);

// The rows filter `kind` shows of the rows a folder or the junk list holds now (the full list, or
// the rows its filter `settings.viewMode` shows): when the new kind (0 included) does not narrow
// the rows shown, the hidden ones come back from "list.txt" first (RefreshFolderList); then the
// rows the filter drops are removed and answered, in their order. Writes nothing: neither the kind
// nor the list files.
std::vector<ListRow> KeepFilteredRows(ListSet& lists, ListPane& pane, int kind,
                                      const common::ListDateParts& now);

struct ListFilterResult {
    bool applied = false;      // the filter is on and the rows filtered
    bool clearedFirst = false; // the filter that was on was taken off first
    ListFileResult saved;      // the merge of the rows shown into the full list before narrowing
};

// Puts filter `kind` (1-6) on list `listId`, a folder or the junk list; other lists, a date kind
// on a list without a date column and kind 0 are refused. No list file is written on the way
// from the full list: the rows the filter drops are set aside in the pane (`filterHeld`), against
// "list.txt" when the rows are unchanged since it was read or written, else as rows newer than it,
// which the list's next save writes into it with the rows shown. With a filter on, the new kind
// narrows the rows shown (the same kind, or a narrower date kind), after merging them into
// "list.txt" while the held rows are those of the file; or else the old filter is cleared first.
// A failed merge leaves the list and its filter as they were. The kind goes into the list's
// settings file at once; `now` is the local time.
ListFilterResult ApplyFilterToList(ListSet& lists, int listId, int kind, const common::ListDateParts& now,
                                   const common::SecretBox& box);

// Takes the filter off list `listId`: the kind back to 0 in its settings file, the hidden rows
// back before the rows shown: those the filter set aside, in their order, while they are newer
// than "list.txt" or it is the file they were set aside against (the rows a list holds are not
// read again), else from the file (RefreshFolderList). False when the list has no filter on (nothing is
// done).
bool ClearFilterOfList(ListSet& lists, int listId, const common::SecretBox& box);

// The local time now as a list date's parts.
common::ListDateParts LocalTimeNow();

} // namespace store
