#include "common/SecretBox.h"

#include "common/Base64.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

constexpr std::string_view kPasswordOpen = "#S#";
constexpr std::string_view kPasswordClose = "#E#";

// Each sealed form authenticates its own context, so a sealed mail text cannot pass for a
// password or the other way round.
constexpr std::string_view kPasswordContext = "velmarquist password 1";
constexpr std::string_view kTextContext = "velmarquist mail text 1";

// Start-up password hash parameters and the limits a stored hash may ask for.
constexpr std::string_view kHashPrefix = "$scrypt$";
constexpr std::uint64_t kScryptN = 16384;
constexpr std::uint64_t kScryptR = 8;
constexpr std::uint64_t kScryptP = 1;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kHashSize = 32;
constexpr std::uint64_t kScryptMaxMemory = 256ull * 1024 * 1024;

// GCM takes lengths as int; long texts go through in pieces.
constexpr std::size_t kChunk = 1u << 30;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* Bytes(std::string& s, std::size_t offset = 0) {
    return reinterpret_cast<unsigned char*>(s.data() + offset);
}
const unsigned char* Bytes(std::string_view s, std::size_t offset = 0) {
    return reinterpret_cast<const unsigned char*>(s.data() + offset);
}

bool RandomBytes(unsigned char* out, std::size_t n) {
    return RAND_bytes(out, static_cast<int>(n)) == 1;
}

// nonce | ciphertext | tag, or nothing when the cipher fails.
std::optional<std::string> Seal(const std::vector<unsigned char>& key, std::string_view plain,
                                std::string_view context) {
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    if (!RandomBytes(Bytes(out), kNonceSize))
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), Bytes(out)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) != 1)
        return std::nullopt;
    std::size_t written = kNonceSize;
    for (std::size_t done = 0; done < plain.size(); done += kChunk) {
        const std::size_t n = std::min(kChunk, plain.size() - done);
        if (EVP_EncryptUpdate(ctx.get(), Bytes(out, written), &len, Bytes(plain, done),
                              static_cast<int>(n)) != 1)
            return std::nullopt;
        written += static_cast<std::size_t>(len);
    }
    if (EVP_EncryptFinal_ex(ctx.get(), Bytes(out, written), &len) != 1)
        return std::nullopt;
    written += static_cast<std::size_t>(len);
    if (written != kNonceSize + plain.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, Bytes(out, written)) != 1)
        return std::nullopt;
    return out;
}

// The plain text of nonce | ciphertext | tag, or nothing when it is short, altered or sealed
// under another key or context.
std::optional<std::string> Open(const std::vector<unsigned char>& key, std::string_view sealed,
                                std::string_view context) {
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const std::string_view body = sealed.substr(kNonceSize, sealed.size() - kNonceSize - kTagSize);
    std::string tag(sealed.substr(sealed.size() - kTagSize));
    std::string plain(body.size(), '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), Bytes(sealed)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(context), static_cast<int>(context.size())) != 1)
        return std::nullopt;
    std::size_t written = 0;
    for (std::size_t done = 0; done < body.size(); done += kChunk) {
        const std::size_t n = std::min(kChunk, body.size() - done);
        if (EVP_DecryptUpdate(ctx.get(), Bytes(plain, written), &len, Bytes(body, done),
                              static_cast<int>(n)) != 1)
            return std::nullopt;
        written += static_cast<std::size_t>(len);
    }
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, Bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), Bytes(plain, written), &len) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

// The key in a key file, or nothing when the file is missing or is no key.
std::optional<std::vector<unsigned char>> ReadKeyFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::vector<unsigned char> key(kKeySize + 1);
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != kKeySize) {
        OPENSSL_cleanse(key.data(), key.size());
        return std::nullopt;
    }
    key.resize(kKeySize);
    return key;
}

