/*
 * Converts between the date forms the program handles: RFC 822 Date text written from local time,
 * received Date header values turned into the "hh:mm mm/dd/yyyy" list form in Japan time, stored
 * "yyyy-mm-dd hh:mm:ss" dates, Japanese year-month-day dates, and file times. Parsing walks the
 * text with SkipBlanks, SkipToBlank and ReadDigits, which caps each number. Calendar work goes
 * through day counts since 1970 (DaysFromCivil, CivilFromDays), so a zone shift carries cleanly
 * across days, months and years. List dates are read back at fixed character positions, so they
 * rely on ListForm writing fields of fixed width. No state is shared; only the current time and
 * the local zone come from the C library.
 */
#include "common/MailDate.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

#include "common/TextUtil.h"

namespace common {

namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Japan time, in which received dates are shown, is UTC+9.
constexpr long long kJapanOffsetMinutes = 9 * 60;
constexpr long long kMinutesPerDay = 24 * 60;
// Numbers read from outside text stop growing here, so a long run of digits cannot overflow.
constexpr long long kNumberCap = 999'999'999;

// UTF-8 of the markers in a Japanese date.
constexpr std::string_view kYearMark = "年";
constexpr std::string_view kMonthMark = "月";
constexpr std::string_view kDayMark = "日";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Header values may still hold the blanks of a folded line.
char Upper(char c) {
    // ASCII only and independent of locale; used to match zone names.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

size_t SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlankOrLineEnd(text[pos]))
        ++pos;
    return pos;
}

size_t SkipToBlank(std::string_view text, size_t pos) {
    while (pos < text.size() && !IsBlankOrLineEnd(text[pos]))
        ++pos;
    return pos;
}

// `digits` counts every character read even after `value` hit the cap, so callers can both step
// past the run and check its width.
struct Number {
    long long value = 0;
    size_t digits = 0;
};

// The run of digits at `pos` (none when `pos` is past the end).
Number ReadDigits(std::string_view text, size_t pos) {
    Number number;
    while (pos + number.digits < text.size() && IsDigit(text[pos + number.digits])) {
        // Once at the cap the value stays there: 999999999 * 10 + d still fits in long long and is
        // clamped back.
        number.value = std::min(number.value * 10 + (text[pos + number.digits] - '0'), kNumberCap);
        ++number.digits;
    }
    return number;
}

