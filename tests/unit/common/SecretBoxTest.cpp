/*
 * Seals passwords and mail texts with a 32-byte key stored in a file inside the data folder, and
 * hashes the startup password with scrypt. A sealed password is "#S#", then base64 of a 12-byte
 * nonce, the cipher text and a 16-byte tag, then "#E#"; a sealed mail text is kSealedTextMark
 * followed by the same three parts as raw bytes. ScramblePassword seals when its second argument
 * is 1 and opens when it is 0. Opening returns unmarked text as it is and a broken seal as empty.
 * The key file appears only on the first seal, and every box on one folder, in any thread, ends up
 * with the same key.
 */
#include "common/SecretBox.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using common::SecretBox;

namespace {

// A fresh data folder per test, removed afterwards.
class SecretBoxTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed. Keys live in a
    // "data" subfolder, which leaves room beside it for the "other" and "elsewhere" folders some
    // tests create.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velm-secretbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_data = m_root / "data";
        fs::create_directory(m_data);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_root;
    fs::path m_data;
};

// EVP_DecodeBlock writes 3 bytes for every 4 characters, padding included, so the bytes that the
// padding stands for are cut off: "QQ==" gives n = 3, less 2, leaving 1 byte.
std::string Decode64(std::string_view text) {
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    EXPECT_GE(n, 0);
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

// The buffer holds 4 characters per started 3-byte group plus the NUL that EVP_EncodeBlock writes;
// n excludes that NUL. For example, 5 bytes give 8 characters.
std::string Encode64(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The bytes between "#S#" and "#E#", decoded.
std::string Payload(const std::string& stored) {
    // Expects both 3-character marks to be present, so the input must be at least 6 characters
    // long.
    return Decode64(std::string_view(stored).substr(3, stored.size() - 6));
}

// Yields the byte values 1 to 255 except tab, CR and LF, which is 252 bytes; NUL is left out as
// well.
std::string AllBytesButLineEnds() {
    std::string s;
    for (int c = 1; c <= 0xFF; ++c)
        if (c != '\t' && c != '\r' && c != '\n')
            s += static_cast<char>(c);
    return s;
}

struct PasswordCase {
    const char* name;
    std::string password;
};

const PasswordCase kPasswords[] = {
    {"empty", ""},
    {"one byte", "a"},
    {"ascii", "Tr0ub4dor&3 with spaces"},
    {"japanese utf8", "パスワード秘密の値"},
    {"300 bytes", std::string(300, 'p')},
    {"all bytes but tab cr lf", AllBytesButLineEnds()},
};

// Sealing the empty password gives empty text with no marks. Any other password must seal into
// marked text with no tab, CR or LF, and passwords shorter than 6 bytes are not searched for
// because they could appear in base64 text by chance.
TEST_F(SecretBoxTest, PasswordsRoundTripAndStayOneHiddenField) {
    SecretBox box(m_data);
    for (const auto& c : kPasswords) {
        SCOPED_TRACE(c.name);
        const std::string stored = box.ScramblePassword(c.password, 1);
        EXPECT_EQ(box.ScramblePassword(stored, 0), c.password);
        if (c.password.empty()) {
            EXPECT_EQ(stored, "");
            continue;
        }
        ASSERT_TRUE(stored.starts_with("#S#") && stored.ends_with("#E#")) << stored;
        EXPECT_EQ(stored.find_first_of("\t\r\n"), std::string::npos);
        if (c.password.size() >= 6) {
            EXPECT_EQ(stored.find(c.password), std::string::npos);
        }
        // nonce, one cipher byte per plain byte, tag
        EXPECT_EQ(Payload(stored).size(), 12 + c.password.size() + 16);
        // A fresh box reads the key from disk.
        EXPECT_EQ(SecretBox(m_data).ScramblePassword(stored, 0), c.password);
    }
}

TEST_F(SecretBoxTest, NewSealsOfOnePasswordDifferButAnUnchangedOneIsStable) {
    // Separate boxes (separate runs) seal with fresh nonces.
    const std::string a = SecretBox(m_data).ScramblePassword("same password", 1);
    const std::string b = SecretBox(m_data).ScramblePassword("same password", 1);
    EXPECT_NE(a, b);
    EXPECT_NE(Payload(a).substr(0, 12), Payload(b).substr(0, 12));

    // Within one run, a password opened from a stored form seals back into that same form, so
    // saving unchanged settings does not rewrite them; a changed password gets a new form.
    SecretBox box(m_data);
    // This box opens a first, and the next line then expects sealing the same password to return a
    // itself.
    ASSERT_EQ(box.ScramblePassword(a, 0), "same password");
    EXPECT_EQ(box.ScramblePassword("same password", 1), a);
    EXPECT_EQ(box.ScramblePassword(box.ScramblePassword("other", 1), 0), "other");
}

// Copying the data folder elsewhere keeps every seal openable, so the key is not bound to the
// folder's path.
TEST_F(SecretBoxTest, CopiedDataFolderStillOpens) {
    const std::string stored = SecretBox(m_data).ScramblePassword("portable", 1);
    const std::string mail = SecretBox(m_data).ScrambleText("Subject: x\r\n\r\nbody\r\n");
    const fs::path copy = m_root / "elsewhere" / "data";
    fs::create_directories(copy.parent_path());
    fs::copy(m_data, copy, fs::copy_options::recursive);

    SecretBox moved(copy);
    EXPECT_EQ(moved.ScramblePassword(stored, 0), "portable");
    EXPECT_EQ(moved.UnscrambleText(mail), "Subject: x\r\n\r\nbody\r\n");
}

TEST_F(SecretBoxTest, AnotherFoldersKeyOpensNothing) {
    const std::string stored = SecretBox(m_data).ScramblePassword("mine", 1);
    const std::string mail = SecretBox(m_data).ScrambleText("text");

    const fs::path other = m_root / "other";
    fs::create_directory(other);
    // A folder with no key file opens neither kind of seal and gains no key file by being opened.
    SecretBox noKey(other);
    EXPECT_EQ(noKey.ScramblePassword(stored, 0), "");
    EXPECT_EQ(noKey.UnscrambleText(mail), std::nullopt);
    EXPECT_FALSE(fs::exists(other / SecretBox::kKeyFileName)) << "opening must not make a key";

    // HasKey on this folder without a key file still reports true, unlike the malformed key file
    // and missing folder cases below; whatever key this box uses opens nothing sealed in m_data.
    SecretBox otherKey(other);
    ASSERT_TRUE(otherKey.HasKey());
    EXPECT_EQ(otherKey.ScramblePassword(stored, 0), "");
    EXPECT_EQ(otherKey.UnscrambleText(mail), std::nullopt);
}

TEST_F(SecretBoxTest, HandTypedValuesOpenUnchangedAndBrokenSealsOpenEmpty) {
    SecretBox box(m_data);
    ASSERT_TRUE(box.HasKey());
    // Only text that begins with "#S#" and ends with "#E#", with the marks not overlapping, counts
    // as sealed. "#S#E#", a leading blank or text before the mark comes back unchanged.
    for (const char* typed : {"hunter2", "#S#", "#S#E#", "#S#abc", "abc#E#", "x#S#abc#E#", " #S#abc#E#"})
        EXPECT_EQ(box.ScramblePassword(typed, 0), typed) << typed;
    // These carry both marks but cannot be opened, so they give empty text. Forty 'A's decode to
    // 30 zero bytes, which is long enough for nonce plus tag (28) but fails the tag check; "AAAA"
    // decodes to only 3 bytes.
    for (const char* broken : {"#S##E#", "#S#!!!!#E#", "#S#abc#E#", "#S#AAAA#E#",
                               "#S#AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA#E#"})
        EXPECT_EQ(box.ScramblePassword(broken, 0), "") << broken;
}

TEST_F(SecretBoxTest, TamperedSealOpensEmpty) {
    SecretBox box(m_data);
    const std::string stored = box.ScramblePassword("tamper me", 1);
    const std::string payload = Payload(stored);
    // In the nonce, the cipher text and the tag.
    for (std::size_t at : {std::size_t{0}, std::size_t{12}, payload.size() - 1}) {
        std::string altered = payload;
        altered[at] ^= 0x01;
        EXPECT_EQ(box.ScramblePassword("#S#" + Encode64(altered) + "#E#", 0), "") << at;
    }
    EXPECT_EQ(box.ScramblePassword("#S#" + Encode64(payload.substr(0, payload.size() - 1)) + "#E#", 0), "");
    // A sealed mail text put in the password form is no password.
    const std::string mail = box.ScrambleText("tamper me");
    EXPECT_EQ(
        box.ScramblePassword("#S#" + Encode64(mail.substr(SecretBox::kSealedTextMark.size())) + "#E#", 0),
        "");
}

TEST_F(SecretBoxTest, KeyFileIsMadeOnFirstSealPrivateAndKept) {
    const fs::path keyFile = m_data / SecretBox::kKeyFileName;
    // With umask cleared, the checked mode is exactly what SecretBox sets. The mask is restored
    // before the ASSERT, because an early return would otherwise leave it cleared for later tests.
    const mode_t old = umask(0);
    SecretBox box(m_data);
    // Opening a value that only looks sealed must not create the key; only the seal on the next
    // line does.
    EXPECT_EQ(box.ScramblePassword("#S#abc", 0), "#S#abc");
    EXPECT_FALSE(fs::exists(keyFile));
    const std::string stored = box.ScramblePassword("x", 1);
    umask(old);

    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    const std::string key = ReadFile(keyFile);
    SecretBox(m_data).ScramblePassword("y", 1);
    EXPECT_EQ(ReadFile(keyFile), key);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_data), fs::directory_iterator()), 1)
        << "no temporary left";
}

