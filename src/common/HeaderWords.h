#pragma once
// Decoding of one mail header text with RFC 2047 encoded words (and raw ISO-2022-JP, Shift-JIS or
// UTF-8 bytes) into UTF-8.

#include <string>
#include <string_view>

namespace common {

// Decodes a header text into UTF-8; the result is always valid UTF-8.
//  - Q and B words in ISO-2022-JP (and its misspelling "iso-2202-jp"), Shift_JIS, x-sjis and
//    us-ascii go through JisToSjis and CP932; runs of adjacent UTF-8 words are joined before they
//    are checked, so a character split across two words comes out whole; words in any other
//    charset iconv knows are converted by iconv; a word in an unknown charset stays as it is.
//    Charset and encoding letters are compared without case. Blanks, tabs and line ends right
//    after a word's "?=" vanish; a word without "?=" takes the rest of the text.
//  - Outside words a tab becomes a blank, an ESC sequence starts raw ISO-2022-JP up to the return
//    to ASCII, and a run of non-ASCII bytes stays when it is valid UTF-8 or is read as CP932.
//  - With `quotedPrintableFirst` the whole text is first unescaped ("=" and two hexadecimal digits
//    become the byte, "=" before a line end goes). When the text ends with "=" (a soft line break:
//    the caller must join the next line and decode again) `*needsNextLine` is set and the result
//    is the decoding of the text before it.
std::string DecodeHeaderText(std::string_view text, bool quotedPrintableFirst = false,
                             bool* needsNextLine = nullptr);

} // namespace common