// The number at a fixed position of a stored or list-form date (blanks before it skipped); 0 when
// there is none.
int NumberAt(std::string_view text, size_t pos) {
    return static_cast<int>(ReadDigits(text, SkipBlanks(text, pos)).value);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar; a day past the month's
// end simply counts on into the next month.
long long DaysFromCivil(long long year, long long month, long long day) {
    // Counts years from March, so the leap day falls at the end of the year; for example,
    // 2000-03-01 gives era 5, yearOfEra 0, dayOfYear 0, and 5 * 146097 - 719468 = 11017.
    year -= month <= 2;
    // Floors the era for negative years, so every yearOfEra stays in 0-399.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // March is month 0 and February month 11; (153 * m + 2) / 5 is the first day of month m, e.g.
    // 31 for April.
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    long long year;
    int month;
    int day;
};

CivilDate CivilFromDays(long long days) {
    days += 719468;
    // The inverse of DaysFromCivil: 11017 gives era 5, dayOfEra 0, shiftedMonth 0, and so day 1,
    // month 3, year 2000.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2);
    return date;
}

// 0 for Sunday ... 6 for Saturday; 1970-01-01 was a Thursday.
int WeekdayFromDays(long long days) {
    // Day 0 is a Thursday (4); the second modulo maps negatives into 0-6, e.g. -5 gives -1 % 7 =
    // -1, then 6, a Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

long long FloorDiv(long long a, long long b) {
    // Rounds toward minus infinity: -1 / 1440 gives 0 - 1 = -1, so a time shifted before midnight
    // falls on the previous day.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int DaysInMonthOf(long long year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month != 2)
        return kDays[month - 1];
    // Gregorian rule: 1900 has 28 days in February, 2000 has 29.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
}

// Every field has at least two digits (the year four), so ReadListDateParts finds them at
// positions 0, 3, 6, 9 and 12 as long as the values fit those widths.
std::string ListForm(long long hour, long long minute, long long month, long long day, long long year) {
    char text[96];
    std::snprintf(text, sizeof text, "%02lld:%02lld %02lld/%02lld/%04lld", hour, minute, month, day, year);
    return text;
}

// The offset from UTC in minutes that a Date header's zone names: "+hhmm"/"-hhmm" and the named
// zones of RFC 5322 (plus "UTC"). "-0000" (no zone information), other names, military letters
// and an empty word give nothing, and such a time is shown as written.
std::optional<long long> ZoneOffsetMinutes(std::string_view word) {
    if (word.empty())
        return std::nullopt;
    if (word[0] == '+' || word[0] == '-') {
        // Exactly four digits are required, so "+09" gives nothing; "+0930" gives 930, which
        // becomes 9 * 60 + 30 = 570 minutes.
        Number number = ReadDigits(word, 1);
        if (number.digits != 4)
            return std::nullopt;
        long long offset = number.value / 100 * 60 + number.value % 100;
        if (word[0] == '-') {
            if (offset == 0)
                return std::nullopt;
            offset = -offset;
        }
        return offset;
    }
    std::string name;
    // Only the leading letters form the name, so "GMT)" matches GMT, and a word starting with "("
    // gives an empty name that matches nothing.
    for (char c : word) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            break;
        name += Upper(c);
    }
    struct NamedZone {
        const char* name;
        int hours;
    };
    static constexpr NamedZone kZones[] = {{"UT", 0},   {"UTC", 0},  {"GMT", 0},  {"Z", 0},
                                           {"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                                           {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
    for (const NamedZone& zone : kZones) {
        if (name == zone.name)
            return zone.hours * 60;
    }
    return std::nullopt;
}

// RFC 5322 years: two digits 00-49 are 2000-2049 and 50-99 are 1950-1999; three digits count
// from 1900.
long long FullYear(Number year) {
    // A year with no digits reads 0 and becomes 2000; "94" becomes 1994 and "103" becomes 2003.
    if (year.digits <= 2)
        return year.value < 50 ? year.value + 2000 : year.value + 1900;
    if (year.digits == 3)
        return year.value + 1900;
    return year.value;
}

// "yyyy-mm-dd hh:mm:ss", taken as it stands.
std::string ParseNumericDate(std::string_view value) {
    // Reads fixed positions 0, 5, 8, 11 and 14 with no zone and no range check; a missing field
    // reads 0.
    return ListForm(NumberAt(value, 11), NumberAt(value, 14), NumberAt(value, 5), NumberAt(value, 8),
                    NumberAt(value, 0));
}

int LocalYearNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 1970;
    return local.tm_year + 1900;
}

std::string OffsetText(long offsetSeconds) {
    // Works on the magnitude and prints the sign separately: -34200 seconds gives 570 minutes,
    // written "-0930".
    long minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld%02ld", offsetSeconds < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}

// Reads one or two digits at `pos` into `value` and moves past them.
bool ReadShortNumber(std::string_view text, size_t& pos, int& value) {
    Number number = ReadDigits(text, pos);
    // A run of three or more digits fails, so "123" is not taken as 12 followed by 3.
    if (number.digits < 1 || number.digits > 2)
        return false;
    value = static_cast<int>(number.value);
    pos += number.digits;
    return true;
}

bool ReadMark(std::string_view text, size_t& pos, std::string_view mark) {
    // substr shortens at the end, so a text cut off inside the mark compares unequal.
    if (text.substr(pos, mark.size()) != mark)
        return false;
    pos += mark.size();
    return true;
}

} // namespace

std::string FormatRfc822Date(bool withoutPrefix) {
    return FormatRfc822Date(withoutPrefix, std::time(nullptr));
}

std::string FormatRfc822Date(bool withoutPrefix, std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) {
        // Only a time far outside the calendar gets here; write the epoch rather than nothing.
        when = 0;
        gmtime_r(&when, &local);
    }
    // Keeps the day-name index inside the table even if tm_wday is out of range.
    int weekday = (local.tm_wday >= 0 && local.tm_wday < 7) ? local.tm_wday : 0;
    char text[128];
    // The day of the month has no leading zero, the time fields have two digits, and the offset
    // comes from the local zone's tm_gmtoff.
    std::snprintf(text, sizeof text, "%s%s, %d %s %d %02d:%02d:%02d %s",
                  withoutPrefix ? "" : "Date: ", kDayNames[weekday], local.tm_mday, kMonthNames[local.tm_mon],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  OffsetText(local.tm_gmtoff).c_str());
    return text;
}

std::string GetTimeZoneText() {
    return GetTimeZoneText(std::time(nullptr));
}

std::string GetTimeZoneText(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local))
        return "+0900";
    return OffsetText(local.tm_gmtoff);
}

