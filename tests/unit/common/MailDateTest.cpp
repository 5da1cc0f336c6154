/*
 * Tests the mail date helpers. ParseMailDate reads a Date header value into the list form HH:MM
 * MM/DD/YYYY in UTC+9. Other helpers convert between the list, stored, minute and Japanese forms.
 * FormatRfc822Date and GetTimeZoneText write the outgoing date in the local zone. Several tests
 * compare with Python's email.utils run as a child process, and tests that depend on the local
 * zone set TZ through ScopedTimeZone, which changes state for the whole process while it lives.
 */
#include "common/MailDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "support/Process.h"

using namespace common;

namespace {

// A year far ahead, so that the clamp of future years does not touch a case.
constexpr int kFarYear = 9999;

// Sets TZ for the life of the object and restores the old value after.
class ScopedTimeZone {
public:
    // Records whether TZ was set at all, so the destructor can unset it rather than set an empty
    // value. tzset makes the C library read the new TZ before any local-time call.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_hadOld = true;
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_hadOld)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Copying is deleted so that two objects never both restore the same old value.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// Runs /usr/bin/python3 with a script and arguments (no shell) and answers its output lines.
std::vector<std::string> RunPython(const std::string& script, const std::vector<std::string>& arguments,
                                   const std::map<std::string, std::string>& env = {}) {
    // The script follows -c and the arguments land in sys.argv[1:], so values with blanks or
    // parentheses need no quoting.
    std::vector<std::string> args = {"/usr/bin/python3", "-c", script};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const testsupport::ProcessRun python = testsupport::RunProcess(args, {.env = env});
    // EXPECT and not ASSERT, because gtest's ASSERT needs a function returning void. Callers
    // assert the line count instead.
    EXPECT_EQ(python.exitCode, 0) << python.err;
    return testsupport::Lines(python.out);
}

struct DateRow {
    const char* name;
    std::string value;
    std::string expected;
};

} // namespace

// The behaviours of the list form: where the value starts, the numeric form, unreadable values,
// the day and year rules, the zones that give no shift.
TEST(MailDateTest, ParseMailDateRules) {
    // Worked example: west_of_utc_next_day is 20:00 at -0500, which is 01:00 UTC on Jan 6 and
    // 10:00 in UTC+9. A zone giving no shift (unknown name, -0000, a letter, missing or too short)
    // reads the time as already in UTC+9. Two-digit years below 50 land in 2000 and up, 50 and
    // over in 1900 and up, and a three-digit year adds 1900. A missing year or time gives an empty
    // string; an unreadable month returns the value unchanged.
    const std::vector<DateRow> rows = {
        {"japan_time_unchanged", "Mon, 5 Jan 2009 10:20:30 +0900", "10:20 01/05/2009"},
        {"west_of_utc_next_day", "Mon, 5 Jan 2009 20:00:00 -0500", "10:00 01/06/2009"},
        {"utc_plus_nine", "Sun, 1 Mar 2009 01:00:00 +0000", "10:00 03/01/2009"},
        {"east_of_japan_previous_day", "Sun, 1 Mar 2009 00:30:00 +1000", "23:30 02/28/2009"},
        {"numeric_form", "2009-01-05 10:20:30", "10:20 01/05/2009"},
        {"two_digit_year", "Mon, 5 Jan 09 10:20:30 +0900", "10:20 01/05/2009"},
        {"two_digit_year_49", "5 Jan 49 10:20 +0900", "10:20 01/05/2049"},
        {"two_digit_year_50", "5 Jan 50 10:20 +0900", "10:20 01/05/1950"},
        {"one_digit_year", "5 Jan 9 10:20 +0900", "10:20 01/05/2009"},
        {"three_digit_year", "5 Jan 109 10:20 +0900", "10:20 01/05/2009"},
        {"day_zero_is_one", "Thu, 0 Jan 2009 10:20 +0900", "10:20 01/01/2009"},
        {"day_past_month_end_is_last_day", "31 Apr 2009 23:00 +0000", "08:00 05/01/2009"},
        {"jly_is_july", "Sun, 5 Jly 2009 10:20 +0900", "10:20 07/05/2009"},
        {"month_any_case", "5 JAN 2009 10:20 +0900", "10:20 01/05/2009"},
        {"month_number", "5 3 2009 10:20 +0900", "10:20 03/05/2009"},
        {"negative_zero_zone_no_shift", "Mon, 5 Jan 2009 10:20:30 -0000", "10:20 01/05/2009"},
        {"unknown_zone_no_shift", "Mon, 5 Jan 2009 10:20:30 JST", "10:20 01/05/2009"},
        {"military_letter_no_shift", "Mon, 5 Jan 2009 10:20:30 A", "10:20 01/05/2009"},
        {"missing_zone_no_shift", "Mon, 5 Jan 2009 10:20:30", "10:20 01/05/2009"},
        {"short_zone_no_shift", "Mon, 5 Jan 2009 10:20:30 +900", "10:20 01/05/2009"},
        {"utc_name", "Mon, 5 Jan 2009 10:20:30 UTC", "19:20 01/05/2009"},
        {"zone_name_any_case", "Mon, 5 Jan 2009 10:20:30 gmt", "19:20 01/05/2009"},
        {"hour_past_23_rolls_over", "Mon, 5 Jan 2009 25:00 +0900", "01:00 01/06/2009"},
        {"tab_as_blank", "Mon,\t5\tJan\t2009\t10:20\t+0900", "10:20 01/05/2009"},
        {"unknown_month_unchanged", "Mon, 5 Foo 2009 10:20:30 +0900", "Mon, 5 Foo 2009 10:20:30 +0900"},
        {"month_13_unchanged", "5 13 2009 10:20 +0900", "5 13 2009 10:20 +0900"},
        {"no_month_unchanged", "Mon, 5", "Mon, 5"},
        {"empty_unchanged", "", ""},
        {"no_year_empty", "Mon, 5 Jan", ""},
        {"no_year_trailing_blank_empty", "Mon, 5 Jan   ", ""},
        {"no_time_empty", "Mon, 5 Jan 2009", ""},
        {"no_time_trailing_blank_empty", "Mon, 5 Jan 2009 ", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseMailDate(row.value, kFarYear), row.expected);
    }
}

