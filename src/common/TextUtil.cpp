/*
 * Implements the shared text routines over byte strings. Case-free searches fold only A-Z. Line
 * and field cutting splits at ASCII bytes, which never occur inside a multi-byte UTF-8 character.
 * The list helpers build or scan comma-separated recipient lists. Positions are byte offsets; the
 * skipping routines clamp to the text's size rather than returning npos.
 */
#include "common/TextUtil.h"

#include "common/AddressSplit.h"

namespace common {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::size_t MatchPrefix(std::string_view text, std::string_view prefix) {
    // An empty prefix is refused here because starts_with would accept it for every text.
    if (prefix.empty() || !text.starts_with(prefix))
        return 0;
    return prefix.size();
}

std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t pos) {
    // The pos <= size test comes first so the subtraction cannot wrap; an empty word matches at
    // pos itself for any pos up to the size.
    for (; pos <= text.size() && text.size() - pos >= word.size(); ++pos) {
        if (StartsWithNoCase(text, pos, word))
            return pos;
    }
    return std::string_view::npos;
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // A starting pos beyond the end skips the loop and comes back clamped to the size.
    return pos < text.size() ? pos : text.size();
}

std::size_t SkipDigitsAndSeparators(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    // Example: "12, 3" from 0 skips "12", then ", ", and returns 4, the start of "3"; from a
    // separator no digits are skipped and it goes straight to the next number.
    while (pos < text.size() && !IsDigit(text[pos]))
        ++pos;
    return pos < text.size() ? pos : text.size();
}

std::string CutAtLineEnd(std::string_view text) {
    std::string line = CutAtLineEndDbcs(text);
    for (char& c : line) {
        if (c == '\t')
            c = ' ';
    }
    return line;
}

std::string CutAtLineEndDbcs(std::string_view text) {
    // CR and LF never occur inside a UTF-8 character, so a byte search cuts cleanly. A plain loop:
    // find_first_of searches the two-byte set once per byte of the text.
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    return std::string(text.substr(0, end));
}

std::size_t Utf8CharLengthAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // Only the second byte's range depends on the lead; the later bytes need just the 10xxxxxx
    // pattern.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text gives 0, which is how TabLineReader's
    // DropCutCharacter finds where a cut line stops being whole characters.
    if (text.size() - pos < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string LowerCaseDbcs(std::string_view text) {
    std::string lowered(text);
    LowerAsciiInPlace(lowered);
    return lowered;
}

void LowerAsciiInPlace(std::string& text) {
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above and never look like A-Z.
    for (char& c : text)
        c = LowerAsciiChar(c);
}

bool CutToUtf8Bytes(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return false;
    std::size_t end = maxBytes;
    // Backs up from the first dropped byte while it is a continuation byte, so a character
    // straddling the limit goes whole. Example: "a" then C3 A9 with maxBytes 2: the byte at 2 is
    // A9, end moves to 1, and the result is "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return true;
}

bool HasNonAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

std::string TrimLeadingSpaces(std::string_view text) {
    return std::string(text.substr(SkipSpaces(text)));
}

std::string TrimSpaces(std::string_view text) {
    text = text.substr(SkipSpaces(text));
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(0, end));
}

std::string ExpandTabs(std::string_view text, int tabWidth) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            out.append(static_cast<std::size_t>(tabWidth > 0 ? tabWidth : 0), ' ');
        else
            out.push_back(c);
    }
    return out;
}

BlankLineRemoval RemoveBlankLines(std::string_view text) {
    BlankLineRemoval result;
    result.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "\r\n") == 0) {
            ++result.crlfPairs;
            // Example: "a", CR LF, CR LF, "b" counts 2 pairs; the first is kept because another
            // follows, the second is dropped, giving "a", CR LF, "b"; "a", CR LF, "b" gives "ab".
            if (text.compare(i + 2, 2, "\r\n") == 0)
                result.text.append("\r\n");
            i += 2;
        } else {
            result.text.push_back(text[i++]);
        }
    }
    return result;
}

std::string GetBarField(std::string_view text, int n) {
    return GetSeparatedField(text, n, '|');
}

std::string GetSeparatedField(std::string_view text, int n, char separator) {
    // The separator is ASCII, and ASCII bytes never occur inside a multi-byte UTF-8 character.
    if (n < 0)
        return {};
    std::size_t start = 0;
    // Skips n separators; running out first means the field does not exist. Example: "x", tab,
    // "y", tab, "z" gives "y" for n 1 and an empty string for n 3.
    for (int i = 0; i < n; ++i) {
        std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos)
            return {};
        start = next + 1;
    }
    std::size_t end = text.find(separator, start);
    return std::string(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string AppendCommaIfMissing(std::string_view list) {
    std::string out(list);
    if (!out.empty() && out.back() != ',')
        out.push_back(',');
    return out;
}

bool IsHtmlDocument(std::string_view text) {
    static constexpr std::string_view kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 ";
    return MatchPrefixNoCase(text, kDoctype) != 0;
}

int CompareUrls(std::string_view a, std::string_view b) {
    // An empty side never compares equal, even with another empty side.
    if (a.empty() || b.empty())
        return 1;
    std::string left = LowerCaseDbcs(a);
    std::string right = LowerCaseDbcs(b);
    // Neither side is empty here, so back() is valid. Example: "Example.com" and "example.com/"
    // both become "example.com/" and give 0.
    if (left.back() != '/')
        left.push_back('/');
    if (right.back() != '/')
        right.push_back('/');
    int order = left.compare(right);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string FormatDisplayAddress(std::string_view name, std::string_view address) {
    std::string out;
    if (!name.empty()) {
        out.append(QuoteName(name, kListNameSpecials)).append(" <").append(address).append(">");
    } else {
        out.append(address);
    }
    return out;
}

void AppendDisplayAddress(std::string& list, std::string_view name, std::string_view address) {
    if (name.empty() && address.empty())
        return;
    if (!list.empty())
        list += ',';
    list += FormatDisplayAddress(name, address);
}

bool IsNotInCommaList(std::string_view list, std::string_view address) {
    if (list.empty() || address.empty())
        return true;
    size_t pos = 0;
    // pos moves one past each comma, so after the last item it is size + 1 and the loop ends; a
    // trailing comma or ",," gives an empty item that stops the scan, so later items are never
    // compared.
    while (pos <= list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view item = list.substr(pos, end - pos);
        if (item.empty())
            break;
        if (item == address)
            return false;
        pos = end + 1;
    }
    return true;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace common
