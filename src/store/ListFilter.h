#pragma once
// The filters that narrow a mail folder or the junk list to its unread mails or to the mails sent
// within a period: which rows a filter keeps, what the list's caption says, and whether a new
// filter narrows the rows shown or starts again from the full list.

#include <string_view>
#include <vector>

#include "common/MailDate.h"
#include "store/ListPane.h"

namespace store {

// The filter kinds, kept as the folder's "ViewMode". Among the date kinds a larger number is the
// wider period.
enum ListFilterKind {
    kFilterNone = 0,
    kFilterUnread = 1,
    kFilterToday = 2,
    kFilterThisWeek = 3,    // from the start of the latest Sunday (today on a Sunday)
    kFilterWithinWeek = 4,  // the last 10080 minutes
    kFilterThisMonth = 5,   // from the start of the 1st
    kFilterWithinMonth = 6, // the last (days of the previous month) x 1440 minutes
};
inline constexpr int kLastFilterKind = kFilterWithinMonth;

inline constexpr const char* kFilteringText = "フィルタリング中...";

bool IsDateFilter(int kind);

// The text of the list's caption line while a filter is on; empty for 0 and unknown kinds.
std::string_view ListFilterCaption(int kind);

// True for the lists a filter works on: the mail folders and the junk list.
bool IsFilterableList(int listId);

// The column the date filters read: the sent date of a folder; the received date of the junk
// list, or while that is hidden the date the mail came into the junk folder. -1 when the list
// shows no such column (it then offers no date filters).
int FilterDateColumn(const ListPane& pane);

// What applying `next` over the filter `current` starts from.
enum class FilterStart {
    kFullList,    // no filter is on: the rows shown are the full list
    kShownRows,   // the same kind, or a narrower date kind: the rows shown are filtered further
    kClearedList, // unread only, or a wider date kind: the full list comes back first
};
FilterStart FilterStartOf(int current, int next);

// One filter kind's test of a row by the texts of its flags and date cells at the local time
// `now`, as FilterKeptRows applies it to every row.
class FilterRowTest {
public:
    FilterRowTest(const ListPane& pane, int kind, const common::ListDateParts& now);
    // The columns whose cells the test reads; -1 for one it does not read.
    int flagColumn() const { return m_unreadOnly ? m_flagColumn : -1; }
    int dateColumn() const { return m_byDate ? m_dateColumn : -1; }
    bool Keeps(std::string_view flags, std::string_view date) const;

private:
    int m_kind;
    int m_flagColumn;
    int m_dateColumn;
    bool m_byDate;
    bool m_unreadOnly;
    long long m_start;
};

// The rows a filter keeps of a folder's or the junk list's rows at the local time `now`, as
// ascending row indices. Unread only keeps the rows without the read bit in their flags; a date
// kind keeps the rows whose date in the date column is readable and within the period, and
// keeps every row when the list has no date column. Dates compare on the list's minute scale,
// where every month has 31 days. Kind 0 and unknown kinds keep every row.
std::vector<int> FilterKeptRows(const ListPane& pane, int kind, const common::ListDateParts& now);

} // namespace store