// Feb 29 of 2024 is a real day and a Gregorian leap day; 2100 has no Feb 29, and such a day is
// taken as the month's last day, as any day past a month's end is, rather than spilling into
// March or losing the whole date.
TEST(MailDateTest, LeapDays) {
    EXPECT_EQ(ParseMailDate("Thu, 29 Feb 2024 10:00:00 +0900", kFarYear), "10:00 02/29/2024");
    // 20:00 UTC on Feb 28 is 05:00 the next day in UTC+9, which in 2024 is the leap day.
    EXPECT_EQ(ParseMailDate("Thu, 28 Feb 2024 20:00:00 +0000", kFarYear), "05:00 02/29/2024");
    EXPECT_EQ(ParseMailDate("Mon, 29 Feb 2100 10:00:00 +0900", kFarYear), "10:00 02/28/2100");
    // Feb 29 2100 is first read as Feb 28, so 20:00 UTC moves on to Mar 1.
    EXPECT_EQ(ParseMailDate("Mon, 29 Feb 2100 20:00:00 +0000", kFarYear), "05:00 03/01/2100");
    EXPECT_EQ(ParseMailDate("Tue, 29 Feb 2000 10:00:00 +0900", kFarYear), "10:00 02/29/2000");
}

// The second argument stands for the current year. A later year is replaced by it, while month,
// day and time are kept.
TEST(MailDateTest, FutureYearBecomesCurrentYear) {
    EXPECT_EQ(ParseMailDate("Mon, 5 Jan 2031 10:20:30 +0900", 2025), "10:20 01/05/2025");
    EXPECT_EQ(ParseMailDate("Mon, 5 Jan 2025 10:20:30 +0900", 2025), "10:20 01/05/2025");
    // The year is checked after the shift: Dec 31 of the current year at 20:00 UTC is next year in Japan.
    EXPECT_EQ(ParseMailDate("Wed, 31 Dec 2025 20:00:00 +0000", 2025), "05:00 01/01/2025");
    // A leap day of a later year cannot stay a leap day of a common year.
    EXPECT_EQ(ParseMailDate("Tue, 29 Feb 2028 10:00:00 +0900", 2025), "10:00 02/28/2025");
    // Without an injected year the local year of now is the limit.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // substr(12) is the year at the end of the 16-character list form.
    EXPECT_EQ(ParseMailDate("Mon, 5 Jan 9000 10:20:30 +0900").substr(12),
              std::to_string(local.tm_year + 1900));
}

