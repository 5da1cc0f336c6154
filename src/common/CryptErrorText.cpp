/*
 * Maps certificate and S/MIME error codes to Japanese messages. Three codes share the
 * no-certificate text, and any unknown code falls back to its hex form.
 */
#include "common/CryptErrorText.h"

#include <cstdio>

namespace common {

std::string GetCryptErrorText(std::uint32_t code) {
    switch (code) {
    case kCryptErrorNotFound:
    case kCryptErrorInvalidMsgType:
    case kCryptErrorNoCertificate:
        return "電子証明書を持っていません";
    case kCryptErrorAsn1BadTag:
        return "電子証明書の表示に失敗しました";
    case kCryptErrorNoMemory:
        return "領域不足です";
    case kCryptErrorDecryptFailed:
        return "復号化に失敗しました";
    case kCryptErrorReadFailed:
        return "読み込みに失敗しました";
    default: {
        char hex[16];
        // Eight hex digits plus the NUL fit in 16 bytes: 255 gives "000000ff".
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(code));
        return hex;
    }
    }
}

} // namespace common
