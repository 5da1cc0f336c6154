#pragma once
// The texts of a row of a CP932 file (a list file, a group list) that CP932 cannot hold: emoji,
// accented Latin, Hangul ... They ride in one more cell after the row's last cell, which readers
// that do not know it drop: "UTF-8", then for each such cell a blank, its number, ":" and its
// UTF-8 bytes with "%" and every byte outside 0x21-0x7E written "%XX". The row's own cells keep
// their CP932 form ("?" for what CP932 lacks), so the file stays CP932 and a row that CP932 holds
// is written as it always was.

#include <string>
#include <string_view>

#include "store/ListRow.h"

namespace store {

// Adds the UTF-8 text of cell `column` to the extra cell (started when empty).
void AddUtf8TextEntry(std::string& extraCell, int column, std::string_view utf8);

// Puts the texts of the extra cell at `row.Cell(last + 1)` (when there is one) into cells
// `first`..`last`; an entry for another column, or one that does not decode, is left out and its
// cell keeps its CP932 text. The extra cell itself stays for the caller to drop.
void RestoreUtf8Texts(ListRow& row, int first, int last);

} // namespace store
