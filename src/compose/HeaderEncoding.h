#pragma once
// Header values of an outgoing mail from UTF-8 text: RFC 2047 words in ISO-2022-JP, as Japanese
// mail expects, or in UTF-8 for text that ISO-2022-JP cannot carry (emoji, accented Latin,
// Hangul), so no character the user wrote is lost. CR and LF are taken out of every value first:
// a name, subject or address from outside can never add a header line.

#include <string>
#include <string_view>

namespace compose {

// The text without any CR or LF byte.
std::string RemoveLineBreaks(std::string_view text);

// A Subject (or other free text) value. Pure ASCII that fits on a header line is returned as it
// stands. Otherwise the text goes as EncodeHeaderWords writes it.
std::string EncodeHeaderText(std::string_view utf8);

// Free text as encoded words on folded lines, so no line passes what a header line may hold: the
// text is cut into pieces of 25 Shift-JIS bytes (a double-byte character is never split, so a piece
// can hold 26), each written as "=?ISO-2022-JP?B?...?=", or, when ISO-2022-JP cannot carry the
// piece, as "=?UTF-8?B?...?=" words of at most 45 bytes each; the words after the first are
// preceded by "\r\n " (a folded continuation line). A display name is such text too.
std::string EncodeHeaderWords(std::string_view utf8);

// A display name as a header writes it, the one way every header of the program does: a name in
// double quotes (a quoted string, as recipient texts carry names) is first taken out of them; then
// ASCII stands as it is, or as a quoted string when it holds an RFC 5322 special (kHeaderNameSpecials),
// and other text becomes one "=?ISO-2022-JP?B?...?=" word, or one "=?UTF-8?B?...?=" word when
// ISO-2022-JP cannot carry it. A name too long for one header line goes as EncodeHeaderWords.
std::string EncodeDisplayName(std::string_view utf8);

// A recipient list ("name <address>, address; ...") as a header value: each entry with an address
// becomes "name <address>" (the name through EncodeDisplayName) or the address alone; entries
// without an address are dropped; entries are joined by "," without blanks. A line that would
// pass the 998 characters a header line may hold is folded after a comma.
std::string EncodeAddressHeader(std::string_view list);

// The From header of a sender text, and the address it names.
struct FromHeader {
    std::string value;   // "name <address>" or the address alone
    std::string address; // the bare address, for the envelope sender
};
FromHeader EncodeFromHeader(std::string_view from);

} // namespace compose