// Each value against Python's reading of the same header, moved to UTC+9.
TEST(MailDateTest, ParseMailDateMatchesPython) {
    // Covers offsets with half and three-quarter hours, the US zone names, and shifts across day,
    // month, year and leap-day edges. Each value must match Python's result moved to UTC+9.
    const std::vector<std::string> values = {
        "Mon, 5 Jan 2009 10:20:30 +0900",
        "Mon, 5 Jan 2009 10:20:30 +0530",
        "Mon, 5 Jan 2009 10:20:30 -0330",
        "Mon, 5 Jan 2009 02:10:30 +0545",
        "Mon, 5 Jan 2009 10:20:30 GMT",
        "Mon, 5 Jan 2009 10:20:30 UT",
        "Mon, 5 Jan 2009 10:20:30 Z",
        "Mon, 5 Jan 2009 10:20:30 EST",
        "Sun, 5 Jul 2009 10:20:30 EDT",
        "Mon, 5 Jan 2009 10:20:30 CST",
        "Sun, 5 Jul 2009 10:20:30 CDT",
        "Mon, 5 Jan 2009 10:20:30 MST",
        "Sun, 5 Jul 2009 10:20:30 MDT",
        "Mon, 5 Jan 2009 10:20:30 PST",
        "Sun, 5 Jul 2009 10:20:30 PDT",
        "mon, 5 jan 2009 10:20:30 est",
        "Fri, 31 Dec 99 20:00:00 +0000",   // two-digit year, across the year end
        "Wed, 5 Jan 05 10:20:30 +0100",    // two-digit year
        "5 Jan 2009 10:20:30 +0900",       // no weekday
        "Mon, 05 Jan 2009 10:20:30 +0900", // two-digit day
        "Mon,  5   Jan  2009   10:20:30    +0200",
        "Mon, 5 Jan 2009 10:20 +0900",   // no seconds
        "Mon, 5 Jan 2009 1:02:03 +0900", // one-digit hour
        "Mon, 5 Jan 2009 10:20:30 +0900 (JST)",
        "Mon, 5 Jan 2009 20:00:00 -0500",  // across midnight
        "Mon, 5 Jan 2009 00:30:00 +1000",  // back across midnight
        "Sat, 31 Jan 2009 23:30:00 +0000", // across a month end
        "Sun, 1 Feb 2009 01:00:00 +1200",  // back across a month start
        "Thu, 1 Jan 2009 00:10:00 +1400",  // back across a year start
        "Thu, 29 Feb 2024 22:00:00 +0000", // leap day into March
        "Fri, 1 Mar 2024 00:30:00 +1200",  // back onto the leap day
        "Sun, 28 Feb 2100 20:00:00 +0000", // 2100 is no leap year
        "Mon, 1 Mar 2100 00:00:00 +1400",
        "Sat, 1 Jan 2000 02:00:00 -1100",
    };
    const std::string script =
        "import sys, email.utils\n"
        "from datetime import timezone, timedelta\n"
        "for v in sys.argv[1:]:\n"
        "    d = email.utils.parsedate_to_datetime(v)\n"
        "    print(d.astimezone(timezone(timedelta(hours=9))).strftime('%H:%M %m/%d/%Y'))\n";
    // TZ=UTC keeps Python's reading independent of the machine's zone. Python prints one line per
    // value, in order.
    std::vector<std::string> expected = RunPython(script, values, {{"TZ", "UTC"}});
    ASSERT_EQ(expected.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ParseMailDate(values[i], kFarYear), expected[i]) << values[i];
}

