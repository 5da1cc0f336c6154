#pragma once
// Escaping text for HTML and reading character references back, shared by the page builders.

#include <string>
#include <string_view>

namespace parser {

// The text with & < > " ' as character references, safe in element content and in quoted
// attribute values.
std::string EscapeHtmlText(std::string_view text);
// Appends the escaped text to `out`.
void AppendEscapedHtml(std::string& out, std::string_view text);

// The text with its character references read: numeric ones (&#65; &#x41;) and the named ones
// that mail and URL tricks use; an unknown name stays as written. In an attribute value a name
// written without ";" is read only when no letter, digit or "=" follows, as browsers do.
std::string DecodeHtmlEntities(std::string_view text, bool inAttribute);

// True for the blanks of HTML: tab, LF, FF, CR and space.
constexpr bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// ASCII lower case of a text.
std::string LowerAscii(std::string_view text);

} // namespace parser
