#pragma once
// Decoding an address header line (To, Cc) so that its recipients stay apart: a display name that
// decodes to text holding "," or ";" would otherwise split into two bogus recipients.

#include <string>
#include <string_view>

namespace common {

// The header line (its "To:" label and the list behind it) decoded as DecodeHeaderText does, except
// that the list is first split at "," and ";" outside double quotes and each recipient decoded on
// its own; a recipient whose decoded display name holds "," or ";" gets that name in double quotes
// (QuoteName), so SplitAddressList gives it back whole. A line without such a name decodes exactly
// as DecodeHeaderText decodes it.
std::string DecodeAddressHeaderLine(std::string_view line);

} // namespace common