TEST(MailDateTest, HugeAndBrokenValuesDoNotCrash) {
    // Million-character runs and truncated forms check only that the readers return. The checks
    // further down pin the output for two of these values.
    const std::string megabyte(1 << 20, '9');
    const std::vector<std::string> values = {
        megabyte,
        "Mon, " + megabyte,
        "Mon, 5 Jan " + megabyte + " 10:20 +0900",
        "Mon, 5 Jan 2009 " + megabyte + ":" + megabyte + " +0900",
        "Mon, 5 Jan 2009 10:20 +" + megabyte,
        std::string(1 << 20, ' '),
        std::string(1 << 20, ','),
        "2009-",
        "20",
        std::string("5 Jan 2009 10:20 \0+0900", 23),
        "\xff\xfe, 5 Jan 2009 10:20 +0900",
    };
    for (const std::string& value : values)
        ParseMailDate(value, 2025);
    // A huge hour and minute still give the fixed 16-character list form.
    EXPECT_EQ(ParseMailDate("Mon, 5 Jan 2009 " + megabyte + ":00 +0900", 2025).size(), 16u);
    // A numeric form cut after the year keeps the year and gives zeros for every other field.
    EXPECT_EQ(ParseMailDate("2009-", 2025), "00:00 00/00/2009");
    // Each of the other readers must also take every value without crashing; their results are not
    // checked.
    for (const std::string& value : values) {
        ParseListDate(value);
        ListDateToMinutes(value);
        StoredDateToListDate(value);
        std::string out;
        JapaneseDateToRfc822(value, out);
    }
}

// The instant in each zone against Python's email.utils.format_datetime, which writes the day
// with two digits where ours writes it as a plain number (both are RFC 5322 days).
TEST(MailDateTest, FormatRfc822DateMatchesPython) {
    // Seconds since the epoch, passed to Python as text and read here with stoll.
    const std::vector<std::string> instants = {"1704423845", "1721046896", "1711927800"};
    const std::string script =
        "import sys, email.utils, datetime\n"
        "for t in sys.argv[1:]:\n"
        "    d = datetime.datetime.fromtimestamp(int(t), datetime.timezone.utc).astimezone()\n"
        "    print(email.utils.format_datetime(d))\n";
    for (const char* zone :
         {"Asia/Tokyo", "Europe/Berlin", "America/New_York", "UTC", "Asia/Kolkata", "America/St_Johns"}) {
        SCOPED_TRACE(zone);
        // Python gets the zone through its own environment, while ScopedTimeZone below sets it for
        // this process.
        std::vector<std::string> expected = RunPython(script, instants, {{"TZ", zone}});
        ASSERT_EQ(expected.size(), instants.size());
        ScopedTimeZone tz(zone);
        for (size_t i = 0; i < instants.size(); ++i) {
            std::string python = expected[i];
            // Python writes the day as 05. Dropping the character at index 5 of "Fri, 05 Jan"
            // leaves "Fri, 5 Jan"; a two-digit day has no zero there and stays.
            if (python.size() > 5 && python[5] == '0')
                python.erase(5, 1);
            std::time_t when = std::stoll(instants[i]);
            EXPECT_EQ(FormatRfc822Date(true, when), python);
            EXPECT_EQ(FormatRfc822Date(false, when), "Date: " + python);
            // The header's last five characters are the zone text, such as +0100.
            EXPECT_EQ(GetTimeZoneText(when), python.substr(python.size() - 5));
        }
    }
}

TEST(MailDateTest, TimeZoneText) {
    const std::time_t winter = 1704423845; // 2024-01-05 03:04:05 UTC
    const std::time_t summer = 1721046896; // 2024-07-15 12:34:56 UTC
    struct Row {
        const char* zone;
        const char* winter;
        const char* summer;
    };
    // Zones with and without daylight saving time and with half-hour offsets, each with its winter
    // and summer offset in the +HHMM or -HHMM form.
    for (const Row& row :
         {Row{"Asia/Tokyo", "+0900", "+0900"}, Row{"Europe/Berlin", "+0100", "+0200"},
          Row{"America/New_York", "-0500", "-0400"}, Row{"UTC", "+0000", "+0000"},
          Row{"Asia/Kolkata", "+0530", "+0530"}, Row{"America/St_Johns", "-0330", "-0230"}}) {
        SCOPED_TRACE(row.zone);
        ScopedTimeZone tz(row.zone);
        EXPECT_EQ(GetTimeZoneText(winter), row.winter);
        EXPECT_EQ(GetTimeZoneText(summer), row.summer);
    }
    ScopedTimeZone tz("Europe/Berlin");
    // 03:04:05 UTC at Berlin's winter offset of +0100 is 04:04:05. A first argument of true leaves
    // out the "Date: " prefix.
    EXPECT_EQ(FormatRfc822Date(true, winter), "Fri, 5 Jan 2024 04:04:05 +0100");
    EXPECT_EQ(FormatRfc822Date(false, summer), "Date: Mon, 15 Jul 2024 14:34:56 +0200");
    // Without an instant the current time is used, so only the prefix can be checked.
    EXPECT_EQ(FormatRfc822Date(false).rfind("Date: ", 0), 0u);
    EXPECT_EQ(GetTimeZoneText(), GetTimeZoneText(std::time(nullptr)));
}

