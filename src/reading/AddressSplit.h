#pragma once
// Splitting one address text ("Name <address>", "\"Name\" address", "address (comment)") into the
// mail address and the display name.

#include <string>
#include <string_view>

namespace reading {

// Splits a decoded address text into its address and display name (either may come out empty).
// Each piece holds at most 259 Shift-JIS bytes, cut between characters, without blanks around
// it; a name holding "," or ";" is put in double quotes.
void SplitNameAndAddress(std::string_view text, std::string& address, std::string& name);

} // namespace reading
