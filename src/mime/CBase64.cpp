/*
 * Decodes base64 by hand, six bits per character, and encodes through the common base64 routine.
 * The buffer form of Encode copies that same text and adds a NUL.
 */
#include "mime/CBase64.h"

#include <cstring>

#include "common/Base64.h"

namespace mime {

std::size_t CBase64::Decode(std::string_view text, std::string& target) const {
    target.clear();
    target.reserve(text.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int bitCount = 0;
    for (char raw : text) {
        // Clearing bit 7 maps each byte onto ASCII before the alphabet lookup.
        const char c = static_cast<char>(static_cast<unsigned char>(raw) & 0x7F);
        if (c == '=')
            continue;
        const int value = common::Base64DigitValue(c);
        if (value < 0) {
            target.clear();
            return 0;
        }
        // Each digit adds six bits and a byte is emitted once eight are held. For example, "TWE="
        // gives 19, 22, 4: "T" and "W" make 12 bits and emit "M" with 4 left, then "E" makes 10
        // bits and emits "a" with 2 left, which are dropped.
        bits = (bits << 6) | static_cast<unsigned>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            target += static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    return target.size();
}

std::string CBase64::Encode(const void* bytes, std::size_t length) const {
    return common::Base64Encode(std::string_view(static_cast<const char*>(bytes), length));
}

void CBase64::Encode(const void* bytes, char* target, std::size_t length) const {
    const std::string text = Encode(bytes, length);
    // `target` must have room for text.size() + 1 characters, including the NUL.
    std::memcpy(target, text.data(), text.size());
    target[text.size()] = '\0';
}

} // namespace mime
