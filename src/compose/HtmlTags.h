#pragma once
// A small HTML tokenizer shared by the page scanners: where markup starts, how far a tag, comment
// or raw-text element runs, a tag's attributes with their places, and character references. It
// follows the browser's rules for where a tag ends (quoted values only after "="), so that what the
// scanners see as text is text to the browser too. On UTF-8 bytes; multi-byte characters are never
// split because every byte the tokenizer looks for is ASCII.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace compose::html {

enum class Markup {
    Text,     // "<" that starts nothing: plain text
    StartTag, // "<" letter
    EndTag,   // "</" letter
    Comment,  // "<!--"
    Bogus,    // "<!..." or "<?..." or "</" non-letter: ignored up to ">"
};

// What the "<" at `pos` starts.
Markup MarkupAt(std::string_view html, std::size_t pos);

// The position after a comment that starts at `pos` ("<!--"): after the first "-->" or "--!>",
// or at once for "<!-->" and "<!--->"; the end of the text when it never ends.
std::size_t CommentEnd(std::string_view html, std::size_t pos);
// The position after the ">" of a bogus comment at `pos`; the end of the text when there is none.
std::size_t BogusEnd(std::string_view html, std::size_t pos);

struct Attribute {
    std::string_view name;     // as written
    std::string_view rawValue; // without quotes, character references not decoded
    std::size_t begin = 0;     // the whole attribute, name to the end of its value
    std::size_t end = 0;
    bool hasValue = false;
};

struct Tag {
    std::size_t begin = 0; // at "<"
    std::size_t end = 0;   // after ">"
    std::string_view name; // as written
    bool closing = false;
    std::vector<Attribute> attributes;
};

// Reads the start or end tag at `pos`; false when the text ends inside it (the browser drops it).
bool ReadTag(std::string_view html, std::size_t pos, Tag& tag);
// True when `name` equals `lowerName` without regard to ASCII case.
bool NameIs(std::string_view name, std::string_view lowerName);
// The first attribute named `lowerName`, or null.
const Attribute* FindAttribute(const Tag& tag, std::string_view lowerName);

// The position of the end tag "</name" (any case, followed by a blank, "/" or ">") from `pos`;
// npos when there is none.
std::size_t FindEndTag(std::string_view html, std::size_t pos, std::string_view lowerName);

// Calls `visit` with each META start tag of the page's head (the whole page when it has no "</head>"),
// in order, until it answers true.
void ForEachHeadMeta(std::string_view html, const std::function<bool(const Tag&)>& visit);

// Decodes the character reference at `pos` ("&name;", "&#NNN;", "&#xHH;") into `out`; returns its
// length, or 0 when none is there (the "&" is then plain text). Numeric references outside Unicode,
// surrogates and NUL give U+FFFD.
std::size_t DecodeReferenceAt(std::string_view html, std::size_t pos, std::string& out);
// The text with every character reference decoded.
std::string DecodeReferences(std::string_view text);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace compose::html
