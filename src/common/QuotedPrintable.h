#pragma once
// Quoted-printable escapes in header words, and the hexadecimal pair reader they share with colour
// texts.

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The value of the two hexadecimal digits (either case) at `pos`; "*" counts as the digit 0. When
// the character after the first digit is the end of the text, CR, LF, "," or ":", the first digit
// alone is the value (high digit 0) and `length` is 1, else it is 2. -1 when the digits there are
// not hexadecimal.
int HexPairValue(std::string_view text, size_t pos = 0, size_t* length = nullptr);

// The text of a Q-encoded header word: "=" and the hexadecimal pair after it become that byte,
// "_" becomes a blank, other characters (an "=" without a pair included) are copied. With
// `fromJis` the bytes are ISO-2022-JP and come back as Shift-JIS (CP932) through JisToSjis.
std::string DecodeQuotedPrintableWord(std::string_view text, bool fromJis = false);

} // namespace common
