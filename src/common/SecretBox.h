#pragma once
// Seals the secrets that the data folder keeps (account, FTP and web-mail passwords, mail files
// stored protected) with AES-256-GCM under a random key that lives in the data folder itself,
// so a copied data folder still opens its secrets on another machine.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

class SecretBox {
public:
    // The key file of a data folder.
    static constexpr const char* kKeyFileName = "Secret.key";

    // Uses the key of `dataFolder`; the key file is created (mode 0600) the first time a
    // secret is sealed.
    explicit SecretBox(std::filesystem::path dataFolder);

    // Direction 1 seals `text` into the stored password form, direction 0 opens that form again.
    // The stored form begins with "#S#" and ends with "#E#" and holds no tab, CR or LF.
    // Opening: a text that is not in the stored form is returned unchanged (a value typed into
    // a file by hand); a text in the stored form that does not open under this key gives "".
    // An empty text gives an empty text in both directions. Sealing gives "" when no key can be
    // had (the password is then not kept).
    std::string ScramblePassword(std::string_view text, int direction) const;

    // Seals a whole mail text; the result begins with kSealedTextMark. "" when no key can be had
    // (the caller then keeps the text as it is).
    std::string ScrambleText(std::string_view plain) const;
    // Opens a text sealed by ScrambleText; nothing when it is not sealed or does not open.
    std::optional<std::string> UnscrambleText(std::string_view sealed) const;
    static bool IsScrambledText(std::string_view text);
    static constexpr std::string_view kSealedTextMark = "VELMSEAL1\n";

    // False when the key can neither be read nor created (an unwritable data folder).
    bool HasKey() const;

private:
    const std::vector<unsigned char>* key(bool create) const;
    std::optional<std::string> rememberedForm(std::string_view plain) const;
    void remember(std::string_view plain, std::string_view stored) const;

    std::filesystem::path m_keyPath;
    mutable std::mutex m_mutex;
    mutable std::vector<unsigned char> m_key;
    // The stored form each password was last opened from or sealed into: sealing an unchanged
    // password again gives the same form, so saving unchanged settings rewrites the same bytes.
    mutable std::map<std::string, std::string, std::less<>> m_storedForms;
};

// The start-up password is kept only as a salted scrypt hash:
// "$scrypt$<N>$<r>$<p>$<salt base64>$<hash base64>". An empty password (none set) stays "".
std::string HashStartupPassword(std::string_view password);
// True when `typed` matches `stored`. A stored value that is not in the hash form is a
// password typed into the settings file by hand and is compared as it stands; one that begins
// like a hash but is damaged matches nothing.
bool CheckStartupPassword(std::string_view typed, std::string_view stored);
bool IsStartupPasswordHash(std::string_view stored);

} // namespace common
