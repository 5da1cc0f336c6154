/*
 * Turns the text of an FTP folder listing into FtpEntry values, one line at a time.
 * ParseFtpListing splits the text and hands each line either to the MLSD parser or to
 * ParseListLine. ParseListLine tries the Unix form first and the DOS form after it, and a line
 * that fits neither is dropped without an error. The parsers share a small tokenizer (NextWord and
 * RestName) and the rule that a number must fill its whole field. Each attempt starts from a reset
 * entry, so fields written by a failed attempt do not reach the result.
 */
#include "transport/FtpListing.h"

#include <array>
#include <cctype>
#include <charconv>

#include "common/TextUtil.h"

namespace transport {

namespace {

// from_chars takes no sign or leading blank, and overflow or trailing text makes this false:
// "4096" gives true, "4k" and "-1" give false.
bool ReadNumber(std::string_view text, uint64_t& value) {
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Reads `count` characters at `pos`; -1 when the field runs past the text or is not all digits, so
// callers test for a negative value. Example: Digits("08:16", 3, 2) is 16.
int Digits(std::string_view text, std::size_t pos, std::size_t count) {
    uint64_t value = 0;
    if (pos + count > text.size() || !ReadNumber(text.substr(pos, count), value))
        return -1;
    return static_cast<int>(value);
}

bool IsDotName(std::string_view name) {
    return name == "." || name == "..";
}

// "YYYYMMDDHHMMSS[.sss]" in UTC (RFC 3659 section 2.3) into local time.
void SetMachineTime(std::string_view value, FtpEntry& entry) {
    // Only the first 14 characters are read, so a fraction after them is ignored. A missing or
    // non-digit field gives -1 from Digits, which makes one of the tests below fail and leaves the
    // entry's time untouched.
    std::tm utc{};
    utc.tm_year = Digits(value, 0, 4) - 1900;
    utc.tm_mon = Digits(value, 4, 2) - 1;
    utc.tm_mday = Digits(value, 6, 2);
    utc.tm_hour = Digits(value, 8, 2);
    utc.tm_min = Digits(value, 10, 2);
    utc.tm_sec = Digits(value, 12, 2);
    if (utc.tm_year < 0 || utc.tm_mon < 0 || utc.tm_mday < 1 || utc.tm_hour < 0 || utc.tm_min < 0 ||
        utc.tm_sec < 0)
        return;
    // timegm reads the fields as UTC, unlike mktime; localtime_r then moves them to the machine's
    // zone, so the stored day and hour can differ from the server's digits.
    const std::time_t when = timegm(&utc);
    std::tm local{};
    if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local))
        return;
    // The year is not kept, as FtpEntry has no field for it.
    entry.month = local.tm_mon + 1;
    entry.day = local.tm_mday;
    entry.hour = local.tm_hour;
    entry.minute = local.tm_min;
    entry.second = local.tm_sec;
}

// Splits off the next run of non-blanks; `rest` keeps what follows the blanks after it.
std::string_view NextWord(std::string_view& rest) {
    // Leading blanks are skipped. A rest of only blanks yields an empty word and an empty rest,
    // which callers read as the end of the line. Example: rest "  ab cd" gives "ab" and leaves "
    // cd".
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The name after the fields: one separating blank is dropped, the rest (blanks included) is kept.
std::string_view RestName(std::string_view rest) {
    // Every leading blank goes, while inner and trailing blanks stay: "   my file " gives "my file
    // ".
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Some servers pad with more blanks before the name; a name rarely begins with blanks.
    const std::size_t start = rest.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : rest.substr(start);
}

int MonthOf(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    // Letter case does not matter, so "Dec", "DEC" and "dec" all give 12; any other word gives 0,
    // which callers take as no month.
    const std::string lower = common::LowerCaseDbcs(name);
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (lower == kMonths[i])
            return static_cast<int>(i) + 1;
    return 0;
}

// "drwxr-xr-x 2 user group 4096 Dec 15 08:16 name" (the group may be missing).
bool ParseUnixLine(std::string_view line, FtpEntry& entry) {
    std::string_view rest = line;
    const std::string_view mode = NextWord(rest);
    // A mode such as "drwxr-xr-x" has at least ten characters and a known type letter, which also
    // turns away "total 12" lines.
    if (mode.size() < 10 || std::string_view("-dlbcps").find(mode[0]) == std::string_view::npos)
        return false;
    std::vector<std::string_view> words;
    // Links, owner, group, size, month, day, time or year: the month tells where the size was.
    while (words.size() < 8) {
        const std::string_view word = NextWord(rest);
        if (word.empty())
            return false;
        words.push_back(word);
        // Stops at the first month word that follows a number, and that number becomes the size.
        // With a group, "2 user group 4096 Dec" stops at five words; without one, "2 user 4096
        // Dec" stops at four.
        if (words.size() >= 4 && MonthOf(words.back()) != 0 &&
            ReadNumber(words[words.size() - 2], entry.size))
            break;
    }
    // Reaching eight words without such a pair, or the line ending first, rejects the line.
    if (words.size() < 4 || MonthOf(words.back()) == 0)
        return false;
    entry.month = MonthOf(words.back());
    uint64_t day = 0;
    if (!ReadNumber(NextWord(rest), day) || day < 1 || day > 31)
        return false;
    entry.day = static_cast<int>(day);
    const std::string_view timeOrYear = NextWord(rest);
    // A time of day marks a recent file. A year stands in its place for older ones and is only
    // checked as a number, leaving hour and minute at 0.
    if (timeOrYear.size() == 5 && timeOrYear[2] == ':') {
        entry.hour = Digits(timeOrYear, 0, 2);
        entry.minute = Digits(timeOrYear, 3, 2);
        if (entry.hour < 0 || entry.minute < 0)
            return false;
    } else if (uint64_t year = 0; !ReadNumber(timeOrYear, year)) {
        return false;
    }
    std::string_view name = RestName(rest);
    entry.isFolder = mode[0] == 'd';
    // Only a link's name is cut at " -> ". isFolder is true only for 'd', so a link to a folder is
    // listed as a file.
    if (mode[0] == 'l') {
        const std::size_t arrow = name.find(" -> ");
        if (arrow != std::string_view::npos)
            name = name.substr(0, arrow);
    }
    if (name.empty() || IsDotName(name))
        return false;
    entry.name = std::string(name);
    return true;
}

// "12-15-26  08:16AM       <DIR>          name" or "... 1234 name".
bool ParseDosLine(std::string_view line, FtpEntry& entry) {
    std::string_view rest = line;
    // All three words are taken before the checks. On a short line some of them are empty, and the
    // size tests below then fail.
    const std::string_view date = NextWord(rest);
    const std::string_view time = NextWord(rest);
    const std::string_view sizeOrDir = NextWord(rest);
    if (date.size() < 8 || (date[2] != '-' && date[2] != '/') || time.size() < 5 || time[2] != ':')
        return false;
    // The date is read month first, so "12-15-26" gives month 12 and day 15; the year digits are
    // not used.
    entry.month = Digits(date, 0, 2);
    entry.day = Digits(date, 3, 2);
    entry.hour = Digits(time, 0, 2);
    entry.minute = Digits(time, 3, 2);
    if (entry.month < 1 || entry.month > 12 || entry.day < 1 || entry.hour < 0 || entry.minute < 0)
        return false;
    // The text after "HH:MM" is the clock suffix: 08:16PM becomes 20:16 and 12:05AM becomes 00:05,
    // while a 24-hour time with no suffix is kept as it is.
    const std::string suffix = common::LowerCaseDbcs(time.substr(5));
    if (suffix == "pm" && entry.hour < 12)
        entry.hour += 12;
    else if (suffix == "am" && entry.hour == 12)
        entry.hour = 0;
    // "<DIR>" in any letter case marks a folder and leaves size 0; otherwise the field must be a
    // whole number.
    entry.isFolder = common::LowerCaseDbcs(sizeOrDir) == "<dir>";
    if (!entry.isFolder && !ReadNumber(sizeOrDir, entry.size))
        return false;
    const std::string_view name = RestName(rest);
    if (name.empty() || IsDotName(name))
        return false;
    entry.name = std::string(name);
    return true;
}

} // namespace

bool ParseMlsdLine(std::string_view line, FtpEntry& entry) {
    entry = FtpEntry{};
    // The facts end at the first blank; the name is everything after it.
    const std::size_t blank = line.find(' ');
    // The blank must follow a ';'. "type=dir;size=0; docs" passes with the name "docs", while a
    // LIST line such as "drwxr-xr-x 2 ..." is refused here.
    if (blank == std::string_view::npos || blank == 0 || line[blank - 1] != ';')
        return false;
    const std::string_view name = line.substr(blank + 1);
    std::string_view facts = line.substr(0, blank);
    bool typed = false;
    while (!facts.empty()) {
        const std::size_t end = facts.find(';');
        const std::string_view fact = facts.substr(0, end);
        // Removes the fact and its ';'; the last fact, with no ';' after it, empties the list.
        facts.remove_prefix(end == std::string_view::npos ? facts.size() : end + 1);
        const std::size_t equals = fact.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Fact names are compared without letter case, so "Type" and "type" are treated alike; a
        // fact without '=' was skipped above.
        const std::string key = common::LowerCaseDbcs(fact.substr(0, equals));
        const std::string_view value = fact.substr(equals + 1);
        if (key == "type") {
            const std::string type = common::LowerCaseDbcs(value);
            // cdir and pdir reject the line at once, even when other facts came before them.
            if (type == "cdir" || type == "pdir")
                return false;
            entry.isFolder = type == "dir";
            typed = true;
        } else if (key == "size") {
            // The result is ignored, so a size fact that does not parse does not reject the entry.
            ReadNumber(value, entry.size);
        } else if (key == "modify") {
            SetMachineTime(value, entry);
        }
    }
    // An entry needs a type fact, so a line whose facts lack one is dropped.
    if (!typed || name.empty() || IsDotName(name))
        return false;
    entry.name = std::string(name);
    return true;
}

bool ParseListLine(std::string_view line, FtpEntry& entry) {
    entry = FtpEntry{};
    if (ParseUnixLine(line, entry))
        return true;
    // ParseUnixLine may have set fields before it failed, so the entry is reset before the DOS
    // attempt.
    entry = FtpEntry{};
    return ParseDosLine(line, entry);
}

std::vector<FtpEntry> ParseFtpListing(std::string_view text, bool machineListing) {
    std::vector<FtpEntry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line need not end in LF; it runs to the end of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only one CR is dropped, which turns CR LF into a bare line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        FtpEntry entry;
        // Blank lines and lines that no parser accepts are skipped, so there can be fewer entries
        // than lines.
        if (machineListing ? ParseMlsdLine(line, entry) : ParseListLine(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace transport
