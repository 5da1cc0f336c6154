#pragma once
// Half-width katakana (CP932 single bytes 0xA1-0xDF) to their full-width JIS X 0208 forms, which
// ISO-2022-JP mail can carry. On raw CP932 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

inline constexpr unsigned char kVoicedMark = 0xDE;     // ﾞ
inline constexpr unsigned char kSemiVoicedMark = 0xDF; // ﾟ

inline constexpr bool IsHalfWidthKana(unsigned char byte) {
    return byte >= 0xA1 && byte <= 0xDF;
}
inline constexpr bool IsVoicingMark(unsigned char byte) {
    return byte == kVoicedMark || byte == kSemiVoicedMark;
}

// The full-width CP932 code that JIS X 0201 pairs with a half-width katakana or sign 0xA1-0xDF
// (。「」、・, the katakana, ー, ゛ and ゜); 0 for any other byte.
uint16_t FullWidthKanaCode(unsigned char halfWidth);

// The full-width CP932 code of half-width katakana `halfWidth` merged with the voiced (0xDE) or
// semi-voiced (0xDF) `mark` that follows it: ガ-ボ, パ-ポ, ヴ; 0 when no such form exists.
uint16_t VoicedKanaCode(unsigned char halfWidth, unsigned char mark);

// Widens each half-width katakana and merges a voiced (0xDE) or semi-voiced (0xDF) mark into the
// katakana before it where a voiced form exists (never at the first position); a mark that does
// not merge stays a half-width byte. Double-byte characters and other bytes are copied.
std::string HalfWidthKanaToFullWidth(std::string_view cp932);

// The widening used before ISO-2022-JP encoding of header words and authentication strings: the
// same, except that a mark with no voiced form to merge into is widened on its own (゛ or ゜).
// Bytes below 0x80 are copied; a byte in 0x80-0x9F or 0xE0-0xFF is copied with the byte after it.
std::string WidenKanaForJis(std::string_view cp932);

} // namespace common
