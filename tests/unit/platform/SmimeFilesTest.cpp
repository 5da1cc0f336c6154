// The certificate and work-file pieces of S/MIME: a certificate file reads the same as PEM with
// CR LF and as DER; private work files are the user's alone and go when released or at the end.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "platform/PrivateWorkFiles.h"
#include "platform/SmimeMessage.h"
#include "support/SmimeMails.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SmimeMails;

// Binary mode keeps CR LF bytes as they are.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns only the permission bits. A failed stat gives 0, which never matches the expected 0700
// or 0600.
unsigned ModeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(CertificateFile, PemWithCrLfAndDerReadTheSame) {
    const SmimeMails& mails = SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    std::string pem = ReadAll(mails / "alice.pem");
    std::string crlf;
    for (char c : pem)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto fromPem = platform::ReadCertificateFile(crlf);
    ASSERT_TRUE(fromPem);
    // The DER bytes from the PEM parse are read again; both must give the same fingerprint.
    const auto fromDer = platform::ReadCertificateFile(fromPem->der);
    ASSERT_TRUE(fromDer);
    EXPECT_EQ(fromDer->sha256, fromPem->sha256);
    EXPECT_EQ(fromPem->subject, "emailAddress=alice@example.com,CN=alice");
    EXPECT_EQ(fromPem->issuer, "CN=Test CA");
    EXPECT_EQ(fromPem->addresses, std::vector<std::string>{"alice@example.com"});
    // 32 digest bytes are shown as two characters each with one separator between them: 32 × 3 − 1
    // = 95.
    EXPECT_EQ(fromPem->sha256.size(), 32u * 3 - 1);
    // A PEM header followed by text that is not base64 gives no certificate.
    EXPECT_FALSE(platform::ReadCertificateFile("-----BEGIN CERTIFICATE-----\r\nnot base64\r\n"));
}

TEST(PrivateWorkFiles, OnlyTheUserReadsThemAndTheyGo) {
    testsupport::TempDir base;
    fs::path folder, kept;
    {
        platform::PrivateWorkFiles files(base.path());
        const fs::path first = files.Write("secret text", "Smime", ".eml");
        const fs::path second = files.Write("more", "Smime", ".eml");
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first, second);
        folder = files.folder();
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_EQ(ModeOf(first), 0600u);
        EXPECT_EQ(ReadAll(first), "secret text");
        // A per-file folder for parts, which Remove deletes together with the file.
        const fs::path parts = files.PartsFolderOf(first);
        EXPECT_EQ(ModeOf(parts), 0700u);
        testsupport::WriteFile(parts / "page.htm", "x");

        files.Remove(first);
        EXPECT_FALSE(fs::exists(first));
        EXPECT_FALSE(fs::exists(parts));
        // Nothing outside its folder is removed through it.
        kept = base / "other.eml";
        testsupport::WriteFile(kept, "x");
        // A path outside the object's folder is left alone.
        files.Remove(kept);
        EXPECT_TRUE(fs::exists(kept));
        EXPECT_TRUE(fs::exists(second));
    }
    // The folder goes when the object is destroyed, even though second was never removed.
    EXPECT_FALSE(fs::exists(folder)) << "the folder goes with the run";
    EXPECT_TRUE(fs::exists(kept));
}

// The folder a run of `owner` made, as a run that crashed would leave it.
fs::path LeftOverFolder(const fs::path& base, const fs::path& owner) {
    platform::PrivateWorkFiles files(base, owner);
    EXPECT_FALSE(files.Write("decrypted mail", "Smime", ".eml").empty());
    // Moved to a name the object no longer knows, so its destructor leaves it, as a crash would.
    const fs::path left = files.folder().string() + "-crashed";
    fs::rename(files.folder(), left); // out of the object's reach: it stays when the object goes
    return left;
}

TEST(PrivateWorkFiles, AStartRemovesOnlyTheLeftOversOfItsOwnDataFolder) {
    testsupport::TempDir base, home, other;
    const fs::path own = LeftOverFolder(base.path(), home.path());
    const fs::path others = LeftOverFolder(base.path(), other.path());
    const fs::path ownerless = LeftOverFolder(base.path(), {});
    const fs::path unrelated = base / "velmarquist-notes";
    fs::create_directories(unrelated);
    // The first Write of prefix "Smime" and suffix ".eml" is named Smime1.eml.
    ASSERT_TRUE(fs::exists(own / "Smime1.eml"));

    // Only the folder left by a run for home goes; the folders of the other owner, of no owner and
    // the unrelated one stay.
    platform::PrivateWorkFiles::RemoveLeftOverFolders(home.path(), base.path());
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(others));
    EXPECT_TRUE(fs::exists(ownerless));
    EXPECT_TRUE(fs::exists(unrelated));
}

} // namespace