// A key file of the wrong length is neither used nor replaced: HasKey is false, both seal calls
// return empty, and the file keeps its bytes.
TEST_F(SecretBoxTest, KeyFileThatHoldsNoKeyIsLeftAlone) {
    const fs::path keyFile = m_data / SecretBox::kKeyFileName;
    WriteFile(keyFile, "short");
    SecretBox box(m_data);
    EXPECT_FALSE(box.HasKey());
    EXPECT_EQ(box.ScramblePassword("secret", 1), "");
    EXPECT_EQ(box.ScrambleText("mail"), "");
    EXPECT_EQ(ReadFile(keyFile), "short");
}

TEST_F(SecretBoxTest, MissingDataFolderHasNoKey) {
    SecretBox box(m_root / "missing");
    EXPECT_FALSE(box.HasKey());
    EXPECT_EQ(box.ScramblePassword("secret", 1), "");
}

// Separate boxes stand for separate processes starting on one new data folder at once: all must
// end up on one key, and a box shared between threads must work while that happens.
TEST_F(SecretBoxTest, ConcurrentFirstSealsAgreeOnOneKey) {
    constexpr int kThreads = 8;
    SecretBox shared(m_data);
    // Each thread writes only its own element of these vectors. After the join, a fresh box opens
    // every seal, which works only if all the boxes ended up on one key.
    std::vector<std::string> ownSeals(kThreads), sharedSeals(kThreads), sharedOpened(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            SecretBox own(m_data);
            ownSeals[i] = own.ScramblePassword("own " + std::to_string(i), 1);
            sharedSeals[i] = shared.ScramblePassword("shared " + std::to_string(i), 1);
            sharedOpened[i] = shared.ScramblePassword(sharedSeals[i], 0);
        });
    for (auto& t : threads)
        t.join();

    SecretBox later(m_data);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(later.ScramblePassword(ownSeals[i], 0), "own " + std::to_string(i));
        EXPECT_EQ(later.ScramblePassword(sharedSeals[i], 0), "shared " + std::to_string(i));
        EXPECT_EQ(sharedOpened[i], "shared " + std::to_string(i));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(m_data), fs::directory_iterator()), 1)
        << "no temporary left";
}

