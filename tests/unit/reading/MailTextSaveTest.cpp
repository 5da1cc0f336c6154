#include "reading/MailTextSave.h"

#include <gtest/gtest.h>

#include "common/SecretBox.h"
#include "store/FolderTable.h"
#include "support/TempDir.h"

using namespace reading;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(VELM_FIXTURES) / "save";

class MailTextSaveTest : public ::testing::Test {
protected:
    std::string save(const fs::path& mail, const fs::path& target) {
        const reading::MailParseContext context{m_folders, 0, &m_secrets};
        return reading::SaveMailAsText(mail.string(), target, m_dir.path() / "Attf", context);
    }
    TempDir m_dir;
    store::FolderTable m_folders;
    common::SecretBox m_secrets{m_dir.path()};
};

} // namespace

// Each fixture's text file is what the command writes for it: the header lines in their order
// (Reply-To, Cc and the attachment names only when the mail has them) and the decoded body.
TEST_F(MailTextSaveTest, FixtureMailsSaveAsTheirExpectedTexts) {
    for (const char* name : {"jis-attachments", "plain"}) {
        SCOPED_TRACE(name);
        const fs::path out = m_dir.path() / (std::string(name) + ".txt");
        EXPECT_EQ(save(kFixtures / (std::string(name) + ".eml"), out), "");
        EXPECT_EQ(ReadFile(out), ReadFile(kFixtures / (std::string(name) + ".txt")));
    }
}

TEST_F(MailTextSaveTest, ASealedMailSavesAsItsPlainText) {
    const std::string sealed = m_secrets.ScrambleText(ReadFile(kFixtures / "jis-attachments.eml"));
    ASSERT_FALSE(sealed.empty());
    const fs::path mail = m_dir.path() / "Mail/Recv/Box/s00_00100000.eml"; // third digit: sealed
    WriteFile(mail, sealed);
    const fs::path out = m_dir.path() / "sealed.txt";
    EXPECT_EQ(save(mail, out), "");
    EXPECT_EQ(ReadFile(out), ReadFile(kFixtures / "jis-attachments.txt"));
}

TEST_F(MailTextSaveTest, ATargetThatCannotBeWrittenIsReported) {
    // A folder stands where the file would go, and a folder that does not exist: both say so.
    const fs::path taken = m_dir.path() / "taken.txt";
    WriteFile(taken / "inside", "kept");
    for (const fs::path& target : {taken, m_dir.path() / "no-such-folder/out.txt"}) {
        SCOPED_TRACE(target.string());
        const std::string error = save(kFixtures / "plain.eml", target);
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    }
    EXPECT_EQ(ReadFile(taken / "inside"), "kept");
}

TEST_F(MailTextSaveTest, AMissingMailWritesNothing) {
    const fs::path out = m_dir.path() / "none.txt";
    EXPECT_NE(save(m_dir.path() / "gone.eml", out), "");
    EXPECT_FALSE(fs::exists(out));
}
