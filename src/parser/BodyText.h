#pragma once
// The text of a text part as the program shows it: transfer decoding, conversion from the part's
// charset to UTF-8, line ends, the blank test and the last touches before it is written.

#include <string>
#include <string_view>

#include "common/MailRecords.h"

namespace parser {

// A quoted-printable body: "=" and two hexadecimal digits (either case) become one byte, "=" at
// the end of a line removes the line end, every other byte is copied.
std::string DecodeQuotedPrintable(std::string_view in);

// Valid UTF-8: a leading byte-order mark dropped, each byte that begins no valid character
// replaced by U+FFFD.
std::string ValidateUtf8(std::string_view text);

// Bytes (taken over, so a big text is not held twice) in the charset `charsetName` (a "charset=" value, any
// case; empty when none was given) as UTF-8. ISO-2022-JP goes through the JIS arithmetic and CP932, Shift_JIS
// and its aliases through CP932, UTF-8 is validated, other charsets go through iconv. Text in no charset (or
// one iconv does not know) is taken as ISO-2022-JP when it holds JIS escapes, as UTF-8 when it is valid
// UTF-8, else as CP932.
std::string ConvertToUtf8(std::string bytes, std::string_view charsetName);

// The text with every line end (CR LF, lone LF, lone CR) written as CR LF.
std::string NormalizeLineEnds(std::string text);

// True when the text holds a character other than blanks, tabs, line ends and the full-width
// blank U+3000.
bool IsNonBlankText(std::string_view text);

// A text part's final form: a line of only ".." (dot-stuffing left in a stored mail) becomes ".";
// with `flowed` a line ending in a blank joins the next line (the blank goes too with `delSp`).
std::string FinishPlainText(std::string text, bool flowed, bool delSp);

} // namespace parser
