// The FTP session against a private pure-ftpd on loopback: files up and down, listings in both
// forms, folder and name operations, transfer types, passive and active data connections, TLS
// required unless plain FTP is allowed, and a certificate that fails verification never falling
// back to a plain connection.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/PureFtpd.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "transport/FtpSession.h"
#include "transport/FtpUpload.h"

namespace fs = std::filesystem;
using namespace testsupport;
using transport::FtpEntry;
using transport::FtpSession;
using transport::FtpTransferType;

namespace {

common::CFtpSettings Settings(const PureFtpd& server, uint32_t options, bool withScheme = false) {
    common::CFtpSettings settings;
    settings.host = (withScheme ? "ftp://127.0.0.1:" : "127.0.0.1:") + std::to_string(server.port());
    settings.account = PureFtpd::kUser;
    settings.password = PureFtpd::kPassword;
    settings.options = options;
    return settings;
}

// The fixed seed 42 gives the same bytes on every run. Each char keeps the low byte of a 32-bit
// draw, so CR, LF and NUL all turn up in 300000 bytes.
std::string RandomBytes(std::size_t size) {
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Returns a pointer into entries, or null when no entry has that exact name. The pointer stays
// valid only while the vector is unchanged.
const FtpEntry* Find(const std::vector<FtpEntry>& entries, const std::string& name) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const FtpEntry& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

// Looks for an exact match in the session's recorded command list. A check such as "PASS ****"
// must therefore match the recorded line whole.
bool Sent(const FtpSession& session, const std::string& command) {
    const auto& commands = session.commands();
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// The parameter holds extra option bits, kFtpPassive or 0, so each parameterized test runs once
// passive and once active.
class FtpServerTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        // Skipping in SetUp skips the test body as well, so a machine without the server reports
        // skips rather than failures.
        if (!PureFtpd::Available())
            GTEST_SKIP() << "pure-ftpd is not installed, or this is no run as root";
    }
    TempDir m_local;
};

// Everything the file manager does, over a plain connection the settings allow, in passive and
// in active mode.
TEST_P(FtpServerTest, FilesAndFoldersRoundTrip) {
    PureFtpd server;
    ASSERT_TRUE(server.ok()) << server.error();
    // Plain FTP is allowed here because this server offers no TLS. Only the mode bit varies
    // between the two instances.
    FtpSession session(Settings(server, transport::kFtpAllowPlain | GetParam()));

    // A picture's bytes (CR, LF and NUL among them) and a text, larger than any one block.
    const std::string picture = "\x89PNG\r\n\x1a\n" + RandomBytes(300000);
    WriteFile(m_local / "image.png", picture);
    WriteFile(m_local / "page.txt", "line one\nline two\n");
    ASSERT_TRUE(session.Upload("", m_local / "image.png", "image.png", FtpTransferType::Binary))
        << session.error();
    EXPECT_TRUE(Sent(session, "TYPE I"));
    EXPECT_FALSE(Sent(session, "TYPE A"));
    ASSERT_TRUE(session.MakeFolder("", "pages")) << session.error();
    ASSERT_TRUE(session.Upload("pages", m_local / "page.txt", "page.txt", FtpTransferType::Ascii))
        << session.error();
    EXPECT_TRUE(Sent(session, "TYPE A"));
    // A byte-for-byte comparison proves the binary file crossed unchanged.
    EXPECT_EQ(ReadFile(server.home() / "image.png"), picture);
    EXPECT_EQ(ReadFile(server.home() / "pages" / "page.txt"), "line one\nline two\n");

    // Both listing forms see the same entries.
    for (bool machine : {true, false}) {
        SCOPED_TRACE(machine ? "MLSD" : "LIST");
        // The same session switches between MLSD and LIST. The command log keeps growing across
        // both passes.
        session.SetUseMachineListing(machine);
        std::vector<FtpEntry> entries;
        ASSERT_TRUE(session.List("", entries)) << session.error();
        // Exactly two entries: the uploaded picture and the new folder.
        ASSERT_EQ(entries.size(), 2u);
        ASSERT_NE(Find(entries, "image.png"), nullptr);
        EXPECT_EQ(Find(entries, "image.png")->size, picture.size());
        EXPECT_FALSE(Find(entries, "image.png")->isFolder);
        // A month above 0 shows that the entry's date was parsed in both listing forms.
        EXPECT_GT(Find(entries, "image.png")->month, 0);
        ASSERT_NE(Find(entries, "pages"), nullptr);
        EXPECT_TRUE(Find(entries, "pages")->isFolder);
        EXPECT_TRUE(Sent(session, machine ? "MLSD" : "LIST"));
        // Checks that some reply text was kept after the listing.
        EXPECT_NE(session.lastReply().substr(0, 3), "");
    }

    // A download arrives whole, however many pieces it comes in.
    ASSERT_TRUE(session.Download("", "image.png", m_local / "copy.png", FtpTransferType::Binary))
        << session.error();
    EXPECT_EQ(ReadFile(m_local / "copy.png"), picture);

    ASSERT_TRUE(session.Rename("pages", "page.txt", "renamed.txt")) << session.error();
    EXPECT_TRUE(fs::exists(server.home() / "pages" / "renamed.txt"));
    // The folder still holds renamed.txt here, so removing it must fail until the file is deleted.
    EXPECT_FALSE(session.RemoveFolder("", "pages")) << "a folder that is not empty stays";
    ASSERT_TRUE(session.DeleteFile("pages", "renamed.txt")) << session.error();
    ASSERT_TRUE(session.RemoveFolder("", "pages")) << session.error();
    EXPECT_FALSE(fs::exists(server.home() / "pages"));

    // Failures: a missing file, a missing folder (no fall-back listing hides it), an unsafe name.
    EXPECT_FALSE(session.Download("", "missing.bin", m_local / "missing.bin", FtpTransferType::Binary));
    // The download fails and must also leave no empty or partial local file behind.
    EXPECT_FALSE(fs::exists(m_local / "missing.bin")) << "a failed download leaves no file";
    std::vector<FtpEntry> entries;
    EXPECT_FALSE(session.List("no-such-folder", entries));
    // The name embeds CR LF and a second DELE command. The call must refuse it, and image.png must
    // survive.
    EXPECT_FALSE(session.DeleteFile("", "x\r\nDELE image.png"));
    EXPECT_TRUE(fs::exists(server.home() / "image.png"));
}

// The name generator turns a nonzero parameter into "Passive" and 0 into "Active".
INSTANTIATE_TEST_SUITE_P(Modes, FtpServerTest, ::testing::Values(transport::kFtpPassive, 0u),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(FtpServerTest, TlsIsRequiredUnlessPlainIsAllowed) {
    PureFtpd server;
    ASSERT_TRUE(server.ok()) << server.error();
    // Without kFtpAllowPlain, a server that offers no TLS must be refused after AUTH TLS fails,
    // before any password goes out.
    FtpSession strict(Settings(server, transport::kFtpPassive));
    EXPECT_FALSE(strict.Connect());
    EXPECT_TRUE(Sent(strict, "AUTH TLS"));
    EXPECT_FALSE(Sent(strict, "PASS ****")) << "no password over a plain connection";

    // The host with and without "ftp://" reaches the same server.
    FtpSession plain(Settings(server, transport::kFtpPassive | transport::kFtpAllowPlain, true));
    EXPECT_TRUE(plain.Connect()) << plain.error();
}

TEST_F(FtpServerTest, VerifiedTlsCarriesTheSession) {
    TestCa ca;
    ASSERT_TRUE(ca.ok());
    // The server demands TLS and presents a certificate issued by the test CA. SetCaFile below
    // makes the session trust that CA.
    PureFtpd server(PureFtpd::Tls::Required, ca.serverCert(), ca.serverKey());
    ASSERT_TRUE(server.ok()) << server.error();
    // Passive only: libcurl 7.87 and 7.88 cannot take an active data connection under TLS.
    FtpSession session(Settings(server, transport::kFtpPassive));
    session.SetCaFile(ca.caCert());
    WriteFile(m_local / "a.htm", "<p>x</p>");
    ASSERT_TRUE(session.Upload("", m_local / "a.htm", "a.htm", FtpTransferType::Ascii)) << session.error();
    std::vector<FtpEntry> entries;
    ASSERT_TRUE(session.List("", entries)) << session.error();
    EXPECT_NE(Find(entries, "a.htm"), nullptr);
    ASSERT_TRUE(session.Download("", "a.htm", m_local / "back.htm", FtpTransferType::Ascii))
        << session.error();
    EXPECT_EQ(ReadFile(m_local / "back.htm"), "<p>x</p>");
    EXPECT_TRUE(Sent(session, "AUTH TLS"));
    EXPECT_TRUE(Sent(session, "PROT P")) << "the data connections are protected as well";

    // Allowing plain FTP still takes the TLS a server offers (this one demands it).
    FtpSession lenient(Settings(server, transport::kFtpPassive | transport::kFtpAllowPlain));
    lenient.SetCaFile(ca.caCert());
    EXPECT_TRUE(lenient.List("", entries)) << lenient.error();
    EXPECT_TRUE(Sent(lenient, "PROT P"));
}

TEST_F(FtpServerTest, UnverifiedCertificateNeverFallsBackToPlain) {
    TestCa ca;
    ASSERT_TRUE(ca.ok());
    // The server only offers TLS, and its certificate does not verify against the CA file set
    // below. Both option sets must then fail without sending the password.
    PureFtpd server(PureFtpd::Tls::Offered, ca.unknownCert(), ca.unknownKey());
    ASSERT_TRUE(server.ok()) << server.error();
    for (uint32_t options : {0u, transport::kFtpAllowPlain}) {
        FtpSession session(Settings(server, transport::kFtpPassive | options));
        session.SetCaFile(ca.caCert());
        EXPECT_FALSE(session.Connect()) << options;
        EXPECT_FALSE(Sent(session, "PASS ****"));
    }
}

TEST_F(FtpServerTest, LoginFailuresAndAnonymous) {
    PureFtpd server;
    ASSERT_TRUE(server.ok()) << server.error();
    common::CFtpSettings settings = Settings(server, transport::kFtpPassive | transport::kFtpAllowPlain);
    settings.password = "wrong";
    FtpSession wrong(settings);
    EXPECT_FALSE(wrong.Connect());
    // A refused login leaves the server's 530 reply as the last reply.
    EXPECT_EQ(wrong.lastReply().substr(0, 3), "530");

    // With the anonymous bit set, the session logs in as "anonymous" instead of the configured
    // account. This server refuses that login.
    settings.options |= transport::kFtpAnonymous;
    FtpSession anonymous(settings);
    EXPECT_FALSE(anonymous.Connect()) << "this server refuses anonymous logins";
    EXPECT_TRUE(Sent(anonymous, "USER anonymous"));
}

TEST_F(FtpServerTest, WebCopyGoesIntoTheHomeFolder) {
    PureFtpd server;
    ASSERT_TRUE(server.ok()) << server.error();
    fs::create_directories(server.home() / "web" / "copies");
    // Full permissions let the server's own user write into a folder created by the test.
    fs::permissions(server.home() / "web" / "copies", fs::perms::all);
    common::CFtpSettings settings = Settings(server, transport::kFtpPassive | transport::kFtpAllowPlain);
    // The copy's folder is relative to the account's home, as the check below against
    // server.home() shows.
    settings.folder = "web/copies";
    const std::string name = transport::MakeWebCopyName();
    WriteFile(m_local / "page.htm", "<html>copy</html>");
    std::string error;
    ASSERT_TRUE(transport::UploadWebCopy(settings, m_local / "page.htm", name, &error)) << error;
    EXPECT_EQ(ReadFile(server.home() / "web" / "copies" / name), "<html>copy</html>");

    settings.password = "wrong";
    // The copy fails on a wrong password and reports why through error.
    EXPECT_FALSE(transport::UploadWebCopy(settings, m_local / "page.htm", name, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
