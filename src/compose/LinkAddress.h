#pragma once
// Which addresses the HTML editor lets the user put into a hyperlink.

#include <string_view>

namespace compose {

// True for a web, mail, news or file address (or a relative one); false for script addresses
// ("javascript:", "vbscript:", "data:" ...) and any other scheme, whatever their case or the
// blanks and control characters in front of or inside the scheme.
bool IsAllowedLinkAddress(std::string_view address);

} // namespace compose
