// Plain text to HTML: escaping, blanks, line ends, and links for web, file and mail addresses.

#include "parser/LinkMaker.h"

#include <array>

#include "common/HtmlEscape.h"
#include "common/MailItem.h"
#include "common/TextUtil.h"
#include "parser/MailPage.h"

namespace parser {

namespace {

// A web address stops at any control byte, blank, DEL or non-ASCII byte, and at quotes, angle
// brackets and the backtick.
bool EndsWebAddress(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`';
}

// A file address may hold blanks and non-ASCII bytes, since paths often do; it stops at other
// control bytes, DEL, quotes, angle brackets and the backtick.
bool EndsFileAddress(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != ' ') || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' ||
           c == '`';
}

constexpr bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Past the end of the text counts as blank, so a blank at the end of the text keeps its width.
bool IsBlankOrLineEnd(std::string_view text, size_t i) {
    return i >= text.size() || text[i] == ' ' || text[i] == '\r' || text[i] == '\n';
}

// The address is escaped both in the href and as the link text; `prefix` such as "mailto:" goes
// into the href only.
void AppendLink(std::string& out, std::string_view prefix, std::string_view address,
                std::string_view attributes) {
    out += "<A href=\"";
    out += prefix;
    common::AppendEscapedHtml(out, address);
    out += '"';
    out += attributes;
    out += '>';
    common::AppendEscapedHtml(out, address);
    out += "</A>";
}

} // namespace

// The longest leading run that common::IsAddressDelimiter does not stop; empty when the first byte
// is a delimiter.
std::string_view ReadAddressToken(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && !common::IsAddressDelimiter(text[end]))
        ++end;
    return text.substr(0, end);
}

std::string_view ReadHttpUrl(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && !EndsWebAddress(text[end]))
        ++end;
    return text.substr(0, end);
}

std::string_view ReadFileUrl(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && !EndsFileAddress(text[end]))
        ++end;
    return text.substr(0, end);
}

size_t MakeLinksInLine(std::string_view text, std::string& out) {
    size_t prefix = common::MatchPrefixNoCase(text, "http://");
    if (!prefix)
        prefix = common::MatchPrefixNoCase(text, "https://");
    if (prefix) {
        std::string_view url = ReadHttpUrl(text);
        if (url.size() <= prefix)
            return 0;
        AppendLink(out, {}, url, " target=\"blank\"");
        return url.size();
    }
    prefix = common::MatchPrefixNoCase(text, "file://");
    if (!prefix)
        prefix = common::MatchPrefixNoCase(text, "file:\\\\");
    if (prefix) {
        std::string_view url = ReadFileUrl(text);
        if (url.size() <= prefix)
            return 0;
        AppendLink(out, {}, url, " target=\"blank\"");
        return url.size();
    }
    return 0;
}

namespace {

// The bytes EscapeTextForHtml has to look at; every other byte (UTF-8 ones among them) is copied
// as it stands, a run at a time. With mailto links every letter and digit may begin an address.
struct SpecialBytes {
    // The literal's length of 11 takes in its terminating NUL; NUL is marked again below and
    // dropped by the switch.
    constexpr explicit SpecialBytes(bool mailtoLinks) {
        for (unsigned char c : std::string_view("\n\"&<> hHfF", 11))
            special[c] = true;
        special[0] = true;
        // With mailto links every ASCII letter and digit stops the fast copy, since any of them
        // may begin an address.
        for (int c = 0; mailtoLinks && c < 128; ++c)
            special[c] = special[c] || IsAsciiAlnum(static_cast<char>(c));
    }
    std::array<bool, 256> special{};
};

// Both tables are built at compile time, one for each setting of mailtoLinks.
constexpr SpecialBytes kSpecial(false);
constexpr SpecialBytes kSpecialWithMailto(true);

} // namespace

// Appends to `out` in place: runs of ordinary bytes are copied in one append, and only marked
// bytes are examined one at a time.
void AppendTextAsHtml(std::string_view text, bool blanksAsNbsp, bool mailtoLinks, std::string& out) {
    const std::array<bool, 256>& special = mailtoLinks ? kSpecialWithMailto.special : kSpecial.special;
    size_t i = 0;
    while (i < text.size()) {
        const size_t runStart = i;
        while (i < text.size() && !special[static_cast<unsigned char>(text[i])])
            ++i;
        out.append(text.data() + runStart, i - runStart);
        if (i == text.size())
            break;
        const char c = text[i];
        // ExtractMailAddress gives the address length or 0; the link text is cut to that length
        // within the address token, and `i` moves past it.
        if (mailtoLinks && IsAsciiAlnum(c)) {
            size_t length = common::ExtractMailAddress(text.substr(i));
            if (length) {
                std::string_view address = ReadAddressToken(text.substr(i)).substr(0, length);
                AppendLink(out, "mailto:", address, {});
                i += length;
                continue;
            }
        }
        // "http", "https" and "file" addresses: the second letter tells whether one may begin.
        if ((c == 'h' || c == 'H' || c == 'f' || c == 'F') && i + 1 < text.size() &&
            (text[i + 1] == 't' || text[i + 1] == 'T' || text[i + 1] == 'i' || text[i + 1] == 'I')) {
            // A filter hit such as "hi" or "fixed" is not a link: MakeLinksInLine returns 0 and
            // the byte is written by the switch below.
            size_t used = MakeLinksInLine(text.substr(i), out);
            if (used) {
                i += used;
                continue;
            }
        }
        switch (c) {
        // Only the line feed becomes "<br>"; a CR before it is copied as it is.
        case '\n':
            out += "<br>";
            break;
        case '\0':
            break;
        // With blanksAsNbsp, "a  b" gives "a&nbsp;&nbsp;b": the first blank has a blank after it
        // and the second has one before it; "a b" keeps its plain blank.
        case ' ':
            // A blank between two words stays a blank so long lines still wrap; blanks in a run,
            // at a line's start or at its end keep their width as "&nbsp;".
            if (blanksAsNbsp && (i == 0 || text[i - 1] == '\n' || text[i - 1] == '\r' || text[i - 1] == ' ' ||
                                 IsBlankOrLineEnd(text, i + 1)))
                out += "&nbsp;";
            else
                out += ' ';
            break;
        default:
            // Bytes that have an HTML reference, such as "<" and "&", go out as the reference; a
            // byte for which HtmlReference gives nothing is copied as it stands.
            if (const std::string_view reference = common::HtmlReference(c); !reference.empty())
                out += reference;
            else
                out += c;
            break;
        }
        ++i;
    }
}

// Reserves a quarter more than the input for references and tags the escaping adds.
std::string EscapeTextForHtml(std::string_view text, bool blanksAsNbsp, bool mailtoLinks) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    AppendTextAsHtml(text, blanksAsNbsp, mailtoLinks, out);
    return out;
}

} // namespace parser
