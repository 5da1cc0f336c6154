#pragma once
// Dates of mail: the Date header written and read, the list form that the mail and item lists show
// and sort ("hh:mm mm/dd/yyyy", received dates in Japan time), the stored form of send items, and
// dates written in Japanese.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The local date and time as "Date: Mon, 5 Jan 2009 10:20:30 +0900" (the zone is the local offset
// at that moment, daylight saving included); `withoutPrefix` leaves out "Date: ". The first form
// formats the current time.
std::string FormatRfc822Date(bool withoutPrefix);
std::string FormatRfc822Date(bool withoutPrefix, std::time_t when);

// The local offset from UTC as "+hhmm" or "-hhmm" ("+0000" for UTC), daylight saving included;
// "+0900" when the local time cannot be read. The first form answers for the current time.
std::string GetTimeZoneText();
std::string GetTimeZoneText(std::time_t when);

// The list form ("%02d:%02d %02d/%02d/%04d": hour, minute, month, day, year) of a Date header
// value, moved into Japan time (UTC+9) by the value's zone. The value is returned unchanged when
// its month cannot be read, and an empty text comes back when it ends before the year or the time.
// A year later than `currentYear` becomes `currentYear`; the first form takes the local year now.
std::string ParseMailDate(std::string_view value);
std::string ParseMailDate(std::string_view value, int currentYear);

// 1-12 when the text begins with a month name ("Jan" ... "Dec", "Jly" for July; any case), else
// the number at the start of the text (0 when there is none).
int MonthNameToNumber(std::string_view text);

// The days of a month of the Gregorian calendar (year first); 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// The day of the week of a date of the Gregorian calendar: 0 Sunday ... 6 Saturday.
int DayOfWeek(int year, int month, int day);

// "yyyy/mm/dd hh:mm:ss" (read at the fixed positions 0, 5, 8, 11, 14) in the list form.
std::string StoredDateToListDate(std::string_view stored);

// The calendar parts of a list-form date, taken as they stand (no time zone is applied).
struct ListDateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// The parts of a list-form date; nothing when a part is out of the range ParseListDate accepts
// (so exactly the dates that ParseListDate turns into a time value, without asking for the zone).
std::optional<ListDateParts> ReadListDateParts(std::string_view listDate);

// The time value of a list-form date taken as local time. A year not above 2000, a month outside
// 1-12, a day outside 1-31, an hour above 23 or a minute above 59 gives 0, an early time.
std::time_t ParseListDate(std::string_view listDate);

// Sort key of a list-form date in minutes since 2000 in a calendar of twelve 31-day months:
// ((((year - 2000) * 12 + month) * 31 + day) * 24 + hour) * 60 + minute.
long long ListDateToMinutes(std::string_view listDate);
// The same key of a date's parts.
long long ListDateMinutes(const ListDateParts& date);

// "2009年1月5日 10:20" (blanks allowed before the year and after 日, one- or two-digit month,
// day, hour and minute) as "Mon, 5 Jan 2009 10:20:00 +0900". False, with `out` unchanged, when
// the text is not of that form or names no real date and time.
bool JapaneseDateToRfc822(std::string_view text, std::string& out);

// A file time (units of 100 ns) moved back by `hours` (forward for a negative count); the result
// stays within 0 and the largest file time.
std::uint64_t FileTimeSubtractHours(std::uint64_t fileTime, long long hours);

} // namespace common
