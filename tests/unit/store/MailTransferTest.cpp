/*
 * Exercises TransferMailFile, which copies or moves one mail file into a target folder under the
 * same name; the third argument moves, and the fourth allows an existing target to be replaced. A
 * move removes the source only after the copy exists. An existing target is refused unless
 * replacement is asked for, and then it is overwritten whole. Each test lists the target folder
 * afterward to show that no temporary file is left, and refused or failed calls leave the source
 * in place.
 */
#include "store/MailTransfer.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using namespace store;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

class MailTransferTest : public ::testing::Test {
protected:
    fs::path From() const { return m_dir.path() / "from"; }
    fs::path To() const { return m_dir.path() / "to"; }
    fs::path Mail() const { return From() / "abc00_10000000.eml"; }
    void SetUp() override {
        fs::create_directories(To());
        WriteFile(Mail(), "Subject: one\r\n\r\nbody\r\n");
    }
    // The files of the target folder, temporary files included.
    std::vector<std::string> TargetFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(To()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir m_dir;
};

TEST_F(MailTransferTest, CopyKeepsTheSourceAndMoveRemovesItOnlyAfterTheCopy) {
    TransferResult copied = TransferMailFile(Mail(), To(), false, false);
    EXPECT_EQ(copied.outcome, TransferOutcome::kDone);
    EXPECT_EQ(copied.target, To() / "abc00_10000000.eml");
    EXPECT_EQ(ReadFile(copied.target), ReadFile(Mail()));
    EXPECT_TRUE(fs::exists(Mail()));

    // The copy is removed first, so the move does not stop at an existing target.
    fs::remove(copied.target);
    TransferResult moved = TransferMailFile(Mail(), To(), true, false);
    EXPECT_EQ(moved.outcome, TransferOutcome::kDone);
    EXPECT_EQ(ReadFile(moved.target), "Subject: one\r\n\r\nbody\r\n");
    EXPECT_FALSE(fs::exists(Mail()));
    EXPECT_EQ(TargetFiles(), std::vector<std::string>{"abc00_10000000.eml"});
}

TEST_F(MailTransferTest, AnExistingTargetIsKeptUnlessReplacedAndThenReplacedWhole) {
    WriteFile(To() / "abc00_10000000.eml", "old");
    // Without replacement the move is refused with kTargetExists. The old target and the source
    // both stay as they were.
    TransferResult refused = TransferMailFile(Mail(), To(), true, false);
    EXPECT_EQ(refused.outcome, TransferOutcome::kTargetExists);
    EXPECT_EQ(ReadFile(To() / "abc00_10000000.eml"), "old");
    EXPECT_TRUE(fs::exists(Mail()));

    // With replacement the whole content becomes the mail's text, and "old" leaves no trace. The
    // source is gone and only one file remains.
    TransferResult replaced = TransferMailFile(Mail(), To(), true, true);
    EXPECT_EQ(replaced.outcome, TransferOutcome::kDone);
    EXPECT_EQ(ReadFile(To() / "abc00_10000000.eml"), "Subject: one\r\n\r\nbody\r\n");
    EXPECT_FALSE(fs::exists(Mail()));
    EXPECT_EQ(TargetFiles(), std::vector<std::string>{"abc00_10000000.eml"});
}

TEST_F(MailTransferTest, TheSameFolderAMissingFolderAndAMissingSourceChangeNothing) {
    // The same folder reached by another path: the mail must not be removed as its own copy.
    EXPECT_EQ(TransferMailFile(Mail(), From() / ".", true, true).outcome, TransferOutcome::kSameFolder);
    EXPECT_EQ(ReadFile(Mail()), "Subject: one\r\n\r\nbody\r\n");

    EXPECT_EQ(TransferMailFile(Mail(), m_dir.path() / "gone", true, false).outcome,
              TransferOutcome::kNoTargetFolder);
    EXPECT_TRUE(fs::exists(Mail()));

    // A missing source yields kFailed with a non-empty error text.
    TransferResult missing = TransferMailFile(From() / "none_00000000.eml", To(), true, false);
    EXPECT_EQ(missing.outcome, TransferOutcome::kFailed);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(TargetFiles().empty()); // no temporary file is left behind
}

} // namespace
