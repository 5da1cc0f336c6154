#pragma once
// Reading a list back from its list file: the list's settings file first, then one row a line,
// the file names checked, and the rows put into the list's sort order.

#include <string_view>
#include <vector>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/ListFileResult.h"
#include "store/ListFileUnsettled.h"
#include "store/ListFilter.h"
#include "store/ListSet.h"

namespace store {

struct ListFileLoadResult {
    ListFileStatus status = ListFileStatus::kDone; // kDone: the file was read
    std::vector<int> selectedRows; // the rows the file marks "F", where the sort put them, ascending
    int scrollRow = -1;            // the first of them in the file's order: to be scrolled into view
    int droppedRows = 0;           // rows naming a file outside the list's folders, left out
    SettledRows settled;           // an unsettled list file's rows put right against the files
    bool read() const { return status == ListFileStatus::kDone; }
};

// The rows of a list file's bytes for the pane's columns, in the file's order.
struct ListFileRows {
    std::vector<ListRow> rows;
    std::vector<int> selected; // the rows the file marks "F": indices into rows, in the file's order
    int dropped = 0;           // rows naming a file outside the list's folders, left out
};
// With `onlyKept`, a line whose flags and date cells, as plain text, fail that filter's test is
// passed over unread, since the filter would drop its row at once; other lines are read whole.
ListFileRows ParseListFileRows(const ListSet& lists, const ListPane& pane, std::string_view bytes,
                               const FilterRowTest* onlyKept = nullptr);

// A pane's list file as read, before its rows are taken into the pane.
struct ListFileRead {
    bool opened = false;    // the file opened; else the pane keeps its rows
    bool unsettled = false; // the folder's list is marked unsettled: its rows get put right
    ListFileRows rows;
};
// Reads the pane's list file for its columns as they are. It changes nothing, so the files of
// many lists can be read at once on several threads.
ListFileRead ReadPaneListFile(const ListSet& lists, const ListPane& pane,
                              const FilterRowTest* onlyKept = nullptr);
// What a list file holds, counted without keeping its rows: the rows it makes and how many of
// them are unread under the pane's unread rule (ListPane::UnreadRowCount).
struct ListFileTally {
    bool opened = false;
    bool unsettled = false;
    int rows = 0;
    int unread = 0;
};
ListFileTally TallyPaneListFile(const ListSet& lists, const ListPane& pane);
// Puts the pane's rows off (ListRows::Defer) with the counts of `tally`: its list file is read
// the first time the rows are wanted, as LoadPaneListFile reads it. `lists` and the pane must
// outlive the rows. Not for a list whose file is unsettled or filtered.
void DeferPaneListFile(const ListSet& lists, ListPane& pane, const ListFileTally& tally);

// Puts what ReadPaneListFile read into the pane, as LoadPaneListFile does after the read.
ListFileLoadResult TakeListFileRows(ListSet& lists, ListPane& pane, const common::AccountTable& accounts,
                                    ListFileRead read);

// Fills the list of a list id from its list file: reads its settings file, then, when the list
// file opens, replaces the rows with the file's rows (a row naming a file outside the list's
// folders is dropped). A list file marked unsettled has its rows put right against the files
// (SettleListRows) and counts as changed. Either way the rows count as loaded and are sorted by
// the list's sort column and direction. kUnknownList (nothing changed) for a list without a list
// file, kNoList when the list does not exist, kFailed when the file could not be read (the rows
// stay).
ListFileLoadResult LoadListFile(ListSet& lists, int listId, const common::AccountTable& accounts,
                                const common::SecretBox& box);
// The same for a pane (a folder entry by itself, not through its id). With `onlyKept` (a filter
// about to be put on the rows read) the lines of rows that filter surely drops are passed over
// (ParseListFileRows), unless the file is unsettled.
ListFileLoadResult LoadPaneListFile(ListSet& lists, ListPane& pane, const common::AccountTable& accounts,
                                    const common::SecretBox& box, const FilterRowTest* onlyKept = nullptr);

} // namespace store
