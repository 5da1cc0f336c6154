/*
 * Turns roster text into BroadcastRow lists and back. ParseRosterText walks the CP932 bytes line
 * by line: SplitLine picks the first non-empty field and the one after it, stepping over
 * double-byte characters and quoted separators, and FieldText converts each field to UTF-8 and
 * strips control bytes. The first line that yields text fixes the address column for every later
 * line, and a set of seen addresses drops repeats. FormatRosterCsv writes the reverse direction,
 * name before address, and CompareBroadcastRows gives the order of the list sort.
 */
#include "addressbook/BroadcastRoster.h"

#include <tuple>
#include <unordered_set>

#include "common/AtomicFile.h"
#include "common/MailItem.h"
#include "common/ShiftJis.h"
#include "platform/Codepage.h"

namespace addressbook {
namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// A field as a row keeps it: UTF-8 without control characters, which would break the
// line-per-row send box or reach a mail header.
std::string FieldText(std::string_view cp932) {
    std::string utf8 = platform::Cp932ToUtf8(cp932);
    // Control bytes are removed only after the conversion: every byte of a multi-byte UTF-8
    // sequence is 0x80 or above, so no character is cut. TAB goes as well.
    std::erase_if(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return utf8;
}

// The first non-empty field of a line and the field after it (CP932 views into the line).
struct LineFields {
    std::string_view first, second;
};

// A single scan in which `start` marks the current field. At the line end or an unquoted separator
// the field is closed. Empty fields before the first non-empty one are skipped, and the field
// after it returns at once. Example with ',' on ",,A,B,C": two empty fields are skipped, first =
// "A", second = "B", and "C" is never read. When the line ends after the first field, second stays
// empty.
LineFields SplitLine(std::string_view line, char separator) {
    LineFields fields;
    bool haveFirst = false, inQuotes = false;
    std::size_t start = 0, pos = 0;
    while (true) {
        const bool end = pos >= line.size();
        if (end || (!inQuotes && line[pos] == separator)) {
            const std::string_view field = line.substr(start, pos - start);
            if (!haveFirst) {
                if (!field.empty()) {
                    fields.first = field;
                    haveFirst = true;
                }
            } else {
                fields.second = field;
                return fields;
            }
            if (end)
                return fields;
            start = ++pos;
            continue;
        }
        // The trail byte is never read as a separator or a quote. A lead byte at the very end
        // moves pos past the size; the `>=` end test and substr's clamped count keep that in
        // bounds.
        if (common::IsSjisLeadByte(line, pos)) {
            pos += 2;
            continue;
        }
        // The quote is not removed; it stays part of the field text.
        if (line[pos] == '"')
            inQuotes = !inQuotes;
        ++pos;
    }
}

// A field counts as an address only when ExtractMailAddress returns a positive value.
bool IsRosterAddress(std::string_view field) {
    return !field.empty() && common::ExtractMailAddress(field) > 0;
}

} // namespace

// Runs of CR and LF are skipped before each line, so blank lines vanish and CR-LF counts as one
// break. Lines without a non-empty field, or whose fields are empty after cleaning, are skipped.
std::vector<BroadcastRow> ParseRosterText(std::string_view cp932, char separator, bool keepDuplicates) {
    std::vector<BroadcastRow> rows;
    std::unordered_set<std::string> seen;
    enum { kUndecided, kFirst, kSecond } addressColumn = kUndecided;
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        while (pos < cp932.size() && IsLineEnd(cp932[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < cp932.size() && !IsLineEnd(cp932[end]))
            ++end;
        const LineFields fields = SplitLine(cp932.substr(pos, end - pos), separator);
        pos = end;
        if (fields.first.empty())
            continue;
        std::string first = FieldText(fields.first), second = FieldText(fields.second);
        if (first.empty() && second.empty())
            continue;
        // Decided once. With "Name,addr" on the first line, the second column holds the address
        // for all rows. A header like "Name,Mail" matches neither test, so the first column is
        // used.
        if (addressColumn == kUndecided)
            addressColumn = !IsRosterAddress(first) && IsRosterAddress(second) ? kSecond : kFirst;
        BroadcastRow row;
        row.address = std::move(addressColumn == kFirst ? first : second);
        row.name = std::move(addressColumn == kFirst ? second : first);
        // Empty addresses take part too: a second row with an empty address is dropped.
        if (!keepDuplicates && !seen.insert(row.address).second)
            continue;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<BroadcastRow> LoadRosterText(const std::filesystem::path& path, char separator,
                                         bool keepDuplicates) {
    const std::optional<std::string> bytes = common::ReadFileBytes(path);
    if (!bytes)
        return {};
    return ParseRosterText(*bytes, separator, keepDuplicates);
}

std::string FormatRosterCsv(const std::vector<BroadcastRow>& rows) {
    // A line break inside a value would start a row of its own.
    const auto oneLine = [](std::string value) {
        std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
        return value;
    };
    std::string utf8;
    for (const BroadcastRow& row : rows) {
        const std::string name = oneLine(row.name);
        // Only a name holding a comma is quoted; the address is written as it is.
        if (name.find(kRosterSeparator) != std::string::npos)
            utf8 += '"' + name + '"';
        else
            utf8 += name;
        utf8 += kRosterSeparator;
        utf8 += oneLine(row.address);
        utf8 += "\r\n";
    }
    // The whole text is converted at once, after all rows are joined.
    return platform::Utf8ToCp932(utf8);
}

bool CompareBroadcastRows(const BroadcastRow& a, const BroadcastRow& b, bool ascending) {
    // std::tie compares the address first, then the name. Descending order swaps the arguments
    // rather than negating the result, so it remains a strict weak ordering.
    const auto key = [](const BroadcastRow& row) { return std::tie(row.address, row.name); };
    return ascending ? key(a) < key(b) : key(b) < key(a);
}

} // namespace addressbook
