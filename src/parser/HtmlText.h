#pragma once
// Reading character references back and the blanks of HTML, shared by the page builders.

#include <string>
#include <string_view>

namespace parser {

// The text with its character references read: numeric ones (&#65; &#x41;) and the named ones
// that mail and URL tricks use; an unknown name stays as written. In an attribute value a name
// written without ";" is read only when no letter, digit or "=" follows, as browsers do.
std::string DecodeHtmlEntities(std::string_view text, bool inAttribute);

// True for the blanks of HTML: tab, LF, FF, CR and space.
constexpr bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace parser