std::string ParseMailDate(std::string_view value) {
    return ParseMailDate(value, LocalYearNow());
}

std::string ParseMailDate(std::string_view value, int currentYear) {
    size_t pos = 0;
    // When there is no comma, a "-" at index 4 marks the stored numeric form; any other text is
    // read from its start as day, month and year.
    size_t comma = value.find(',');
    if (comma != std::string_view::npos)
        pos = comma + 1; // the day name before the comma is not needed
    else if (value.size() > 4 && value[4] == '-')
        return ParseNumericDate(value);

    // day month year hour:minute[:second] zone
    pos = SkipBlanks(value, pos);
    // A missing day or day 0 becomes 1.
    long long day = std::max(ReadDigits(value, pos).value, 1LL);
    // Skips the rest of the day word and the blanks after it, landing on the month.
    pos = SkipBlanks(value, SkipToBlank(value, pos));
    int month = MonthNameToNumber(value.substr(pos));
    // An unreadable month returns the header value unchanged; a numeric month such as "3" is
    // accepted.
    if (month < 1 || month > 12)
        return std::string(value);
    pos = SkipBlanks(value, SkipToBlank(value, pos));
    // A value that ends before the year or the time gives an empty result.
    if (pos >= value.size())
        return {};
    long long year = FullYear(ReadDigits(value, pos));
    pos = SkipBlanks(value, SkipToBlank(value, pos));
    if (pos >= value.size())
        return {};
    Number hour = ReadDigits(value, pos);
    long long minute = 0;
    // The minute is read only when ":" follows the hour; seconds are ignored.
    if (pos + hour.digits < value.size() && value[pos + hour.digits] == ':')
        minute = ReadDigits(value, pos + hour.digits + 1).value;
    pos = SkipBlanks(value, SkipToBlank(value, pos));
    std::optional<long long> offset = ZoneOffsetMinutes(value.substr(pos, SkipToBlank(value, pos) - pos));

    // A day past the month's end is taken as its last day, as day 0 is taken as day 1.
    day = std::min<long long>(day, DaysInMonthOf(year, month));
    // The minutes are counted in the zone as written; a known zone shifts them to Japan time, e.g.
    // "23:30 -0500" adds 540 + 300 minutes and gives 13:30 on the next day.
    long long minutes = DaysFromCivil(year, month, day) * kMinutesPerDay + hour.value * 60 + minute;
    if (offset)
        minutes += kJapanOffsetMinutes - *offset;
    long long days = FloorDiv(minutes, kMinutesPerDay);
    long long minuteOfDay = minutes - days * kMinutesPerDay;
    CivilDate date = CivilFromDays(days);

    // A date in a later year is taken as a wrong clock at the sender.
    if (date.year > currentYear) {
        date.year = currentYear;
        // Lowering the year can turn 29 February into a day of a non-leap year; clamping makes it
        // the 28th.
        date.day = std::min(date.day, DaysInMonthOf(date.year, date.month));
    }
    return ListForm(minuteOfDay / 60, minuteOfDay % 60, date.month, date.day, date.year);
}

int MonthNameToNumber(std::string_view text) {
    for (int i = 0; i < 12; ++i) {
        // Matches by prefix without case, so "March" and "mar" both give 3.
        if (StartsWithNoCase(text, kMonthNames[i]))
            return i + 1;
    }
    if (StartsWithNoCase(text, "Jly"))
        return 7;
    // Anything else is read as a signed number: "-3" gives -3, and "Foo" gives 0, which callers
    // reject.
    bool negative = !text.empty() && text[0] == '-';
    size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    long long number = ReadDigits(text, start).value;
    return static_cast<int>(negative ? -number : number);
}

int DaysInMonth(int year, int month) {
    return DaysInMonthOf(year, month);
}

std::string StoredDateToListDate(std::string_view stored) {
    // Uses the same positions as ParseNumericDate.
    return ListForm(NumberAt(stored, 11), NumberAt(stored, 14), NumberAt(stored, 5), NumberAt(stored, 8),
                    NumberAt(stored, 0));
}

