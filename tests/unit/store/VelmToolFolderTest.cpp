// velm-tool folder runs the folder commands on a data folder: the questions answered by flags,
// the messages on standard output, the trash following a renamed or deleted folder.

#include <gtest/gtest.h>

#include "common/AtomicFile.h"
#include "store/FolderCommands.h"
#include "support/DataFolderBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Each test gets a fresh temporary directory: data() is the data folder handed to the tool, recv()
// is its receive folder, and box() lies outside the data folder so that it can be registered as an
// extra mail folder.
class VelmToolFolderTest : public ::testing::Test {
protected:
    fs::path data() const { return m_dir.path() / "data"; }
    fs::path recv() const { return data() / "Mail/Recv"; }
    fs::path box() const { return m_dir.path() / "out/Box"; }

    // Runs the built tool as a child process with the arguments "folder <data folder>" followed by
    // `args`, and returns its exit code with standard output and error captured separately.
    testsupport::ProcessRun folder(const std::vector<std::string>& args) {
        std::vector<std::string> full{VELM_TOOL, "folder", data().string()};
        full.insert(full.end(), args.begin(), args.end());
        return testsupport::RunProcess(full);
    }

    testsupport::TempDir m_dir;
};

TEST_F(VelmToolFolderTest, CreateRenameDeleteKeepTheTrash) {
    fs::create_directories(recv());
    ASSERT_EQ(folder({"create", recv().string(), "Work"}).exitCode, 0);
    ASSERT_EQ(folder({"create", (recv() / "Work").string(), "Inner"}).exitCode, 0);
    // The mail is written straight into the trash's copy of the folder tree under Mail/Dust, so
    // the rename below has to carry the trash folder along with the real one.
    WriteFile(data() / "Mail/Dust/Work/Inner/t100_00000000.eml", "Subject: t\r\n\r\nx\r\n");

    testsupport::ProcessRun run = folder({"rename", (recv() / "Work").string(), "Office"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_directory(recv() / "Office/Inner"));
    EXPECT_TRUE(fs::exists(data() / "Mail/Dust/Office/Inner/t100_00000000.eml"));
    // value_or("") turns a missing list file into an empty text, so a list.txt that was not
    // written fails this check rather than the read.
    EXPECT_NE(
        common::ReadFileBytes(data() / "Mail/Dust/list.txt").value_or("").find("Dust/Office/Inner/t100"),
        std::string::npos);

    // A folder with a sub-folder is not removed; the user is shown where it is.
    const std::string office = (recv() / "Office").string();
    // Deleting a folder that still has a sub-folder exits with 1 and prints the failure text, plus
    // an "open: " line that names the folder.
    run = folder({"delete", office});
    EXPECT_EQ(run.exitCode, 1);
    // Only the first 20 bytes of the formatted failure text are searched for, so the check holds
    // whatever the tool prints after that prefix.
    EXPECT_NE(run.out.find(store::FormatFolderText(store::kDeleteFolderFailedText, office).substr(0, 20)),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("open: " + office), std::string::npos);

    const std::string inner = (recv() / "Office/Inner").string();
    // With --cancel the confirmation is answered with Cancel: the exit code is 1 and the folder
    // stays.
    EXPECT_EQ(folder({"delete", inner, "--cancel"}).exitCode, 1);
    EXPECT_TRUE(fs::exists(inner));
    run = folder({"delete", inner});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(fs::exists(inner));
    // The mail deleted from it stays in the trash, listed, to be restored elsewhere.
    EXPECT_TRUE(fs::exists(data() / "Mail/Dust/Office/Inner/t100_00000000.eml"));
    EXPECT_NE(
        common::ReadFileBytes(data() / "Mail/Dust/list.txt").value_or("").find("Dust/Office/Inner/t100"),
        std::string::npos);
}

TEST_F(VelmToolFolderTest, AnAccountsReceiveFolderIsNotDeleted) {
    common::AppSettings settings;
    settings.runCount = 1;
    // Account 0 is named "home", so Recv/home is that account's receive folder and the delete must
    // refuse it.
    settings.accounts[0].identName = "home";
    testsupport::DataFolderBuilder builder(data());
    builder.settings = settings;
    builder.WriteSettings();
    fs::create_directories(recv() / "home");
    EXPECT_EQ(folder({"delete", (recv() / "home").string()}).exitCode, 1);
    EXPECT_TRUE(fs::is_directory(recv() / "home"));
}

TEST_F(VelmToolFolderTest, RegisterTwiceThenExclude) {
    fs::create_directories(recv());
    fs::create_directories(box());
    ASSERT_EQ(folder({"register", box().string()}).exitCode, 0);
    // The trailing slash names the same folder, so the second registration is refused with exit 1
    // and exactly one "message: " line.
    testsupport::ProcessRun run = folder({"register", box().string() + "/"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, std::string("message: ") + store::kFolderRegisteredText + "\n");

    EXPECT_EQ(folder({"exclude", box().string(), "--cancel"}).exitCode, 1);
    ASSERT_EQ(folder({"exclude", box().string()}).exitCode, 0);
    // value_or("?") tells a missing Folder.txt apart from the empty one that excluding the only
    // registered folder should leave.
    EXPECT_EQ(common::ReadFileBytes(data() / "Folder.txt").value_or("?"), "");
    EXPECT_TRUE(fs::is_directory(box()));
    // Once excluded, the folder is no longer a registered mail folder, so a second exclude is
    // refused.
    EXPECT_EQ(folder({"exclude", box().string()}).exitCode, 1) << "no longer a mail folder";
}

} // namespace
