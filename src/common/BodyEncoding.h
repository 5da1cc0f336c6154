#pragma once
// Outgoing mail text: wrapping at a byte width and conversion to ISO-2022-JP lines.

#include <string>
#include <string_view>

namespace common {

// UTF-8 to CP932 for ISO-2022-JP encoding: characters CP932 cannot hold become "?", and the IBM
// extension codes (0xFA40-0xFC4B), which JIS arithmetic cannot carry, are replaced by their
// NEC-selected or NEC twins that it can. A user-defined character (lead byte 0xF0-0xF9) has no
// seven-bit form either and becomes "?". `lossless` tells whether every character made it.
std::string Utf8ToCp932ForJis(std::string_view utf8, bool* lossless = nullptr);

// Expands tabs and breaks lines so that none holds more than `width` Shift-JIS bytes: before a
// single-byte character when the line holds `width` bytes, before a double-byte one when it holds
// width - 1 or more; a line never breaks before its first character. CR-LF, CR or LF in the text
// starts a new line (the line ends are kept as they are). A width below 1 only expands tabs.
// On CP932 bytes.
std::string WrapText(std::string_view cp932, int width);

// The body of an outgoing mail from CP932 text: wrapped first when `wrap` is set; cut into lines at
// CR, LF or CR-LF (each one line end); with `toJis` each line is widened (half-width katakana) and
// converted to ISO-2022-JP; every line end becomes CR-LF and the end of the text adds none.
std::string EncodeBodyToJis(std::string_view cp932, bool wrap, int width, bool toJis);

} // namespace common