// Moves `from` to `to` unless `to` exists; true when `to` exists afterwards (ours or another's).
bool PublishWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    switch (platform::MoveNoReplace(from, to)) {
    case platform::MoveResult::kMoved:
    case platform::MoveResult::kTaken:
        return true;
    case platform::MoveResult::kFailed:
        break;
    }
    if (errno != EPERM && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // Nor hard links (FAT on a removable drive): the last check and the rename are not one
    // step, a race no other choice here avoids.
    std::error_code ec;
    if (std::filesystem::exists(to, ec))
        return true;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Writes a new random key in full beside `path` and then puts it in place, so no reader ever
// sees half a key; when another process put its key there first, that one stays.
void CreateKeyFile(const std::filesystem::path& path) {
    unsigned char key[kKeySize];
    unsigned char suffix[8];
    if (!RandomBytes(key, sizeof key) || !RandomBytes(suffix, sizeof suffix))
        return;
    static constexpr char kHex[] = "0123456789abcdef";
    std::filesystem::path temp = path;
    temp += ".tmp-";
    for (unsigned char b : suffix)
        temp += std::string{kHex[b >> 4], kHex[b & 15]};

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        OPENSSL_cleanse(key, sizeof key);
        return;
    }
    const bool written =
        ::fchmod(fd, 0600) == 0 &&
        platform::WriteAll(fd, std::string_view(reinterpret_cast<const char*>(key), sizeof key)) &&
        ::fsync(fd) == 0;
    OPENSSL_cleanse(key, sizeof key);
    const bool closed = ::close(fd) == 0;
    if (written && closed && PublishWithoutReplacing(temp, path)) {
        const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    std::error_code ec;
    std::filesystem::remove(temp, ec);
}

struct ScryptHash {
    std::uint64_t n = 0, r = 0, p = 0;
    std::string salt, hash;
};

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "$scrypt$N$r$p$salt$hash" with parameters this program is willing to run.
std::optional<ScryptHash> ParseHash(std::string_view stored) {
    if (!stored.starts_with(kHashPrefix))
        return std::nullopt;
    std::string_view rest = stored.substr(kHashPrefix.size());
    std::string_view fields[5];
    for (int i = 0; i < 5; ++i) {
        const std::size_t bar = rest.find('$');
        if ((bar == std::string_view::npos) != (i == 4))
            return std::nullopt;
        fields[i] = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    ScryptHash h;
    if (!ParseNumber(fields[0], h.n) || !ParseNumber(fields[1], h.r) || !ParseNumber(fields[2], h.p))
        return std::nullopt;
    if (h.n < 2 || (h.n & (h.n - 1)) != 0 || h.n > (1u << 20) || h.r < 1 || h.r > 32 || h.p < 1 || h.p > 16 ||
        128 * h.r * h.n > kScryptMaxMemory / 2)
        return std::nullopt;
    auto salt = Base64DecodeStrict(fields[3]);
    auto hash = Base64DecodeStrict(fields[4]);
    if (!salt || !hash || salt->size() != kSaltSize || hash->size() != kHashSize)
        return std::nullopt;
    h.salt = std::move(*salt);
    h.hash = std::move(*hash);
    return h;
}

std::optional<std::string> Scrypt(std::string_view password, const std::string& salt, std::uint64_t n,
                                  std::uint64_t r, std::uint64_t p, std::size_t size) {
    std::string out(size, '\0');
    if (EVP_PBE_scrypt(password.data(), password.size(), Bytes(salt), salt.size(), n, r, p, kScryptMaxMemory,
                       Bytes(out), out.size()) != 1)
        return std::nullopt;
    return out;
}

// In constant time for texts of one length (digests): CRYPTO_memcmp reads every byte wherever
// they differ.
bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> Sha256(std::string_view text) {
    std::string out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), Bytes(out), &size, EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    out.resize(size);
    return out;
}

} // namespace

SecretBox::SecretBox(std::filesystem::path dataFolder) : m_keyPath(std::move(dataFolder) / kKeyFileName) {}