TEST_F(SecretBoxTest, MailTextsRoundTrip) {
    std::string binary;
    // Each byte value appears twice, NUL included.
    for (int i = 0; i < 512; ++i)
        binary += static_cast<char>(i & 0xFF);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"crlf lines", "From: a@example.jp\r\nSubject: 件名\r\n\r\n本文\r\n"},
        {"binary with nul", binary},
        {"one megabyte", std::string(1 << 20, 'm')},
    };
    SecretBox box(m_data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sealed = box.ScrambleText(c.text);
        ASSERT_TRUE(SecretBox::IsScrambledText(sealed));
        // Mail seals are not base64 encoded, so a text grows only by the mark plus 28 bytes, even
        // at one megabyte.
        EXPECT_EQ(sealed.size(), SecretBox::kSealedTextMark.size() + 12 + c.text.size() + 16);
        EXPECT_EQ(SecretBox(m_data).UnscrambleText(sealed), c.text);
    }
}

TEST_F(SecretBoxTest, DamagedOrPlainMailTextsOpenToNothing) {
    SecretBox box(m_data);
    const std::string sealed = box.ScrambleText("Subject: hi\r\n\r\nbody\r\n");
    EXPECT_EQ(box.UnscrambleText(sealed.substr(0, sealed.size() - 1)), std::nullopt);
    // The mark plus 27 bytes is one byte short of nonce plus tag, so it cannot open; the bare mark
    // and unmarked text give nullopt as well.
    EXPECT_EQ(box.UnscrambleText(sealed.substr(0, SecretBox::kSealedTextMark.size() + 27)), std::nullopt);
    EXPECT_EQ(box.UnscrambleText(SecretBox::kSealedTextMark), std::nullopt);
    EXPECT_EQ(box.UnscrambleText("Subject: hi\r\n\r\nbody\r\n"), std::nullopt);
    EXPECT_FALSE(SecretBox::IsScrambledText("Subject: hi\r\n"));
    std::string flipped = sealed;
    // Offset 20 past the mark is past the 12-byte nonce and lies in the cipher text.
    flipped[SecretBox::kSealedTextMark.size() + 20] ^= 0x40;
    EXPECT_EQ(box.UnscrambleText(flipped), std::nullopt);
}

