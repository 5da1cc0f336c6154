#pragma once
// The key=value line format of the settings files: reading lines, matching keys, numbers.

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Longest line the settings readers take (they read into 520-byte lines with the terminator).
constexpr size_t kSettingLineBytes = 519;

// Splits CP932 file bytes into lines converted to UTF-8. Every CR or LF ends a line and empty
// lines are dropped. A line is cut at its first NUL, and a line longer than `maxBytes` is cut there
// without splitting a double-byte character; the rest of such a line is dropped, never read as a
// line of its own.
std::vector<std::string> ReadCp932Lines(std::string_view bytes, size_t maxBytes = kSettingLineBytes);

// A number as the settings files hold it: optional blanks and sign, then decimal digits (0 when
// none), kept to 32 bits as the files write "%d" of 32-bit words.
int ParseSettingNumber(std::string_view text);

// Reads up to `count` blank-separated numbers into `out`; positions without a number keep their
// value. Returns how many numbers were read.
int ParseSettingNumbers(std::string_view text, int* out, int count);

// True when `line` is "Key=value" for this key (whole key, case-sensitive). With `number`, the value
// is read as a number; else with `text`, the value is taken only when it is not empty and does not
// begin with "(null)" (otherwise the line counts as not present and false is returned).
bool MatchSettingLine(std::string_view line, std::string_view key, int* number, std::string* text);

// A text value kept to one line: CR and LF are removed so a value can never add a key.
std::string OneLine(std::string_view text);

} // namespace common
