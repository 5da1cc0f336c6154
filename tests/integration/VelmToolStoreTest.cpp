// velm-tool mkstore and rename-account, run as a user would run them.

#include <gtest/gtest.h>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Returns only the exit code; the output is dropped.
int runTool(const std::vector<std::string>& args) {
    return testsupport::RunVelmTool(args).exitCode;
}

} // namespace

TEST(VelmTool, MkstoreCreatesTheLayout) {
    TempDir dir;
    ASSERT_EQ(runTool({"mkstore", (dir / "data").string()}), 0);
    for (const char* folder : {"Mail/Recv", "Mail/Spam", "Mail/Dust", "Mail/Send", "Mail/Resv", "Mail/Ysnd",
                               "Mail/Attf", "Mail/Group", "Temp", "Backup"})
        EXPECT_TRUE(fs::is_directory(dir / "data" / folder)) << folder;
    // Mkstore without a data folder is a usage error, exit 2.
    EXPECT_EQ(runTool({"mkstore"}), 2);
}

TEST(VelmTool, MkstoreMakesARelativeBackupFolderInTheDataFolder) {
    TempDir dir;
    fs::path data = dir / "data";
    testsupport::DataFolderBuilder folder(data);
    folder.settings.backupFolder = "Saved/Backup";
    folder.WriteSettings();
    fs::create_directories(dir / "elsewhere");
    testsupport::RunOptions options;
    // The working directory is elsewhere, so a backup path resolved against it would land in
    // elsewhere/Saved; it must resolve against the data folder instead.
    options.workingDir = dir / "elsewhere";
    ASSERT_EQ(testsupport::RunVelmTool({"mkstore", data.string()}, options).exitCode, 0);
    EXPECT_TRUE(fs::is_directory(data / "Saved/Backup"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere/Saved"));
}

TEST(VelmTool, RenameAccountMovesFoldersAndSavesTheNewName) {
    TempDir dir;
    fs::path data = dir / "data";
    // By hand: a password typed into the file, which the tool's save seals.
    WriteFile(data / "IniFile.txt",
              platform::Utf8ToCp932("SrvIdent00=旧名\r\nSvrPopName00=pop.example\r\nSvrPopPass00=pw\r\n"
                                    "SrvIdent01=other\r\n"));
    // Mkstore runs over the existing IniFile.txt, and its accounts must survive it for the rename
    // below to find 旧名.
    ASSERT_EQ(runTool({"mkstore", data.string()}), 0);
    WriteFile(data / "Mail/Recv/旧名/a_00000000.eml", "mail");
    WriteFile(data / "Mail/Dust/旧名/b_00000000.eml", "trash");

    ASSERT_EQ(runTool({"rename-account", data.string(), "旧名", "新名"}), 0);
    EXPECT_EQ(ReadFile(data / "Mail/Recv/新名/a_00000000.eml"), "mail");
    EXPECT_EQ(ReadFile(data / "Mail/Dust/新名/b_00000000.eml"), "trash");
    EXPECT_TRUE(fs::is_directory(data / "Mail/Spam/新名"));
    EXPECT_FALSE(fs::exists(data / "Mail/Recv/旧名"));

    // Loading through SecretBox gives back the plain password, while the file no longer holds
    // "=pw" in clear: the rename's save sealed it.
    common::SecretBox secrets(data);
    common::AppSettings settings;
    common::LoadSettings(data, settings, secrets);
    EXPECT_EQ(settings.accounts[0].identName, "新名");
    EXPECT_EQ(settings.accounts[0].popPassword, "pw");
    EXPECT_EQ(ReadFile(data / "IniFile.txt").find("=pw\r\n"), std::string::npos);

    // An unknown old name and a name another account uses both exit 1.
    EXPECT_EQ(runTool({"rename-account", data.string(), "missing", "x"}), 1);
    EXPECT_EQ(runTool({"rename-account", data.string(), "新名", "other"}), 1) << "a name in use";
    // A name holding path separators is accepted, but each "/" becomes "F", so the folder stays
    // inside Recv and nothing is made outside the data folder.
    EXPECT_EQ(runTool({"rename-account", data.string(), "新名", "../../out"}), 0);
    EXPECT_TRUE(fs::is_directory(data / "Mail/Recv/..F..Fout"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}