TEST(StartupPasswordTest, HashChecksOnlyTheRightPassword) {
    const std::string stored = common::HashStartupPassword("開始パスワード");
    // The stored form is the fixed prefix, then the base64 salt, a '$' and the base64 hash. It has
    // no tab, CR, LF or password text, and passing the stored form itself as the password fails.
    ASSERT_TRUE(stored.starts_with("$scrypt$16384$8$1$")) << stored;
    EXPECT_EQ(stored.find_first_of("\t\r\n"), std::string::npos);
    EXPECT_EQ(stored.find("開始"), std::string::npos);
    EXPECT_TRUE(common::IsStartupPasswordHash(stored));
    EXPECT_TRUE(common::CheckStartupPassword("開始パスワード", stored));
    EXPECT_FALSE(common::CheckStartupPassword("開始パスワー", stored));
    EXPECT_FALSE(common::CheckStartupPassword("", stored));
    EXPECT_FALSE(common::CheckStartupPassword(stored, stored));
    EXPECT_NE(common::HashStartupPassword("開始パスワード"), stored) << "salt is random";

    // The stored hash is plain scrypt of the password with the stored salt.
    const std::size_t saltAt = std::string("$scrypt$16384$8$1$").size();
    // The salt runs from the end of the prefix up to the next '$', and the hash is everything
    // after that '$'.
    const std::size_t hashAt = stored.find('$', saltAt) + 1;
    const std::string salt = Decode64(std::string_view(stored).substr(saltAt, hashAt - 1 - saltAt));
    const std::string hash = Decode64(std::string_view(stored).substr(hashAt));
    ASSERT_EQ(salt.size(), 16u);
    ASSERT_EQ(hash.size(), 32u);
    std::string expected(32, '\0');
    const std::string password = "開始パスワード";
    // Recomputes scrypt with N 16384, r 8, p 1, the 16-byte salt and 32 bytes of output; maxmem 0
    // leaves OpenSSL's default memory limit in place.
    ASSERT_EQ(EVP_PBE_scrypt(password.data(), password.size(),
                             reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), 16384, 8, 1, 0,
                             reinterpret_cast<unsigned char*>(expected.data()), 32),
              1);
    EXPECT_EQ(hash, expected);
}

TEST(StartupPasswordTest, PlainAndEmptyAndDamagedStoredValues) {
    // The empty password is stored as empty text, which then accepts only the empty password. A
    // stored value without the prefix is compared as plain text, so case and length must match
    // exactly.
    EXPECT_EQ(common::HashStartupPassword(""), "");
    EXPECT_TRUE(common::CheckStartupPassword("", ""));
    EXPECT_FALSE(common::CheckStartupPassword("x", ""));

    EXPECT_FALSE(common::IsStartupPasswordHash("typed by hand"));
    EXPECT_TRUE(common::CheckStartupPassword("typed by hand", "typed by hand"));
    EXPECT_FALSE(common::CheckStartupPassword("typed by hanD", "typed by hand"));
    EXPECT_FALSE(common::CheckStartupPassword("typed by han", "typed by hand"));

    const std::string stored = common::HashStartupPassword("pw");
    const std::string tail = stored.substr(std::string("$scrypt$16384$8$1$").size());
    // Damaged forms are neither recognised as hashes nor accepted, not even when the damaged text
    // itself is given as the password. They include a cut hash, an extra '$', an N beyond 32 bits,
    // an N of 16383 and a p of 100000.
    for (const std::string& damaged : {stored.substr(0, stored.size() - 4), "$scrypt$16384$8$1$" + tail + "$",
                                       "$scrypt$1099511627776$8$1$" + tail, "$scrypt$16383$8$1$" + tail,
                                       "$scrypt$16384$8$100000$" + tail, std::string("$scrypt$")}) {
        EXPECT_FALSE(common::IsStartupPasswordHash(damaged)) << damaged;
        EXPECT_FALSE(common::CheckStartupPassword("pw", damaged)) << damaged;
        EXPECT_FALSE(common::CheckStartupPassword(damaged, damaged)) << damaged;
    }
}

} // namespace
