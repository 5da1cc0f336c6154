/*
 * Splits UTF-8 HTML into pieces by byte position. A caller finds a "<", asks MarkupAt what it
 * starts, then uses CommentEnd, BogusEnd or ReadTag to find where that piece ends and resumes
 * after it; FindEndTag jumps over raw-text content. Tag and Attribute hold string_views and
 * offsets into the caller's text, so that text must outlive them. DecodeReferenceAt decodes one
 * character reference and DecodeReferences a whole value, both writing through AppendUtf8, and
 * ForEachHeadMeta combines the scanners to visit META tags before the head's end tag.
 */
#include "compose/HtmlTags.h"

#include <array>
#include <utility>

#include "common/TextUtil.h"

namespace compose::html {

namespace {

// Only ASCII letters count, so a "<" followed by a UTF-8 lead byte is plain text.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The five blank bytes HTML recognises; a vertical tab or any other byte stays part of a name or
// value.
bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The named references a mail page uses; any other name stays as text.
constexpr std::array<std::pair<std::string_view, char32_t>, 24> kNamedReferences{{
    {"nbsp", 0xA0},     {"quot", '"'},     {"amp", '&'},      {"lt", '<'},       {"gt", '>'},
    {"apos", '\''},     {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"yen", 0xA5},
    {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB},   {"raquo", 0xBB},
    {"middot", 0xB7},   {"times", 0xD7},   {"divide", 0xF7},  {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"ldquo", 0x201C},  {"rdquo", 0x201D}, {"bull", 0x2022},  {"euro", 0x20AC},
}};

} // namespace

Markup MarkupAt(std::string_view html, std::size_t pos) {
    // A "<" that is the last byte starts nothing. Examples: "<a" is StartTag, "</3" Bogus, "<!x"
    // Bogus, "< a" Text.
    if (pos + 1 >= html.size() || html[pos] != '<')
        return Markup::Text;
    const char next = html[pos + 1];
    if (IsAsciiLetter(next))
        return Markup::StartTag;
    if (next == '/')
        return pos + 2 < html.size() && IsAsciiLetter(html[pos + 2]) ? Markup::EndTag : Markup::Bogus;
    if (next == '!')
        return html.substr(pos, 4) == "<!--" ? Markup::Comment : Markup::Bogus;
    if (next == '?')
        return Markup::Bogus;
    return Markup::Text;
}

std::size_t CommentEnd(std::string_view html, std::size_t pos) {
    // start is just past "<!--". For "<!-- -->": start is 4, the dash at 5 begins "-->", so the
    // result is 8.
    const std::size_t start = pos + 4;
    if (html.substr(start, 1) == ">")
        return start + 1;
    if (html.substr(start, 2) == "->")
        return start + 2;
    // Only dashes can begin an end marker, so other bytes are passed over without comparing
    // substrings.
    for (std::size_t i = start; i < html.size(); ++i) {
        if (html[i] != '-')
            continue;
        if (html.substr(i, 3) == "-->")
            return i + 3;
        if (html.substr(i, 4) == "--!>")
            return i + 4;
    }
    return html.size();
}

std::size_t BogusEnd(std::string_view html, std::size_t pos) {
    // The first ">" ends it, whatever quotes come before.
    const std::size_t close = html.find('>', pos + 1);
    return close == std::string_view::npos ? html.size() : close + 1;
}

bool ReadTag(std::string_view html, std::size_t pos, Tag& tag) {
    // Reset first so a reused Tag keeps no attributes from an earlier read. Returns true only when
    // a ">" closes the tag; the text ending anywhere inside, even within a quoted value, gives
    // false.
    tag = Tag{};
    tag.begin = pos;
    std::size_t i = pos + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameBegin = i;
    while (i < html.size() && !IsHtmlSpace(html[i]) && html[i] != '/' && html[i] != '>')
        ++i;
    tag.name = html.substr(nameBegin, i - nameBegin);
    const std::size_t n = html.size();
    while (i < n) {
        // Slashes between attributes are skipped like blanks, so "<br/>" and "<a / href=x>" read
        // normally; a self-closing slash is not recorded.
        while (i < n && (IsHtmlSpace(html[i]) || html[i] == '/'))
            ++i;
        if (i >= n)
            return false;
        if (html[i] == '>') {
            tag.end = i + 1;
            return true;
        }
        Attribute attribute;
        attribute.begin = i;
        // A name may start with "=", as the browser reads it.
        std::size_t nameEnd = i + 1;
        while (nameEnd < n && !IsHtmlSpace(html[nameEnd]) && html[nameEnd] != '/' && html[nameEnd] != '>' &&
               html[nameEnd] != '=')
            ++nameEnd;
        attribute.name = html.substr(i, nameEnd - i);
        i = nameEnd;
        // Blanks are looked past without being consumed: "a = b" becomes one attribute with value
        // "b", while for "a b" i stays at the blank and "b" is read next as its own attribute.
        std::size_t afterBlanks = i;
        while (afterBlanks < n && IsHtmlSpace(html[afterBlanks]))
            ++afterBlanks;
        if (afterBlanks < n && html[afterBlanks] == '=') {
            i = afterBlanks + 1;
            while (i < n && IsHtmlSpace(html[i]))
                ++i;
            if (i >= n)
                return false;
            attribute.hasValue = true;
            // A quote opens a value only right after "="; the value runs to the next quote of the
            // same kind, so in title="x>y" the ">" does not end the tag.
            if (html[i] == '"' || html[i] == '\'') {
                const std::size_t close = html.find(html[i], i + 1);
                if (close == std::string_view::npos)
                    return false;
                attribute.rawValue = html.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // An unquoted value stops at a blank or ">" but not at "/", so "<a href=x/>" gives
                // the value "x/".
                const std::size_t valueBegin = i;
                while (i < n && !IsHtmlSpace(html[i]) && html[i] != '>')
                    ++i;
                attribute.rawValue = html.substr(valueBegin, i - valueBegin);
            }
        }
        // begin..end spans the name through any closing quote, so slicing the text copies the
        // attribute exactly as written.
        attribute.end = i;
        tag.attributes.push_back(attribute);
    }
    return false;
}

bool NameIs(std::string_view name, std::string_view lowerName) {
    return common::EqualsNoCase(name, lowerName);
}

const Attribute* FindAttribute(const Tag& tag, std::string_view lowerName) {
    // Only the first match is returned; a later duplicate is never seen.
    for (const Attribute& attribute : tag.attributes)
        if (NameIs(attribute.name, lowerName))
            return &attribute;
    return nullptr;
}

std::size_t FindEndTag(std::string_view html, std::size_t pos, std::string_view lowerName) {
    // Each "</" is tested for the name followed by a blank, "/", ">" or the end of text. For
    // "style": "</styles>" is skipped, "</STYLE >" matches.
    for (std::size_t i = html.find("</", pos); i != std::string_view::npos; i = html.find("</", i + 2)) {
        const std::size_t after = i + 2 + lowerName.size();
        if (after > html.size() || !NameIs(html.substr(i + 2, lowerName.size()), lowerName))
            continue;
        if (after == html.size() || IsHtmlSpace(html[after]) || html[after] == '/' || html[after] == '>')
            return i;
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string& out, char32_t c) {
    // NUL, surrogates and values past U+10FFFF become U+FFFD before encoding. Example: U+20AC
    // takes the three-byte branch and gives E2 82 AC.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t DecodeReferenceAt(std::string_view html, std::size_t pos, std::string& out) {
    if (pos >= html.size() || html[pos] != '&')
        return 0;
    // With the limit of 12, the body between "&" and ";" is at most 11 bytes.
    const std::size_t semicolon = html.find(';', pos + 1);
    // No reference in use is longer than this; a far ";" belongs to something else.
    if (semicolon == std::string_view::npos || semicolon - pos > 12)
        return 0;
    const std::string_view body = html.substr(pos + 1, semicolon - pos - 1);
    // A body of "#" alone skips this branch, matches no name and gives 0.
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        char32_t value = 0;
        for (char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && common::LowerAsciiChar(c) >= 'a' && common::LowerAsciiChar(c) <= 'f')
                digit = common::LowerAsciiChar(c) - 'a' + 10;
            if (digit < 0)
                return 0;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            // Once past U+10FFFF the value is pinned to 0x110000, which the next step only grows a
            // little before pinning again, so long digit runs cannot wrap around; AppendUtf8 then
            // writes U+FFFD.
            if (value > 0x10FFFF)
                value = 0x110000; // stays out of range without overflowing
        }
        AppendUtf8(out, value);
        return semicolon - pos + 1;
    }
    // Names compare exactly and need the ";": "&AMP;" and "&amp" both stay text.
    for (const auto& [name, value] : kNamedReferences) {
        if (body == name) {
            AppendUtf8(out, value);
            return semicolon - pos + 1;
        }
    }
    return 0;
}

std::string DecodeReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Decoded output is never rescanned, so "&amp;lt;" gives "&lt;", not "<".
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (const std::size_t length = DecodeReferenceAt(text, i, out)) {
                i += length;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void ForEachHeadMeta(std::string_view html, const std::function<bool(const Tag&)>& visit) {
    // The head's end is found once; META tags after it are never visited.
    std::size_t headEnd = FindEndTag(html, 0, "head");
    if (headEnd == std::string_view::npos)
        headEnd = html.size();
    for (std::size_t i = html.find('<'); i < headEnd; i = html.find('<', i + 1)) {
        const Markup markup = MarkupAt(html, i);
        if (markup == Markup::Comment) {
            // Set one before the end because the loop's find starts at i + 1; a META inside a
            // comment is therefore skipped.
            i = CommentEnd(html, i) - 1;
            continue;
        }
        Tag tag;
        if (markup != Markup::StartTag || !ReadTag(html, i, tag))
            continue;
        // Same adjustment, so "<" bytes inside the tag's attribute values are not taken as new
        // markup.
        i = tag.end - 1;
        if (NameIs(tag.name, "meta") && visit(tag))
            return;
    }
}

} // namespace compose::html
