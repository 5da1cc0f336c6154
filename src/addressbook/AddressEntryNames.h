#pragma once
// Name forms of address-book items: a recipient name made safe for an address field, and a
// person's name with its two parts swapped.

#include <string>
#include <string_view>

namespace addressbook {

// True when the text holds ",", ";", "<" or ">" (in UTF-8 these bytes never lie inside a
// multi-byte character).
bool HasAddressSpecials(std::string_view name);

// The name as a recipient text carries it: in double quotes, its quotes and backslashes escaped,
// when it holds one of those characters or a double quote and is not a quoted string already
// (common::QuoteName); otherwise as it is.
std::string QuoteDisplayName(std::string_view name);
// A name taken from an address field without the double quotes that kept it together.
std::string UnquotedName(const std::string& name);

// The two parts of a personal name swapped around its first separator (blank, comma, full stop or
// full-width blank; separators that follow it are skipped): "Yamada Taro" gives "Taro Yamada",
// "Doe, John" gives "John Doe". The full-width blank is kept as the joint, the others become a
// blank. A text with "@" (an address) or without a separator is returned unchanged.
std::string SwapNameOrder(std::string_view name);

} // namespace addressbook
