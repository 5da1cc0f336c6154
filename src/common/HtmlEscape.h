#pragma once
// Text put into HTML: the character references of the characters that markup reads, one table for
// every page, log and mail body the program writes.

#include <string>
#include <string_view>

namespace common {

// "&amp;", "&lt;", "&gt;" or "&quot;" for & < > and the double quote; empty for any other character.
// For writers that treat line ends or blanks in their own way around it.
constexpr std::string_view HtmlReference(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

// The text with & < > " and the apostrophe ("&#39;") as character references, safe in element
// content and in quoted attribute values.
std::string EscapeHtmlText(std::string_view text);
// Appends the escaped text to `out`.
void AppendEscapedHtml(std::string& out, std::string_view text);

} // namespace common
