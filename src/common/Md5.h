#pragma once
// MD5 digests, HMAC-MD5 keyed digests and the CRAM-MD5 answer that an SMTP server's challenge asks for.

#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// An MD5 digest: 16 bytes.
using Md5Digest = std::array<unsigned char, 16>;

// The running state of one MD5 digest. Use it only through the functions below.
struct Md5Context {
    struct Free {
        void operator()(EVP_MD_CTX* ctx) const;
    };
    std::unique_ptr<EVP_MD_CTX, Free> m_ctx;
    bool m_started = false;
};

// Starts (or restarts) a digest.
void Md5Init(Md5Context& context);
// Adds bytes. A context that is not started (new, or cleared by Md5Final) is started first.
void Md5Update(Md5Context& context, const void* bytes, std::size_t length);
void Md5Update(Md5Context& context, std::string_view bytes);
// Writes the digest of everything added since Md5Init and clears the context.
void Md5Final(Md5Digest& digest, Md5Context& context);

// The MD5 digest of `bytes` in one step.
Md5Digest Md5(std::string_view bytes);

// HMAC over MD5 (RFC 2104): a key longer than 64 bytes is replaced by its MD5 digest, the key is
// padded with zeros to 64 bytes, inner = MD5((key ^ 0x36...) + text),
// result = MD5((key ^ 0x5c...) + inner).
Md5Digest HmacMd5(std::string_view text, std::string_view key);

// The digest as 32 lower-case hexadecimal digits, two per byte in byte order.
std::string Md5Hex(const Md5Digest& digest);

// The answer line to a CRAM-MD5 challenge (RFC 2195), without CR LF: the base64 of
// "user hexdigest", where hexdigest is the HMAC-MD5 of the decoded challenge keyed with the
// password. User and password go in as their UTF-8 bytes. Blanks, CR and LF around the challenge
// are ignored; nothing when the challenge is not valid base64.
std::optional<std::string> CramMd5Response(std::string_view user, std::string_view password,
                                           std::string_view base64Challenge);

} // namespace common
