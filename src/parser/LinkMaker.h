#pragma once
// Finding web, file and mail addresses in plain text and writing them as links whose href
// cannot leave its attribute.

#include <cstddef>
#include <string>
#include <string_view>

namespace parser {

// The characters of a mail address token: up to the first address delimiter
// (common::IsAddressDelimiter).
std::string_view ReadAddressToken(std::string_view text);
// A web address: up to a blank or control character, a quote, "<", ">" or a non-ASCII character
// (the full-width blank among them).
std::string_view ReadHttpUrl(std::string_view text);
// A file address, blanks allowed: up to a tab or other control character, a quote, "<" or ">".
std::string_view ReadFileUrl(std::string_view text);

// When `text` begins with "http://", "https://", "file://" or "file:\\" (without case) followed
// by at least one address character, appends the link to `out` and answers the number of
// characters it took; else 0 and `out` is unchanged.
size_t MakeLinksInLine(std::string_view text, std::string& out);

// EscapeTextForHtml (MailPage.h) appending to `out`.
void AppendTextAsHtml(std::string_view text, bool blanksAsNbsp, bool mailtoLinks, std::string& out);

} // namespace parser
