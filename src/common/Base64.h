#pragma once
// Base64 digits, plain base64 encoding and decoding of text, and the ISO-2022-JP base64 form that
// outgoing header words and attachment names carry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The value of a base64 digit: 0-25 for A-Z, 26-51 for a-z, 52-61 for 0-9, 62 for "+", 63 for "/";
// -1 for anything else ("=" included).
int Base64DigitValue(char c);
// The same mapping with 255 for anything else (the part decoder keeps its table in bytes).
uint8_t Base64DigitValue2(char c);
// The alphabet character of a 6-bit value (only the low six bits count).
char Base64EncodeDigit(int value);

// Standard base64 with "=" padding and no line breaks.
std::string Base64Encode(std::string_view bytes);

// Decodes base64 text in groups of four digits, skipping blanks, tabs and line ends. A character
// outside the alphabet ("=" included) ends the bytes of its group: a group yields one byte per
// digit past the first up to the first bad one, and the next group starts fresh. A group cut short
// by the end of the text counts the missing digits as bad, so missing padding does no harm. With
// `fromJis` the bytes are ISO-2022-JP and come back as Shift-JIS (CP932) through JisToSjis.
std::string Base64DecodeText(std::string_view text, bool fromJis = false);

// The base64 text of the ISO-2022-JP form of a UTF-8 text: the part between "=?ISO-2022-JP?B?" and
// "?=". Characters that CP932 cannot hold become "?", half-width katakana are widened first, and
// the text ends at its first NUL byte.
std::string Base64EncodeJis(std::string_view utf8);

// Standard base64 with "=" padding, read strictly: nothing for any other character, a length that is
// not a multiple of four, or padding anywhere but at the end. For values that must be exactly what
// was written (stored secrets, protocol challenges).
std::optional<std::string> Base64DecodeStrict(std::string_view text);

} // namespace common
