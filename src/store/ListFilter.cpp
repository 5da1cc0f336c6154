#include "store/ListFilter.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "common/MailItem.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"

namespace store {

namespace {

constexpr long long kMinutesPerDay = 24 * 60;
constexpr long long kWeekMinutes = 7 * kMinutesPerDay; // 10080

// The flags word of a row, as the hidden "Flag" column keeps it in decimal; 0 when missing.
uint32_t ReadRowFlags(std::string_view text) {
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<uint32_t>(value);
}

// The most recent Sunday on or before today, in the real calendar.
common::ListDateParts LatestSunday(common::ListDateParts today) {
    today.day -= common::DayOfWeek(today.year, today.month, today.day);
    if (today.day < 1) {
        if (--today.month < 1) {
            today.month = 12;
            --today.year;
        }
        today.day += common::DaysInMonth(today.year, today.month);
    }
    return today;
}

// The oldest minute a date kind keeps: rows dated before it go (and for today, rows after the
// day too).
long long PeriodStart(int kind, const common::ListDateParts& now) {
    common::ListDateParts dayStart = now;
    dayStart.hour = 0;
    dayStart.minute = 0;
    switch (kind) {
    case kFilterToday:
        return common::ListDateMinutes(dayStart);
    case kFilterThisWeek:
        return common::ListDateMinutes(LatestSunday(dayStart));
    case kFilterWithinWeek:
        return common::ListDateMinutes(now) - kWeekMinutes;
    case kFilterThisMonth:
        dayStart.day = 1;
        return common::ListDateMinutes(dayStart);
    case kFilterWithinMonth: {
        // The previous month of January is December, counted in the current year (31 days either way).
        const int previous = now.month == 1 ? 12 : now.month - 1;
        return common::ListDateMinutes(now) - common::DaysInMonth(now.year, previous) * kMinutesPerDay;
    }
    default:
        return 0;
    }
}

} // namespace

bool IsDateFilter(int kind) {
    return kind >= kFilterToday && kind <= kLastFilterKind;
}

std::string_view ListFilterCaption(int kind) {
    switch (kind) {
    case kFilterUnread:
        return "未読メールのみ表示するリストです";
    case kFilterToday:
        return "本日送信されたメールのみ表示するリストです";
    case kFilterThisWeek:
        return "今週（日曜日から）送信されたメールのみ表示するリストです";
    case kFilterWithinWeek:
        return "1週間以内に送信されたメールのみ表示するリストです";
    case kFilterThisMonth:
        return "今月（１日から）送信されたメールのみ表示するリストです";
    case kFilterWithinMonth:
        return "１か月以内に送信されたメールのみ表示するリストです";
    default:
        return {};
    }
}

bool IsFilterableList(int listId) {
    return IsFolderOrJunkListId(listId);
}

int FilterDateColumn(const ListPane& pane) {
    if (pane.listId == kJunkListId) {
        // Junk has no sent date; its mails are dated by their arrival: the received date, or the
        // date they came into the junk folder when that is the date the list shows.
        const int received = MailColumnOf(pane.columns, MailDatum::kReceivedDate);
        return received >= 0 ? received : MailColumnOf(pane.columns, MailDatum::kDeletedDate);
    }
    if (IsFolderListId(pane.listId))
        return MailColumnOf(pane.columns, MailDatum::kSentDate);
    return -1;
}

FilterStart FilterStartOf(int current, int next) {
    if (current == kFilterNone)
        return FilterStart::kFullList;
    if (next == current || (next != kFilterUnread && IsDateFilter(current) && next < current))
        return FilterStart::kShownRows;
    return FilterStart::kClearedList;
}

FilterRowTest::FilterRowTest(const ListPane& pane, int kind, const common::ListDateParts& now)
    : m_kind(kind), m_flagColumn(pane.columns.flagColumn), m_dateColumn(FilterDateColumn(pane)),
      m_byDate(IsDateFilter(kind) && m_dateColumn >= 0), m_unreadOnly(kind == kFilterUnread),
      m_start(PeriodStart(kind, now)) {}

bool FilterRowTest::Keeps(std::string_view flags, std::string_view date) const {
    if (m_unreadOnly && (ReadRowFlags(flags) & common::kMailFlagRead))
        return false;
    if (m_byDate) {
        const std::optional<common::ListDateParts> parts = common::ReadListDateParts(date);
        if (!parts)
            return false;
        const long long minutes = common::ListDateMinutes(*parts);
        if (minutes < m_start || (m_kind == kFilterToday && minutes >= m_start + kMinutesPerDay))
            return false;
    }
    return true;
}

std::vector<int> FilterKeptRows(const ListPane& pane, int kind, const common::ListDateParts& now) {
    const int count = pane.rows.Count();
    std::vector<int> kept;
    kept.reserve(static_cast<size_t>(count));
    const FilterRowTest test(pane, kind, now);
    for (int row = 0; row < count; ++row) {
        const std::string_view flags = test.flagColumn() >= 0
                                           ? std::string_view(pane.rows.Cell(row, test.flagColumn()))
                                           : std::string_view();
        const std::string_view date = test.dateColumn() >= 0
                                          ? std::string_view(pane.rows.Cell(row, test.dateColumn()))
                                          : std::string_view();
        if (test.Keeps(flags, date))
            kept.push_back(row);
    }
    return kept;
}

} // namespace store
