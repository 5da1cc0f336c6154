#include "common/Md5.h"

#include "common/Base64.h"
#include "common/TextUtil.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <new>

namespace common {

namespace {

constexpr std::size_t kMd5BlockSize = 64;

// MD5 comes from a library context of our own with the default provider loaded: the answer to a
// server that asks for CRAM-MD5 must not depend on a system-wide OpenSSL configuration that leaves
// MD5 out (a FIPS-only set-up). Fetched once and kept for the life of the process.
const EVP_MD* Md5Method() {
    static const EVP_MD* const method = [] {
        OSSL_LIB_CTX* library = OSSL_LIB_CTX_new();
        if (library == nullptr || OSSL_PROVIDER_load(library, "default") == nullptr)
            return static_cast<EVP_MD*>(nullptr);
        return EVP_MD_fetch(library, "MD5", nullptr);
    }();
    return method;
}

// With MD5 from the default provider the digest calls fail only when memory runs out.
void Check(int ok) {
    if (ok != 1)
        throw std::bad_alloc();
}

void Start(Md5Context& context) {
    const EVP_MD* method = Md5Method();
    if (method == nullptr)
        throw std::bad_alloc();
    if (!context.m_ctx) {
        context.m_ctx.reset(EVP_MD_CTX_new());
        if (!context.m_ctx)
            throw std::bad_alloc();
    }
    Check(EVP_DigestInit_ex2(context.m_ctx.get(), method, nullptr));
    context.m_started = true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankOrLineEnd(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrLineEnd(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

void Md5Context::Free::operator()(EVP_MD_CTX* ctx) const {
    EVP_MD_CTX_free(ctx);
}

void Md5Init(Md5Context& context) {
    Start(context);
}

void Md5Update(Md5Context& context, const void* bytes, std::size_t length) {
    if (!context.m_started)
        Start(context);
    if (length != 0)
        Check(EVP_DigestUpdate(context.m_ctx.get(), bytes, length));
}

void Md5Update(Md5Context& context, std::string_view bytes) {
    Md5Update(context, bytes.data(), bytes.size());
}

void Md5Final(Md5Digest& digest, Md5Context& context) {
    if (!context.m_started)
        Start(context);
    unsigned int size = 0;
    Check(EVP_DigestFinal_ex(context.m_ctx.get(), digest.data(), &size));
    // Resetting wipes the digest state, so nothing of the input stays behind.
    EVP_MD_CTX_reset(context.m_ctx.get());
    context.m_started = false;
}

Md5Digest Md5(std::string_view bytes) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes);
    Md5Digest digest;
    Md5Final(digest, context);
    return digest;
}

Md5Digest HmacMd5(std::string_view text, std::string_view key) {
    std::array<unsigned char, kMd5BlockSize> padded{};
    if (key.size() > kMd5BlockSize) {
        const Md5Digest keyDigest = Md5(key);
        std::copy(keyDigest.begin(), keyDigest.end(), padded.begin());
    } else {
        std::copy(key.begin(), key.end(), padded.begin());
    }

    std::array<unsigned char, kMd5BlockSize> innerPad;
    std::array<unsigned char, kMd5BlockSize> outerPad;
    for (std::size_t i = 0; i < kMd5BlockSize; ++i) {
        innerPad[i] = padded[i] ^ 0x36;
        outerPad[i] = padded[i] ^ 0x5C;
    }

    Md5Context context;
    Md5Digest inner;
    Md5Init(context);
    Md5Update(context, innerPad.data(), innerPad.size());
    Md5Update(context, text);
    Md5Final(inner, context);

    Md5Digest result;
    Md5Init(context);
    Md5Update(context, outerPad.data(), outerPad.size());
    Md5Update(context, inner.data(), inner.size());
    Md5Final(result, context);

    // The pads are the key in another form.
    OPENSSL_cleanse(padded.data(), padded.size());
    OPENSSL_cleanse(innerPad.data(), innerPad.size());
    OPENSSL_cleanse(outerPad.data(), outerPad.size());
    return result;
}

std::string Md5Hex(const Md5Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::optional<std::string> CramMd5Response(std::string_view user, std::string_view password,
                                           std::string_view base64Challenge) {
    const std::optional<std::string> challenge = Base64DecodeStrict(TrimBlanks(base64Challenge));
    if (!challenge)
        return std::nullopt;
    std::string answer(user);
    answer += ' ';
    answer += Md5Hex(HmacMd5(*challenge, password));
    return Base64Encode(answer);
}

} // namespace common
