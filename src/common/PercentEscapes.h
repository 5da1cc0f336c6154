#pragma once
// Undoing the "%XX" escapes of addresses, file URLs, header parameters and stored cells. A "+"
// stays a "+": none of these texts is a form's body.

#include <optional>
#include <string>
#include <string_view>

namespace common {

// Each "%" followed by two hexadecimal digits (either case) becomes the byte they give; a "%"
// without them stays as it is.
std::string DecodePercentEscapes(std::string_view text);

// The same for a text that only this program escaped: nothing when a "%" lacks its two digits.
std::optional<std::string> DecodePercentEscapesStrict(std::string_view text);

} // namespace common