// What the program writes it reads back: the outgoing Date header in the list form.
TEST(MailDateTest, FormattedDateReadsBack) {
    // The round trip goes through the local zone's offset, so a half-hour zone checks that the
    // minutes of the offset are carried.
    ScopedTimeZone tz("America/St_Johns");
    const std::time_t when = 1711927800; // 2024-03-31 23:30 UTC = 2024-04-01 08:30 Japan
    EXPECT_EQ(ParseMailDate(FormatRfc822Date(true, when), kFarYear), "08:30 04/01/2024");
}

TEST(MailDateTest, MonthNameToNumber) {
    // A name is matched by its leading letters in any case, and Jly counts as July. A leading
    // number is taken as the month, so "12x" is 12, while "Ja" gives 0.
    const std::vector<std::pair<std::string, int>> rows = {
        {"Jan", 1},  {"feb", 2},  {"MAR", 3}, {"Apr 2009", 4}, {"May", 5},  {"June", 6},
        {"Jul", 7},  {"Jly", 7},  {"aug", 8}, {"Sep", 9},      {"Oct", 10}, {"Nov", 11},
        {"Dec", 12}, {"12x", 12}, {"7", 7},   {"Foo", 0},      {"", 0},     {"Ja", 0},
    };
    for (const auto& [text, number] : rows)
        EXPECT_EQ(MonthNameToNumber(text), number) << text;
}

TEST(MailDateTest, DaysInMonthFollowsTheGregorianCalendar) {
    EXPECT_EQ(DaysInMonth(2009, 1), 31);
    EXPECT_EQ(DaysInMonth(2009, 4), 30);
    EXPECT_EQ(DaysInMonth(2009, 12), 31);
    EXPECT_EQ(DaysInMonth(2009, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2400, 2), 29);
    // Month and year swapped is no month at all.
    EXPECT_EQ(DaysInMonth(2, 2024), 0);
    // A month of 0 is no month either.
    EXPECT_EQ(DaysInMonth(2024, 0), 0);
}

TEST(MailDateTest, StoredAndListDates) {
    // The stored form YYYY/MM/DD HH:MM:SS becomes the list form with the seconds dropped; empty
    // input gives all zeros.
    EXPECT_EQ(StoredDateToListDate("2009/01/05 10:20:30"), "10:20 01/05/2009");
    EXPECT_EQ(StoredDateToListDate("2024/12/31 23:59:59"), "23:59 12/31/2024");
    EXPECT_EQ(StoredDateToListDate(""), "00:00 00/00/0000");

    // Minutes count from the year 2000 with every month taken as 31 days: 00:00 01/01/2000 is
    // ((0*12+1)*31+1)*24*60 = 32*1440. The values only order dates: Jan 31 2009 is day 109*31+31 =
    // 3410 and Feb 1 2009 is day 110*31+1 = 3411.
    EXPECT_EQ(ListDateToMinutes("00:00 01/01/2000"), 32LL * 24 * 60);
    EXPECT_EQ(ListDateToMinutes("10:20 01/05/2009"), (((9LL * 12 + 1) * 31 + 5) * 24 + 10) * 60 + 20);
    EXPECT_LT(ListDateToMinutes("23:59 01/31/2009"), ListDateToMinutes("00:00 02/01/2009"));
    EXPECT_LT(ListDateToMinutes("23:59 12/31/2008"), ListDateToMinutes("00:00 01/01/2009"));
}

