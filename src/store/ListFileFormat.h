#pragma once
// The list-file line: one row a line, each cell followed by a tab, CR-LF at the end, CP932.
// Lists with icons begin with "F" (the row is selected) or a blank and the row's image number,
// then columns 1 to N; the junk-sender list has the texts of columns 0 and 1. A row with texts that
// CP932 cannot hold has one more cell with them in UTF-8 (store/Utf8TextsCell.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListPane.h"

namespace store {

// Bytes of CP932 a cell keeps at most.
inline constexpr std::size_t kListFileCellBytes = 259;

// The last column a pane's list file holds (N): the last hidden column that the columns of the
// list's catalogue table end with (the "Flag" column of the received-mail lists, the file column
// of the item lists), 1 for the junk-sender list; -1 for a list without a list file.
int ListFileLastColumn(const ListPane& pane);

// True when the first cell of the pane's lines is "F"/blank and the row's image.
bool ListFileHasIconCell(int listId);

// A cell as the file keeps it: tab, CR and LF become blanks, the text becomes CP932 (a character
// it cannot hold becomes "?") and is cut to 259 bytes without splitting a double-byte character.
std::string EncodeListFileCell(std::string_view utf8);

// Row `row` of the pane as one line of its list file, CR-LF included. The first cell is "F" when
// `selected`, else a blank, then the image. Cells that CP932 cannot hold are added once more, in
// UTF-8 cut alike, in a cell after the last column.
std::string FormatListFileLine(const ListPane& pane, int row, bool selected);

// The same line for a row the pane does not hold (a row a filter set aside).
std::string FormatListFileRow(const ListPane& pane, const ListRow& row, bool selected);
// The same line appended to `out`, so a whole file's lines are written into one text.
void AppendListFileRow(std::string& out, const ListPane& pane, const ListRow& row, bool selected);

// The same line as the merging writer writes it: never selected.
std::string FormatListRow(const ListPane& pane, int row);

// Takes the next line of a list file's bytes from `pos` on: the whole line however long, without
// its LF and a CR before it. False at the end of the bytes.
bool NextListFileLine(std::string_view bytes, std::size_t& pos, std::string_view& line);

// Appends the cells of one line (without its line end) to `row` as UTF-8: the texts before each
// tab; what follows the last tab is no cell.
void SplitListFileLine(std::string_view line, ListRow& row);

// Cell `index` of one line as its bytes when they are the cell's text as it is: plain ASCII without
// a "?" (which may stand for a character the row's UTF-8 cell holds). Nothing when the line has no
// such cell or the cell needs SplitListFileLine's decoding.
std::optional<std::string_view> PlainListFileCell(std::string_view line, int index);

} // namespace store
