#pragma once
// The interface of a transfer encoding of MIME parts: bytes to text and text back to bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace mime {

// One transfer encoding (base64 is the one the program sends attachments in).
class CMIMECode {
public:
    virtual ~CMIMECode() = default;

    // Decodes `text` into `target` (replacing what it held); the number of bytes, 0 on failure.
    virtual std::size_t Decode(std::string_view text, std::string& target) const = 0;
    // The encoded text of the bytes, without line breaks.
    virtual std::string Encode(const void* bytes, std::size_t length) const = 0;
    // The encoded text written into `target` and ended by a NUL; `target` must hold
    // EncodedLength(length) + 1 characters.
    virtual void Encode(const void* bytes, char* target, std::size_t length) const = 0;
    // The number of characters Encode makes of `length` bytes.
    virtual std::size_t EncodedLength(std::size_t length) const = 0;
};

} // namespace mime
