#pragma once
// Base64 (RFC 2045) as a MIME codec: standard encoding with "=" padding, and a decoder that
// refuses any character outside the alphabet.

#include "mime/CMIMECode.h"

namespace mime {

// The base64 codec of outgoing parts.
class CBase64 : public CMIMECode {
public:
    // Decodes text of the base64 alphabet. A character's bit 7 is ignored; "=" is skipped wherever
    // it stands; any other character (line breaks included) fails the whole text, which leaves
    // `target` empty and answers 0. Leftover bits that make no whole byte are dropped.
    std::size_t Decode(std::string_view text, std::string& target) const override;
    // Standard base64 with "=" padding to a multiple of four characters, no line breaks.
    std::string Encode(const void* bytes, std::size_t length) const override;
    // The same text copied into `target` and ended by a NUL.
    void Encode(const void* bytes, char* target, std::size_t length) const override;
    // Four characters for every started group of three bytes.
    std::size_t EncodedLength(std::size_t length) const override { return (length + 2) / 3 * 4; }
};

} // namespace mime
