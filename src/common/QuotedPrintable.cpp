/*
 * Hexadecimal pairs are read with a lenient digit rule, and header words are decoded byte by byte.
 * The word's bytes are collected first and are converted from ISO-2022-JP only at the end, because
 * one multibyte character may span several escapes.
 */
#include "common/QuotedPrintable.h"

#include "common/JisConvert.h"

namespace common {
namespace {

int QuotedHexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // A "*" stands for the digit 0, so "*F" reads as 15.
    if (c == '*')
        return 0;
    return -1;
}

bool EndsShortPair(std::string_view text, size_t pos) {
    // The end of the text counts as a terminator.
    if (pos >= text.size())
        return true;
    char c = text[pos];
    return c == '\0' || c == '\r' || c == '\n' || c == ',' || c == ':';
}

} // namespace

int HexPairValue(std::string_view text, size_t pos, size_t* length) {
    if (pos >= text.size())
        return -1;
    int high = QuotedHexValue(text[pos]);
    if (high < 0)
        return -1;
    // For example, "A," gives 10 with length 1, while "A5" gives 165 with length 2.
    if (EndsShortPair(text, pos + 1)) {
        if (length)
            *length = 1;
        return high;
    }
    int low = QuotedHexValue(text[pos + 1]);
    if (low < 0)
        return -1;
    if (length)
        *length = 2;
    return high * 16 + low;
}

std::string DecodeQuotedPrintableWord(std::string_view text, bool fromJis) {
    std::string bytes;
    bytes.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '=') {
            size_t length = 0;
            int value = HexPairValue(text, pos + 1, &length);
            if (value >= 0) {
                bytes += static_cast<char>(value);
                // This skips the "=" and the one or two digits that were read.
                pos += 1 + length;
                continue;
            }
        }
        // Only a literal "_" becomes a blank; an escaped "=5F" stays "_".
        bytes += c == '_' ? ' ' : c;
        ++pos;
    }
    return fromJis ? JisToSjis(bytes) : bytes;
}

} // namespace common
