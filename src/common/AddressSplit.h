#pragma once
// Splitting one address text ("Name <address>", "\"Name\" address", "address (comment)") into the
// mail address and the display name.

#include <string>
#include <string_view>
#include <vector>

namespace common {

// The characters a display name is quoted for in a mail header (RFC 5322 section 3.2.3 specials).
inline constexpr std::string_view kHeaderNameSpecials = "()<>[]:;@\\,.\"";
// The characters a name is quoted for in a recipient text of the program's own ("name <address>,
// ..."), so that SplitAddressList and SplitNameAndAddress give the name back whole.
inline constexpr std::string_view kListNameSpecials = ",;<>\"";

// True when the text is one quoted string: double quotes at both ends, every '"' inside escaped.
bool IsQuotedString(std::string_view text);

// The display name put in double quotes, with "\" before each '"' and "\" in it (RFC 5322
// section 3.2.4), when it holds one of `specials`; a quoted string, and a name without them, stay
// as they are.
std::string QuoteName(std::string_view name, std::string_view specials);

// The text inside a quoted string with its quoted pairs undone; any other text as it is.
std::string UnquoteName(std::string_view name);

// Splits a decoded address text into its address and display name (either may come out empty).
// Each piece holds at most 259 Shift-JIS bytes, cut between characters, without blanks around
// it; a name taken from double quotes loses its quoted pairs' backslashes, and a name holding ","
// or ";" is put in double quotes (QuoteName).
void SplitNameAndAddress(std::string_view text, std::string& address, std::string& name);

// One item of a recipient list.
struct AddressListItem {
    std::string address;
    std::string name;
};

// The pieces of a recipient list, split at "," and ";" outside double quotes, each with the
// separator that ends it (the last one without).
std::vector<std::string_view> SplitAddressPieces(std::string_view list);
// A piece without the separator that ends it.
std::string_view WithoutSeparator(std::string_view piece);

// The items of a recipient list, split at "," and ";" outside double quotes, each through
// SplitNameAndAddress. Empty pieces (",," or a trailing ",") give no item.
std::vector<AddressListItem> SplitAddressList(std::string_view list);

// The item of the list with that index (from 0); false, and both texts emptied, after the last.
bool GetAddressListItem(std::string_view list, std::size_t index, std::string& address, std::string& name);

} // namespace common