int DayOfWeek(int year, int month, int day) {
    return WeekdayFromDays(DaysFromCivil(year, month, day));
}

std::optional<ListDateParts> ReadListDateParts(std::string_view listDate) {
    ListDateParts date;
    date.hour = NumberAt(listDate, 0);
    date.minute = NumberAt(listDate, 3);
    date.month = NumberAt(listDate, 6);
    date.day = NumberAt(listDate, 9);
    date.year = NumberAt(listDate, 12);
    // Years up to and including 2000 are rejected; the day is checked against 31 only, not against
    // the month's length.
    if (date.year <= 2000 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 ||
        date.hour > 23 || date.minute > 59)
        return std::nullopt;
    return date;
}

std::time_t ParseListDate(std::string_view listDate) {
    const std::optional<ListDateParts> date = ReadListDateParts(listDate);
    if (!date)
        return 0;
    std::tm local{};
    local.tm_year = date->year - 1900;
    local.tm_mon = date->month - 1;
    local.tm_mday = date->day;
    local.tm_hour = date->hour;
    local.tm_min = date->minute;
    // A value of -1 lets mktime decide on daylight saving time; mktime also normalizes a day past
    // the month's end into the next month.
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    // A failed mktime (-1) is reported as 0, the same as an unreadable date.
    return time == static_cast<std::time_t>(-1) ? 0 : time;
}

long long ListDateToMinutes(std::string_view listDate) {
    long long hour = NumberAt(listDate, 0);
    long long minute = NumberAt(listDate, 3);
    long long month = NumberAt(listDate, 6);
    long long day = NumberAt(listDate, 9);
    long long year = NumberAt(listDate, 12);
    // A sort key, not an elapsed time: every month counts as 31 days, which still keeps dates in
    // order; "00:00 01/01/2000" gives 32 * 1440 = 46080.
    return ((((year - 2000) * 12 + month) * 31 + day) * 24 + hour) * 60 + minute;
}

long long ListDateMinutes(const ListDateParts& date) {
    // The 2000LL forces long long arithmetic on the int fields.
    return ((((date.year - 2000LL) * 12 + date.month) * 31 + date.day) * 24 + date.hour) * 60 + date.minute;
}

bool JapaneseDateToRfc822(std::string_view text, std::string& out) {
    size_t pos = SkipBlanks(text, 0);
    Number year = ReadDigits(text, pos);
    // Only a four-digit year is accepted.
    if (year.digits != 4)
        return false;
    pos += year.digits;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    if (!ReadMark(text, pos, kYearMark) || !ReadShortNumber(text, pos, month) ||
        !ReadMark(text, pos, kMonthMark) || !ReadShortNumber(text, pos, day) ||
        !ReadMark(text, pos, kDayMark))
        return false;
    pos = SkipBlanks(text, pos);
    if (!ReadShortNumber(text, pos, hour) || !ReadMark(text, pos, ":") || !ReadShortNumber(text, pos, minute))
        return false;
    // Rejects dates that do not exist, such as 30 February.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonthOf(year.value, month) || hour > 23 ||
        minute > 59)
        return false;
    int weekday = WeekdayFromDays(DaysFromCivil(year.value, month, day));
    char result[96];
    // Seconds are always 0 and the zone is always +0900, since the text carries no zone.
    std::snprintf(result, sizeof result, "%s, %d %s %lld %02d:%02d:%02d +0900", kDayNames[weekday], day,
                  kMonthNames[month - 1], year.value, hour, minute, 0);
    out = result;
    return true;
}

std::uint64_t FileTimeSubtractHours(std::uint64_t fileTime, long long hours) {
    constexpr std::uint64_t kTicksPerHour = 36'000'000'000ULL; // 100 ns units
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (hours >= 0) {
        std::uint64_t count = static_cast<std::uint64_t>(hours);
        // Subtracting more hours than the time holds gives 0 instead of wrapping around.
        if (count > fileTime / kTicksPerHour)
            return 0;
        return fileTime - count * kTicksPerHour;
    }
    // -(hours + 1) + 1 avoids negating the smallest long long.
    std::uint64_t count = static_cast<std::uint64_t>(-(hours + 1)) + 1;
    // Adding hours past the largest value gives that value instead of wrapping around.
    if (count > (kMax - fileTime) / kTicksPerHour)
        return kMax;
    return fileTime + count * kTicksPerHour;
}

} // namespace common
