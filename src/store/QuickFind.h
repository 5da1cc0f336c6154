#pragma once
// The quick find over the list shown now: from a start row forwards or backwards, each row's
// cells and file tested as the search window tests them, ending at the first hit.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/ListPane.h"
#include "store/MailSearch.h"
#include "store/SearchMatcher.h"

namespace store {

struct QuickFindHit {
    int row = 0;
    SearchHit hit; // place, text, kind, line and offset
};

// Where the quick find starts: a new word at the first row (the last one backwards); the same
// word again after the selected row (before it backwards). -1 when there is nothing to walk.
int QuickFindStartRow(bool sameWord, bool backwards, int selectedRow, int rowCount);

// A row's file and what it is (an empty path: none). A group list's row has its members instead:
// the cells of each member's row in the group pane, searched in the place of the file.
struct RowFile {
    std::string path;
    SearchFileKind kind = SearchFileKind::kNone;
    std::vector<std::vector<std::string>> members;
};
using RowFileFn = std::function<RowFile(int row)>;

// The share of the walk done, 0-100, told on the walk's own thread each time it grows.
using QuickFindProgressFn = std::function<void(int percent)>;

// Walks the rows of `pane` from `start`; `rowFile` gives a row's file (asked on this thread for
// every row of the walk before it begins; the rows are then searched on several threads). Nothing when
// no row matches up to the end (or the start, backwards) or `cancel` was set.
std::optional<QuickFindHit> QuickFindRows(const ListPane& pane, const RowFileFn& rowFile,
                                          const SearchMatcher& matcher, int start, bool backwards,
                                          const SearchRequest& files,
                                          const std::atomic<bool>* cancel = nullptr,
                                          const QuickFindProgressFn& progress = {});

// The main window's note on a quick-find hit: in the file ("Fromの中", "To:の中", "Cc:の中", the
// line and byte), in a group list's members, or the list cell with its column's title.
std::string QuickFindNote(const SearchHit& hit, const std::string& columnTitle);

// The main window's note on a hit of the search window: "本文中の%d行目に存在します" for a body
// line, "%s に存在します" for a field or a column (its title).
std::string SearchHitNote(const SearchHit& hit, const std::string& columnTitle);

// The file kind of a list's rows.
SearchFileKind SearchFileKindOf(int listId);

} // namespace store
