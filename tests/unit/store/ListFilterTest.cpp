#include "store/ListFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/ListIds.h"
#include "unit/store/ListFileFixture.h"

namespace {

using common::ListDateParts;

// A list-form date ("hh:mm mm/dd/yyyy").
std::string Date(int year, int month, int day, int hour = 0, int minute = 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d %02d/%02d/%04d", hour, minute, month, day, year);
    return text;
}

ListDateParts Now(int year, int month, int day, int hour, int minute = 0) {
    return {year, month, day, hour, minute};
}

class ListFilterTest : public listfiletest::ListFileTest {
protected:
    // A row of `pane` with a date, a flags word and a file name in their columns.
    static void AddMail(store::ListPane& pane, const std::string& date, const std::string& flags = "0") {
        std::vector<std::string> cells(static_cast<size_t>(pane.columns.Count()));
        cells[static_cast<size_t>(store::FilterDateColumn(pane))] = date;
        cells[static_cast<size_t>(pane.columns.flagColumn)] = flags;
        cells[static_cast<size_t>(pane.columns.fileColumn)] =
            "m" + std::to_string(pane.rows.Count()) + "_00000000.eml";
        pane.rows.Append(store::ListRow{std::move(cells), 0});
    }
};

struct DateCase {
    const char* name;
    int kind;
    ListDateParts now;
    std::vector<std::string> dates; // the rows, in order
    std::vector<int> kept;
};

TEST_F(ListFilterTest, DateFiltersOnTheMinuteScale) {
    const DateCase cases[] = {
        {"today keeps the whole day and nothing after it",
         store::kFilterToday,
         Now(2025, 3, 2, 12),
         {Date(2025, 3, 2, 0, 0), Date(2025, 3, 2, 23, 59), Date(2025, 3, 1, 23, 59), Date(2025, 3, 3),
          Date(2024, 3, 2)},
         {0, 1}},
        // 2 March 2025 is a Sunday: this week is today only.
        {"this week on a Sunday is today",
         store::kFilterThisWeek,
         Now(2025, 3, 2, 12),
         {Date(2025, 3, 2, 0, 0), Date(2025, 3, 1, 23, 59), Date(2025, 3, 5)},
         {0, 2}},
        {"this week on a Saturday is seven calendar days",
         store::kFilterThisWeek,
         Now(2025, 3, 8, 18),
         {Date(2025, 3, 2, 0, 0), Date(2025, 3, 1, 23, 59), Date(2025, 3, 8, 17)},
         {0, 2}},
        {"this week reaches back over a month end",
         store::kFilterThisWeek,
         Now(2025, 4, 1, 9),
         {Date(2025, 3, 30, 0, 0), Date(2025, 3, 29, 23, 59)},
         {0}},
        {"this week reaches back over a year end",
         store::kFilterThisWeek,
         Now(2026, 1, 1, 9),
         {Date(2025, 12, 28, 0, 0), Date(2025, 12, 27, 23, 59)},
         {0}},
        {"within a week keeps 10080 minutes, not 10081",
         store::kFilterWithinWeek,
         Now(2025, 3, 20, 12),
         {Date(2025, 3, 13, 12, 0), Date(2025, 3, 13, 11, 59), Date(2025, 3, 21)},
         {0, 2}},
        // 31-day months: seven scale days before 2 March noon is 26 February noon.
        {"within a week across a short February",
         store::kFilterWithinWeek,
         Now(2025, 3, 2, 12),
         {Date(2025, 2, 26, 12, 0), Date(2025, 2, 26, 11, 59), Date(2025, 2, 24, 12, 0)},
         {0}},
        {"this month from the 1st",
         store::kFilterThisMonth,
         Now(2025, 3, 15, 12),
         {Date(2025, 3, 1, 0, 0), Date(2025, 2, 28, 23, 59), Date(2024, 3, 10)},
         {0}},
        // February 2025 has 28 days: 28 x 1440 minutes before 15 March noon is 18 February noon.
        {"within a month after a February of 28 days",
         store::kFilterWithinMonth,
         Now(2025, 3, 15, 12),
         {Date(2025, 2, 18, 12, 0), Date(2025, 2, 18, 11, 59), Date(2025, 3, 1)},
         {0, 2}},
        {"within a month after a leap February",
         store::kFilterWithinMonth,
         Now(2024, 3, 15, 12),
         {Date(2024, 2, 17, 12, 0), Date(2024, 2, 17, 11, 59)},
         {0}},
        {"within a month in January counts December",
         store::kFilterWithinMonth,
         Now(2025, 1, 10, 12),
         {Date(2024, 12, 10, 12, 0), Date(2024, 12, 10, 11, 59)},
         {0}},
        {"rows without a readable date go",
         store::kFilterWithinMonth,
         Now(2025, 3, 15, 12),
         {"", "garbage", "12:00 13/01/2025", Date(2000, 3, 10), Date(2025, 3, 10)},
         {4}},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        store::ListPane& pane = Pane(21000);
        pane.rows.Clear();
        for (const std::string& date : c.dates)
            AddMail(pane, date);
        EXPECT_EQ(store::FilterKeptRows(pane, c.kind, c.now), c.kept);
    }
}

TEST_F(ListFilterTest, UnreadOnlyLooksAtTheReadBitAlone) {
    store::ListPane& pane = Pane(21000);
    for (const char* flags : {"0", "1", "3", "2", "", "-2147483647"})
        AddMail(pane, "", flags);
    EXPECT_EQ(store::FilterKeptRows(pane, store::kFilterUnread, Now(2025, 3, 2, 12)),
              (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(store::FilterKeptRows(pane, store::kFilterNone, Now(2025, 3, 2, 12)).size(), 6u);
}

TEST_F(ListFilterTest, TheJunkListFiltersByTheDateItsMailsArrived) {
    store::ListPane& junk = Pane(store::kJunkListId);
    // By default the junk list shows when a mail came into the junk folder.
    EXPECT_EQ(store::FilterDateColumn(junk),
              store::MailColumnOf(junk.columns, store::MailDatum::kDeletedDate));
    AddMail(junk, Date(2025, 3, 2, 8));
    AddMail(junk, Date(2025, 2, 2, 8));
    EXPECT_EQ(store::FilterKeptRows(junk, store::kFilterToday, Now(2025, 3, 2, 12)), (std::vector<int>{0}));
    // The received date, once shown, is the one.
    m_catalogue.Entry(common::kTrashTable, store::trash::kReceivedDate).show = 1;
    store::ListPane shown;
    shown.InitForList(store::kJunkListId, m_catalogue);
    EXPECT_EQ(store::FilterDateColumn(shown),
              store::MailColumnOf(shown.columns, store::MailDatum::kReceivedDate));
    EXPECT_EQ(store::FilterDateColumn(Pane(store::kTrashListId)), -1);
}

TEST_F(ListFilterTest, AListWithoutItsDateColumnHasNoDateFilter) {
    m_catalogue.Entry(common::kReceivedListTable, store::received::kSentDate).show = 0;
    store::ListPane pane;
    pane.InitForList(21000, m_catalogue);
    EXPECT_EQ(store::FilterDateColumn(pane), -1);
}

TEST_F(ListFilterTest, ANewFilterNarrowsOrStartsFromTheFullList) {
    using store::FilterStart;
    struct Case {
        int current, next;
        FilterStart start;
    };
    const Case cases[] = {
        {0, 1, FilterStart::kFullList},    {0, 4, FilterStart::kFullList},
        {5, 2, FilterStart::kShownRows},   {3, 3, FilterStart::kShownRows},
        {1, 1, FilterStart::kShownRows},   {2, 5, FilterStart::kClearedList},
        {4, 1, FilterStart::kClearedList}, {1, 2, FilterStart::kClearedList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.next));
        EXPECT_EQ(store::FilterStartOf(c.current, c.next), c.start);
    }
}

TEST(ListFilterCaption, EachKindHasItsCaption) {
    EXPECT_EQ(store::ListFilterCaption(store::kFilterUnread), "未読メールのみ表示するリストです");
    EXPECT_EQ(store::ListFilterCaption(store::kFilterThisWeek),
              "今週（日曜日から）送信されたメールのみ表示するリストです");
    EXPECT_EQ(store::ListFilterCaption(store::kFilterWithinMonth),
              "１か月以内に送信されたメールのみ表示するリストです");
    EXPECT_TRUE(store::ListFilterCaption(store::kFilterNone).empty());
    EXPECT_TRUE(store::ListFilterCaption(7).empty());
}

} // namespace
