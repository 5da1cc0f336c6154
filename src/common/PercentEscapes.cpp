/*
 * Two decoders share one escape reader. The loose one copies a bad "%" through as text, and the
 * strict one rejects the whole text instead. Both copy every other byte as it is, so the output is
 * never longer than the input. For example, "a%41b" gives "aAb", and "50%" stays "50%" in the
 * loose form.
 */
#include "common/PercentEscapes.h"

#include "common/TextUtil.h"

namespace common {

namespace {

// The byte of the escape at `pos`, or -1 when no "%" with two hexadecimal digits starts there.
int EscapedByteAt(std::string_view text, std::size_t pos) {
    // The escape needs two more characters. A "%4" at the very end stops here before anything past
    // the text is read.
    if (text[pos] != '%' || pos + 2 >= text.size())
        return -1;
    const int high = HexDigitValue(text[pos + 1]);
    // The second digit is read only when the first is valid.
    const int low = high >= 0 ? HexDigitValue(text[pos + 2]) : -1;
    return low >= 0 ? high * 16 + low : -1;
}

} // namespace

std::string DecodePercentEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const int byte = EscapedByteAt(text, pos);
        if (byte >= 0) {
            out += static_cast<char>(byte);
            // This skips both digits; the loop's increment then passes the "%".
            pos += 2;
        } else {
            out += text[pos];
        }
    }
    return out;
}

std::optional<std::string> DecodePercentEscapesStrict(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '%') {
            out += text[pos];
            continue;
        }
        const int byte = EscapedByteAt(text, pos);
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
        pos += 2;
    }
    return out;
}

} // namespace common
