/*
 * Orders the rows of a list pane by one column. SortKindOf picks how a column's cells compare from
 * the pane's table and column item, and RowKeyMaker turns a row into a RowSortKey of a number and
 * a lowered text. SortRows and SortRowsOf build every key once and stable-sort an index order, and
 * do nothing when the rows are already in order. CompareRows compares two rows, and
 * FindSortedInsertPos binary-searches where a new row goes under the pane's current sort column
 * and direction.
 */
#include "store/RowCompare.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "common/MailDate.h"
#include "common/TextUtil.h"

namespace store {

namespace {

// Maps the column's mail datum to a sort kind: dates, subject and size have their own kinds, and
// anything else sorts as text.
SortKind MailKind(const ColumnLayout& columns, int column) {
    switch (MailDatumAt(columns, column)) {
    case MailDatum::kSentDate:
    case MailDatum::kDeletedDate:
    case MailDatum::kReceivedDate:
        return SortKind::kDate;
    case MailDatum::kSubject:
        return SortKind::kSubject;
    case MailDatum::kSize:
        return SortKind::kNumber;
    case MailDatum::kState:
        // The trash's item kind column sorts by number; the received lists' by icon (column 0).
        return columns.table == common::kTrashTable ? SortKind::kNumber : SortKind::kText;
    default:
        return SortKind::kText;
    }
}

SortKind DraftsKind(int item) {
    switch (item) {
    case drafts::kKind:
        return SortKind::kIcon;
    case drafts::kSavedDate:
        return SortKind::kDate;
    case drafts::kSize:
        return SortKind::kNumber;
    default:
        return SortKind::kText;
    }
}

// The column whose date orders rows of equal subjects: the sent date in the received lists
// (while shown), the deleted date in the trash lists (while shown).
int SubjectDateColumn(const ColumnLayout& columns) {
    if (columns.table == common::kTrashTable)
        return MailColumnOf(columns, MailDatum::kDeletedDate);
    return MailColumnOf(columns, MailDatum::kSentDate);
}

// A missing cell reads as empty.
std::string_view CellOf(const ListRow& row, int column) {
    return row.Cell(column);
}

// Leading blanks, an optional sign and digits; 0 without digits. Saturates instead of overflowing.
long long DecimalValue(std::string_view text) {
    // The sign is read only right after the blanks: "  -42x" gives -42, "abc" gives 0, and once
    // the value reaches 10^18 it stays there.
    size_t pos = common::SkipSpaces(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    constexpr long long kLimit = 1'000'000'000'000'000'000LL;
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = value >= kLimit ? kLimit : value * 10 + (text[pos] - '0');
    return negative ? -value : value;
}

// Ascending order of keys, or the reverse; rows with equal keys compare equal either way.
struct KeyLess {
    const std::vector<RowSortKey>& keys;
    bool ascending;
    // Compares row indices through their keys, so sorting moves only indices and the rows stay put
    // until they are reordered.
    bool operator()(int a, int b) const {
        const RowSortKey& ka = keys[static_cast<size_t>(a)];
        const RowSortKey& kb = keys[static_cast<size_t>(b)];
        return ascending ? ka < kb : kb < ka;
    }
};

} // namespace

SortKind SortKindOf(const ListPane& pane, int column) {
    const ColumnLayout& columns = pane.columns;
    // A column outside the layout sorts as text.
    if (column < 0 || column >= columns.Count())
        return SortKind::kText;
    const int item = columns.ItemAt(column);
    switch (columns.table) {
    case common::kReceivedListTable:
    case common::kTrashTable:
        // Column 0 of the received and trash lists sorts by the row's icon image.
        return column == 0 ? SortKind::kIcon : MailKind(columns, column);
    case common::kDraftsTable:
        return DraftsKind(item);
    default:
        return SortKind::kText;
    }
}

RowKeyMaker::RowKeyMaker(const ListPane& pane, int column)
    : m_kind(SortKindOf(pane, column)), m_column(column) {
    // Only subject sorting looks up a second, date column.
    if (m_kind == SortKind::kSubject)
        m_dateColumn = SubjectDateColumn(pane.columns);
}

RowSortKey RowKeyMaker::KeyOf(const ListRow& row) const {
    RowSortKey key;
    const std::string_view cell = CellOf(row, m_column);
    switch (m_kind) {
    case SortKind::kIcon:
        key.number = row.image;
        break;
    case SortKind::kDate:
        key.number = common::ListDateToMinutes(cell);
        break;
    case SortKind::kNumber:
        key.number = DecimalValue(cell);
        break;
    case SortKind::kSubject:
        // The subject key drops leading blanks and reply and forward prefixes and lowers the case;
        // the date column's minutes, when that column is shown, go into the number as well.
        key.text = common::LowerCaseDbcs(SkipReplyPrefixes(cell));
        if (m_dateColumn >= 0)
            key.number = common::ListDateToMinutes(CellOf(row, m_dateColumn));
        break;
    case SortKind::kText:
        key.text = common::LowerCaseDbcs(SkipLeadingQuote(cell));
        break;
    }
    return key;
}

std::string_view SkipReplyPrefixes(std::string_view subject) {
    for (;;) {
        // Loops until no blank or prefix is left, so " Re: FWD: re:x" gives "x".
        if (!subject.empty() && subject.front() == ' ')
            subject.remove_prefix(1);
        else if (size_t n = common::MatchPrefixNoCase(subject, "FWD:"))
            subject.remove_prefix(n);
        else if (size_t m = common::MatchPrefixNoCase(subject, "RE:"))
            subject.remove_prefix(m);
        else
            return subject;
    }
}

std::string_view SkipLeadingQuote(std::string_view text) {
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    return text;
}

int CompareRows(const ListPane& pane, int rowA, int rowB) {
    const RowKeyMaker maker(pane, pane.sortColumn());
    const RowSortKey a = maker.KeyOf(pane.rows.Row(rowA));
    const RowSortKey b = maker.KeyOf(pane.rows.Row(rowB));
    // Returns 1 or 0 rather than a three-way result, from keys built afresh for the pane's current
    // sort column and direction.
    if (pane.sortAscending())
        return a > b ? 1 : 0;
    return a <= b ? 1 : 0;
}

namespace {

// The order of `count` rows that `rowAt` gives; empty when they are in it already.
template <typename RowAt>
std::vector<int> OrderOf(const ListPane& pane, int count, RowAt rowAt, int column, bool ascending) {
    const RowKeyMaker maker(pane, column);
    std::vector<RowSortKey> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(maker.KeyOf(rowAt(i)));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // A list read back from its file is mostly in order already: nothing moves then.
    if (std::is_sorted(order.begin(), order.end(), KeyLess{keys, ascending}))
        return {};
    // stable_sort keeps rows with equal keys in their current relative order, in either direction.
    std::stable_sort(order.begin(), order.end(), KeyLess{keys, ascending});
    return order;
}

} // namespace

void SortRows(ListPane& pane, int column, bool ascending) {
    const std::vector<int> order = OrderOf(
        pane, pane.rows.Count(), [&pane](int i) -> const ListRow& { return pane.rows.Row(i); }, column,
        ascending);
    // The pane's rows are moved only once, by Reorder with the finished index order.
    if (!order.empty())
        pane.rows.Reorder(order);
}

void SortRowsOf(const ListPane& pane, std::vector<ListRow>& rows, int column, bool ascending) {
    const std::vector<int> order = OrderOf(
        pane, static_cast<int>(rows.size()),
        [&rows](int i) -> const ListRow& { return rows[static_cast<size_t>(i)]; }, column, ascending);
    if (order.empty())
        return;
    // Rows are moved into a new vector in the computed order, so each row is moved once.
    std::vector<ListRow> sorted;
    sorted.reserve(rows.size());
    for (int old : order)
        sorted.push_back(std::move(rows[static_cast<size_t>(old)]));
    rows = std::move(sorted);
}

int FindSortedInsertPos(const ListPane& pane, const ListRow& row, int* keysMade) {
    const RowKeyMaker maker(pane, pane.sortColumn());
    const RowSortKey key = maker.KeyOf(row);
    const bool ascending = pane.sortAscending();
    // Rows before the place: ascending those with a key not greater than the new one,
    // descending those with a greater key.
    auto before = [&](int i) {
        // keysMade, when given, counts the keys built for existing rows during the search.
        if (keysMade)
            ++*keysMade;
        const RowSortKey other = maker.KeyOf(pane.rows.Row(i));
        return ascending ? other <= key : other > key;
    };
    int first = 0;
    int count = pane.rows.Count();
    // A binary search for the first row that does not come before the new one: ascending keys 1,
    // 3, 3, 5 with a new key 3 give 3, after both 3s.
    while (count > 0) {
        const int half = count / 2;
        if (before(first + half)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

} // namespace store
