#pragma once
// Splitting one address text ("Name <address>", "\"Name\" address", "address (comment)") into the
// mail address and the display name.

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Splits a decoded address text into its address and display name (either may come out empty).
// Each piece holds at most 259 Shift-JIS bytes, cut between characters, without blanks around
// it; a name holding "," or ";" is put in double quotes.
void SplitNameAndAddress(std::string_view text, std::string& address, std::string& name);

// One item of a recipient list.
struct AddressListItem {
    std::string address;
    std::string name;
};

// The items of a recipient list, split at "," and ";" outside double quotes, each through
// SplitNameAndAddress. Empty pieces (",," or a trailing ",") give no item.
std::vector<AddressListItem> SplitAddressList(std::string_view list);

// The item of the list with that index (from 0); false, and both texts emptied, after the last.
bool GetAddressListItem(std::string_view list, std::size_t index, std::string& address, std::string& name);

} // namespace common
