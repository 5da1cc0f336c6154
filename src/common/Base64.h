#pragma once
// Base64 digits, plain base64 encoding and decoding of text, and the ISO-2022-JP base64 form that
// outgoing header words and attachment names carry.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte's value as a base64 digit, for decoders that keep their own tables built from it:
// 0-63 for the alphabet, kBase64Skip for blank, tab, CR and LF (not a digit and not counted in a
// group), kBase64Bad for anything else ("=" included).
inline constexpr uint8_t kBase64Bad = 255;
inline constexpr uint8_t kBase64Skip = 254;
inline constexpr std::array<uint8_t, 256> kBase64DigitTable = [] {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kBase64Bad;
    for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i)
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<uint8_t>(i);
    for (unsigned char blank : {' ', '\t', '\r', '\n'})
        table[blank] = kBase64Skip;
    return table;
}();

// The value of a base64 digit: 0-25 for A-Z, 26-51 for a-z, 52-61 for 0-9, 62 for "+", 63 for "/";
// -1 for anything else ("=" included).
int Base64DigitValue(char c);
// The alphabet character of a 6-bit value (only the low six bits count).
char Base64EncodeDigit(int value);

// Standard base64 with "=" padding and no line breaks.
std::string Base64Encode(std::string_view bytes);
// Appends the base64 of `bytes` in lines of `lineChars` characters (a multiple of four; the last
// line may be shorter), each ended by CR-LF, as mail bodies carry it; nothing for no bytes.
void AppendBase64Lines(std::string& out, std::string_view bytes, std::size_t lineChars = 76);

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