TEST(MailDateTest, ParseListDate) {
    ScopedTimeZone tz("Asia/Tokyo");
    // The list form is read as local time: 10:20 in Tokyo is 01:20 UTC, or 1231118400 seconds
    // since the epoch.
    EXPECT_EQ(ParseListDate("10:20 01/05/2009"), 1231118400); // 01:20 UTC
    EXPECT_EQ(ParseListDate("00:00 01/01/2001"), 978274800);
    // Each of these yields 0: the year 2000, a field out of range, empty text, or text that is no
    // date.
    for (const char* invalid :
         {"10:20 01/05/2000", "10:20 13/05/2009", "10:20 00/05/2009", "10:20 01/00/2009", "10:20 01/32/2009",
          "24:00 01/05/2009", "10:60 01/05/2009", "", "garbage"}) {
        EXPECT_EQ(ParseListDate(invalid), 0) << invalid;
        EXPECT_FALSE(ReadListDateParts(invalid)) << invalid; // the same dates, without the zone
    }
    // A blank in place of the hour's first digit is accepted.
    const std::optional<ListDateParts> parts = ReadListDateParts(" 9:05 02/29/2024");
    ASSERT_TRUE(parts);
    EXPECT_EQ(ListDateMinutes(*parts), ListDateToMinutes(" 9:05 02/29/2024"));
    EXPECT_EQ(parts->hour, 9);
    // Declared after tz, so it is destroyed first and Tokyo is restored before the original TZ.
    // Under UTC, 01:20 gives the same instant that 10:20 gave in Tokyo.
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(ParseListDate("01:20 01/05/2009"), 1231118400);
}

TEST(MailDateTest, DayOfWeek) {
    // Days are numbered from 0 for Sunday to 6 for Saturday.
    EXPECT_EQ(DayOfWeek(2025, 3, 2), 0);   // Sunday
    EXPECT_EQ(DayOfWeek(2025, 3, 8), 6);   // Saturday
    EXPECT_EQ(DayOfWeek(2024, 2, 29), 4);  // Thursday
    EXPECT_EQ(DayOfWeek(2000, 12, 31), 0); // Sunday
}

TEST(MailDateTest, JapaneseDateToRfc822) {
    // The form year 年 month 月 day 日 then HH:MM may have leading blanks, leading zeros and trailing
    // text. It is written with seconds of 00 and +0900.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"2009年1月5日 10:20", "Mon, 5 Jan 2009 10:20:00 +0900"},
        {"  2009年01月05日10:20", "Mon, 5 Jan 2009 10:20:00 +0900"},
        {"2024年2月29日   9:05", "Thu, 29 Feb 2024 09:05:00 +0900"},
        {"2000年12月31日 23:59 追記", "Sun, 31 Dec 2000 23:59:00 +0900"},
    };
    for (const auto& [text, expected] : good) {
        std::string out;
        EXPECT_TRUE(JapaneseDateToRfc822(text, out)) << text;
        EXPECT_EQ(out, expected) << text;
    }
    // A four-digit year, all three markers and an H:MM time are needed. An impossible date or
    // time, a three-digit month or empty text fails and leaves out untouched.
    for (const char* bad : {"2009/1/5 10:20", "2009年1月5日", "2009年1月5 10:20", "2009年1-5日 10:20",
                            "09年1月5日 10:20", "2009年13月5日 10:20", "2100年2月29日 10:20",
                            "2009年1月5日 24:00", "2009年1月5日 10時20分", "2009年123月5日 10:20", ""}) {
        std::string out = "unchanged";
        EXPECT_FALSE(JapaneseDateToRfc822(bad, out)) << bad;
        EXPECT_EQ(out, "unchanged");
    }
}

TEST(MailDateTest, FileTimeSubtractHours) {
    // One tick is 100 ns, as in a Windows FILETIME, so an hour is 3600 * 10^7 = 36'000'000'000
    // ticks. A negative hour count adds time.
    constexpr std::uint64_t kHour = 36'000'000'000ULL;
    EXPECT_EQ(FileTimeSubtractHours(10 * kHour + 7, 9), kHour + 7);
    EXPECT_EQ(FileTimeSubtractHours(kHour, -2), 3 * kHour);
    // The result saturates: subtracting past zero gives 0, and adding past the top gives ~0ULL,
    // even for the minimum long long.
    EXPECT_EQ(FileTimeSubtractHours(kHour, 2), 0u);
    EXPECT_EQ(FileTimeSubtractHours(~0ULL - 5, -1), ~0ULL);
    EXPECT_EQ(FileTimeSubtractHours(5, std::numeric_limits<long long>::min()), ~0ULL);
}
