#include "store/MailExport.h"

#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/TempDir.h"

using namespace store;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

const fs::path kFixture = fs::path(VELM_FIXTURES) / "save/jis-attachments.eml";

class MailExportTest : public ::testing::Test {
protected:
    TempDir m_dir;
    common::SecretBox m_secrets{m_dir.path()};
};

} // namespace

// A plain mail goes out byte for byte and a sealed one as its plain text; a mail reader finds
// the original's headers and body in both.
TEST_F(MailExportTest, PlainAndSealedMailsGoOutAsTheOriginal) {
    const std::string original = ReadFile(kFixture);
    const fs::path plain = m_dir.path() / "Box/p00_00000000.eml";
    const fs::path sealed = m_dir.path() / "Box/s00_00100000.eml";
    WriteFile(plain, original);
    WriteFile(sealed, m_secrets.ScrambleText(original));
    ASSERT_NE(ReadFile(sealed), original);

    const fs::path script = m_dir.path() / "same.py";
    WriteFile(script,
              "import email, email.policy, sys\n"
              "def read(p):\n"
              "    m = email.message_from_bytes(open(p, 'rb').read(), policy=email.policy.default)\n"
              "    parts = [(p.get_content_type(), p.get_filename(), p.get_content()) for p in m.walk()\n"
              "             if not p.is_multipart()]\n"
              "    return list(m.items()), parts\n"
              "sys.exit(0 if read(sys.argv[1]) == read(sys.argv[2]) else 1)\n");
    for (const fs::path& mail : {plain, sealed}) {
        SCOPED_TRACE(mail.filename().string());
        const fs::path out = m_dir.path() / "Desktop" / (mail.stem().string() + ".eml");
        fs::create_directories(out.parent_path());
        EXPECT_EQ(ExportMailFile(mail, out, m_secrets), "");
        EXPECT_EQ(ReadFile(out), original);
        const testsupport::ProcessRun run =
            testsupport::RunProcess({"/usr/bin/python3", script.string(), kFixture.string(), out.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

TEST_F(MailExportTest, FailuresLeaveTheOldTargetAndSayWhy) {
    const fs::path out = m_dir.path() / "out.eml";
    WriteFile(out, "old");
    // A sealed text under another key does not open: nothing plain to write.
    const fs::path foreign = m_dir.path() / "other";
    fs::create_directories(foreign);
    const fs::path sealed = m_dir.path() / "x00_00100000.eml";
    WriteFile(sealed, common::SecretBox(foreign).ScrambleText("Subject: x\r\n\r\nbody\r\n"));
    EXPECT_NE(ExportMailFile(sealed, out, m_secrets), "");
    EXPECT_NE(ExportMailFile(m_dir.path() / "gone.eml", out, m_secrets), "");
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_NE(ExportMailFile(kFixture, m_dir.path() / "no-such/out.eml", m_secrets), "");
}
