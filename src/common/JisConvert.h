#pragma once
// ISO-2022-JP <-> Shift-JIS (CP932) by the standard arithmetic, on raw bytes. The arithmetic keeps
// the CP932 extensions (NEC special characters, NEC-selected IBM extensions) that real mail uses and
// that strict converters reject.

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// ESC sequences of ISO-2022-JP.
inline constexpr std::string_view kJisKanjiIn = "\x1b$B"; // opens a run of JIS X 0208 pairs
inline constexpr std::string_view kJisAsciiIn = "\x1b(B"; // back to ASCII
inline constexpr std::string_view kJisKanaIn = "\x1b(I";  // a run of JIS X 0201 katakana

// The JIS X 0208 code (first byte << 8 | second) of a Shift-JIS double-byte code, by the standard
// arithmetic; for a code outside lead 0x81-0x9F/0xE0-0xEF and second 0x40-0xFC the bytes are what
// the arithmetic gives, taken modulo 256.
uint16_t SjisToJisCode(uint16_t sjis);
// The Shift-JIS code of a JIS X 0208 code whose bytes are 0x21-0x7E; 0 for any other pair.
uint16_t JisToSjisCode(uint16_t jis);

// Shift-JIS (CP932) bytes to ISO-2022-JP: ESC $ B before each run of double-byte characters and
// ESC ( B after it; half-width katakana travel in ESC ( I runs; other single bytes are copied.
// A text that ends inside a run gets its closing ESC ( B. With `addLineEnd`, CR-LF is appended.
// A double-byte character whose JIS bytes would fall outside 0x21-0x7E (user-defined area, IBM
// extensions, a broken second byte) cannot travel in seven bits and becomes "?".
std::string SjisToJis(std::string_view cp932, bool addLineEnd = false);

// SjisToJis appended to `out`; with `widenKana` the half-width katakana are widened on the way
// exactly as HalfWidthKanaToFullWidth does. One pass and no intermediate text: the inner loop of
// outgoing bodies.
void AppendSjisAsJis(std::string& out, std::string_view cp932, bool widenKana);

// The body form of AppendSjisAsJis: the text is cut into lines at CR, LF or CR-LF (each one line
// end), each line is converted on its own (a run it opens is closed at its end) and each line end
// becomes CR-LF; the end of the text adds none.
void AppendSjisLinesAsJis(std::string& out, std::string_view cp932, bool widenKana);

// ISO-2022-JP bytes to Shift-JIS (CP932): pairs inside ESC $ B or ESC $ @ runs are converted,
// ESC ( B and ESC ( J switch back, ESC ( I runs are half-width katakana (bit 7 set on the bytes
// 0x21-0x5F; a line end, a blank or any other byte in the run is copied as it is); the ESC of any
// other sequence is dropped and the bytes after it are read as text. A lone byte at the end of a
// double-byte run (before the end of the text, an escape or a line end) is dropped; a pair outside JIS X 0208
// becomes "?". A CR or LF inside a double-byte run is copied as it is, so a run left open at a line end keeps
// the line end.
std::string JisToSjis(std::string_view jis);

} // namespace common
