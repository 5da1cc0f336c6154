#pragma once
// Syntax check of an e-mail address before it is used (no lookup of the domain): a result code
// and, for a bad domain, where its first bad character lies so that a caller can select it.

#include <cstddef>
#include <optional>
#include <string_view>

namespace common {

// Result codes of CheckMailAddress.
constexpr int kAddressGood = 0;
constexpr int kAddressTooLong = 1;      // 257 bytes or more
constexpr int kAddressNoAt = 2;         // no "@" outside a quoted string, or "@" first
constexpr int kAddressLocalTooLong = 3; // more than 64 bytes before the "@"
constexpr int kAddressBadLocalPart = 4;
constexpr int kAddressBadDomainChar = 5;
constexpr int kAddressBadLiteral = 6; // not "[n.n.n.n]"
constexpr int kAddressNoDomain = 7;   // nothing after the "@"

// One of the codes above. Lengths are counted in Shift-JIS bytes (SjisByteCount), which for
// ASCII is the byte length.
int CheckMailAddress(std::string_view address);

// For an address whose code is kAddressBadDomainChar, the byte offset in `address` of the first
// bad character of its domain; nothing for every other address.
std::optional<std::size_t> CheckMailAddressDomain(std::string_view address);

} // namespace common
