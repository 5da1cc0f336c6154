/*
 * Makes menu captions out of UTF-8 text. ShortenMenuText walks the text one character at a time
 * and budgets by Shift-JIS width, and EscapeMenuAmpersands doubles every "&".
 */
#include "reading/MenuText.h"

#include "common/ShiftJis.h"

namespace reading {

std::string ShortenMenuText(std::string_view text, size_t maxBytes) {
    std::string shortened;
    size_t bytes = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = common::Utf8CharLength(text, pos);
        const size_t width = common::SjisWidthOfChar(text, pos);
        // The width is checked before appending, so the kept text never exceeds maxBytes. With
        // maxBytes 4 and "あいう" at width 2 each, the result is "あい..".
        if (bytes + width > maxBytes)
            return shortened + "..";
        const unsigned char first = static_cast<unsigned char>(text[pos]);
        // Only the first byte is tested, and each such byte becomes one ".".
        if (first < 0x20 || first == 0x7F)
            shortened += '.';
        else
            shortened.append(text.substr(pos, length));
        bytes += width;
        pos += length;
    }
    return shortened;
}

std::string EscapeMenuAmpersands(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

} // namespace reading