// Once the key is known it never changes, so the caller may use it after the lock is released.
const std::vector<unsigned char>* SecretBox::key(bool create) const {
    std::lock_guard lock(m_mutex);
    if (!m_key.empty())
        return &m_key;
    auto onDisk = ReadKeyFile(m_keyPath);
    if (!onDisk && create) {
        std::error_code ec;
        // A key file that is there but holds no key is left alone: it may be all that is left
        // of the secrets sealed under it.
        if (!std::filesystem::exists(m_keyPath, ec) && !ec)
            CreateKeyFile(m_keyPath);
        onDisk = ReadKeyFile(m_keyPath);
    }
    if (!onDisk)
        return nullptr;
    m_key = std::move(*onDisk);
    return &m_key;
}

bool SecretBox::HasKey() const {
    return key(true) != nullptr;
}

std::string SecretBox::ScramblePassword(std::string_view text, int direction) const {
    if (text.empty())
        return {};
    if (direction == 1) {
        if (auto stored = rememberedForm(text))
            return *stored;
        const auto* k = key(true);
        if (!k)
            return {};
        const auto sealed = Seal(*k, text, kPasswordContext);
        if (!sealed)
            return {};
        std::string stored = std::string(kPasswordOpen) + Base64Encode(*sealed) + std::string(kPasswordClose);
        remember(text, stored);
        return stored;
    }
    if (text.size() < kPasswordOpen.size() + kPasswordClose.size() || !text.starts_with(kPasswordOpen) ||
        !text.ends_with(kPasswordClose))
        return std::string(text); // typed into the file by hand
    const auto sealed = Base64DecodeStrict(
        text.substr(kPasswordOpen.size(), text.size() - kPasswordOpen.size() - kPasswordClose.size()));
    const auto* k = key(false);
    if (!sealed || !k)
        return {};
    std::optional<std::string> plain = Open(*k, *sealed, kPasswordContext);
    if (!plain)
        return {};
    remember(*plain, text);
    return *plain;
}

std::optional<std::string> SecretBox::rememberedForm(std::string_view plain) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_storedForms.find(plain);
    if (it == m_storedForms.end())
        return std::nullopt;
    return it->second;
}

void SecretBox::remember(std::string_view plain, std::string_view stored) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storedForms.insert_or_assign(std::string(plain), std::string(stored));
}

std::string SecretBox::ScrambleText(std::string_view plain) const {
    const auto* k = key(true);
    if (!k)
        return {};
    const auto sealed = Seal(*k, plain, kTextContext);
    if (!sealed)
        return {};
    return std::string(kSealedTextMark) + *sealed;
}

std::optional<std::string> SecretBox::UnscrambleText(std::string_view sealed) const {
    if (!IsScrambledText(sealed))
        return std::nullopt;
    const auto* k = key(false);
    if (!k)
        return std::nullopt;
    return Open(*k, sealed.substr(kSealedTextMark.size()), kTextContext);
}

bool SecretBox::IsScrambledText(std::string_view text) {
    return text.starts_with(kSealedTextMark);
}

std::string HashStartupPassword(std::string_view password) {
    if (password.empty())
        return {};
    std::string salt(kSaltSize, '\0');
    if (!RandomBytes(Bytes(salt), salt.size()))
        return {};
    auto hash = Scrypt(password, salt, kScryptN, kScryptR, kScryptP, kHashSize);
    if (!hash)
        return {};
    return std::string(kHashPrefix) + std::to_string(kScryptN) + "$" + std::to_string(kScryptR) + "$" +
           std::to_string(kScryptP) + "$" + Base64Encode(salt) + "$" + Base64Encode(*hash);
}

bool CheckStartupPassword(std::string_view typed, std::string_view stored) {
    if (!stored.starts_with(kHashPrefix)) {
        // Compared through digests, so the time taken tells neither the stored text's length
        // nor how much of it was typed right.
        const auto typedDigest = Sha256(typed);
        const auto storedDigest = Sha256(stored);
        return typedDigest && storedDigest && SameBytes(*typedDigest, *storedDigest);
    }
    const auto parsed = ParseHash(stored);
    if (!parsed)
        return false;
    const auto hash = Scrypt(typed, parsed->salt, parsed->n, parsed->r, parsed->p, parsed->hash.size());
    return hash && SameBytes(*hash, parsed->hash);
}

bool IsStartupPasswordHash(std::string_view stored) {
    return ParseHash(stored).has_value();
}

} // namespace common
