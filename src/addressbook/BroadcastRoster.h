#pragma once
// Roster texts of broadcast mail: the reader that turns a roster file (CSV) or a send box (TAB)
// into rows, the CSV a roster is exported as, and the order of the two lists' column sort.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// One recipient of a roster or a send box, UTF-8.
struct BroadcastRow {
    std::string address; // column 0
    std::string name;    // column 1
    bool operator==(const BroadcastRow&) const = default;
};

// Separators of the two kinds of roster text.
inline constexpr char kRosterSeparator = ',';
inline constexpr char kSendBoxSeparator = '\t';

// The rows of a roster text (CP932 bytes). Lines end at CR, LF or CR-LF; per line the first
// non-empty field and the field after it are taken (a double-byte character is stepped over whole,
// so a trail byte 0x5C or 0x7C never splits; a double quote toggles quoting and stays in the
// text). The first line that has a field decides the address column: the second when the first
// field is no mail address and the second is one, else the first. Unless `keepDuplicates`, a row
// whose address is already there (compared exactly, case-sensitive) is skipped.
std::vector<BroadcastRow> ParseRosterText(std::string_view cp932, char separator, bool keepDuplicates);

// The same over a file; no rows when it is missing or empty.
std::vector<BroadcastRow> LoadRosterText(const std::filesystem::path& path, char separator,
                                         bool keepDuplicates);

// The roster as a CSV file is written (CP932, CR-LF): name, ",", address per row; a name holding
// "," goes in double quotes.
std::string FormatRosterCsv(const std::vector<BroadcastRow>& rows);

// The column sort of the roster and the send box: by address (column 0), then by name, in the
// given direction. A strict weak ordering, fit for std::sort.
bool CompareBroadcastRows(const BroadcastRow& a, const BroadcastRow& b, bool ascending);

} // namespace addressbook
