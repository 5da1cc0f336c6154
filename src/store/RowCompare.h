#pragma once
// The order of a list pane's rows: what each column sorts by (icon, list date, number, subject
// or text, by list and catalogue entry), one key per row computed once, the comparison of two
// rows, the sort of a whole pane and the place a new row takes in the current order. The sort,
// the comparison and the insert place all use the same keys, so they never disagree.

#include <compare>
#include <string>
#include <string_view>

#include "store/ListPane.h"

namespace store {

// What a column's rows are compared by.
enum class SortKind {
    kIcon,    // the row's icon index
    kDate,    // the list date ("hh:mm mm/dd/yyyy") in minutes
    kNumber,  // the text as a decimal integer
    kSubject, // the subject without reply prefixes, ignoring ASCII case; then the row's date
    kText,    // the text without one leading double quote, ignoring ASCII case
};

// How column `column` of `pane` sorts: column 0 of the received and trash tables by icon, the
// dates, sizes and subjects of the mail lists, the kind, saved date and size of the drafts
// table; every other column (and a column that does not exist) as text.
SortKind SortKindOf(const ListPane& pane, int column);

// The key of one row for one column. Keys order as the column sorts ascending; equal keys mean
// rows that the column cannot tell apart.
struct RowSortKey {
    std::string text;     // subject or text kinds; empty for the others
    long long number = 0; // icon, minutes or number; a subject's date
    auto operator<=>(const RowSortKey&) const = default;
};

// Makes the keys of rows for one column of a pane.
class RowKeyMaker {
public:
    RowKeyMaker(const ListPane& pane, int column);
    RowSortKey KeyOf(const ListRow& row) const;
    SortKind kind() const { return m_kind; }

private:
    SortKind m_kind;
    int m_column;
    int m_dateColumn = -1; // a subject's tie-break date; -1: none
};

// The subject after every leading blank, "RE:" and "FWD:" (any ASCII case).
std::string_view SkipReplyPrefixes(std::string_view subject);
// The text without one leading double quote.
std::string_view SkipLeadingQuote(std::string_view text);

// 1 when row `rowA` sorts after row `rowB` in the pane's sort column and direction, else 0:
// ascending 1 when a's key is greater, descending 1 when it is equal or smaller.
int CompareRows(const ListPane& pane, int rowA, int rowB);

// Puts the rows into the order of `column` (ascending or descending); rows with equal keys keep
// their order. The sort state of the pane is not changed. Rows already in that order are left
// as they are, without a reorder for the observer.
void SortRows(ListPane& pane, int column, bool ascending);
// The same for rows that are in no pane yet, sorted as `pane`'s columns sort them.
void SortRowsOf(const ListPane& pane, std::vector<ListRow>& rows, int column, bool ascending);

// Where a new row belongs in the pane's current sort order: ascending after the rows whose key
// is equal, descending before the first row whose key is equal or smaller. Binary search, so the
// rows are taken to be in that order. `keysMade`, when given, counts the row keys computed.
int FindSortedInsertPos(const ListPane& pane, const ListRow& row, int* keysMade = nullptr);

} // namespace store
