#pragma once
// The Japanese message for a certificate or S/MIME error code.

#include <cstdint>
#include <string>

namespace common {

// Codes the certificate and S/MIME code reports besides its own small numbers 1 to 4.
inline constexpr std::uint32_t kCryptErrorNotFound = 0x80092004;       // no certificate found
inline constexpr std::uint32_t kCryptErrorInvalidMsgType = 0x80091004; // not a message for us
inline constexpr std::uint32_t kCryptErrorAsn1BadTag = 0x8009310B;     // certificate does not decode
inline constexpr std::uint32_t kCryptErrorNoCertificate = 1;
inline constexpr std::uint32_t kCryptErrorNoMemory = 2;
inline constexpr std::uint32_t kCryptErrorDecryptFailed = 3;
inline constexpr std::uint32_t kCryptErrorReadFailed = 4;

// The text shown for `code`; an unknown code is shown as eight lower-case hex digits.
std::string GetCryptErrorText(std::uint32_t code);

} // namespace common
