#pragma once
// Splitting a mail's HTML into text, tags and comments the way a browser's tokenizer does, so
// that what the page builders check is what the browser will see.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parser {

struct HtmlAttribute {
    std::string name;      // as written
    std::string lowerName; // ASCII lower case
    std::string value;     // as written, character references not read
    bool hasValue = false;
};

enum class HtmlTokenKind {
    Text,     // characters up to the next "<"
    StartTag, // <name attributes...>
    EndTag,   // </name ...>
    Comment,  // <!-- -->, and what browsers read as one: <!x>, <?x>, </ x>, </>
    Doctype,  // <!DOCTYPE ...>
    Stray,    // a "<" that begins no markup: the text "<"
    End,      // the end of the text, or a tag the text ends inside (browsers drop it)
};

struct HtmlToken {
    HtmlTokenKind kind = HtmlTokenKind::End;
    std::string_view raw; // the bytes the token covers
    std::string name;
    std::string lowerName;
    bool selfClosing = false;
    std::vector<HtmlAttribute> attributes; // the first of equal names only, as browsers keep

    // The attribute with that lower-case name, null when none.
    const HtmlAttribute* Find(std::string_view lowerName) const;
};

// Reads the token at `pos` and moves `pos` behind it; false (kind End) at the end of the text.
bool ReadHtmlToken(std::string_view html, size_t& pos, HtmlToken& token);

// The position of the first "</name" (name without case) at or after `pos`; npos when none.
size_t FindClosingTag(std::string_view html, size_t pos, std::string_view lowerName);

} // namespace parser
