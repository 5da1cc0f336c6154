// `velm-tool rebuild`: every list rebuilt from the mail files of a data folder and written to its
// list file, and where that run may write.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "store/FolderSettings.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Folders reached through links that leave the data folder hold a mail whose name lacks its
// state digits: a rebuild that read them would rename it, and would write "list.txt" and
// "custom.txt" beside it.
TEST(VelmToolRebuildTest, WritesNothingThroughALinkOutOfTheDataFolderButFillsARegisteredOne) {
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path recv = data / "Mail/Recv";
    testsupport::DataFolderBuilder builder(data);
    builder.Account(0, "acct");
    builder.WriteSettings();
    const std::string mail = "From: a@example.jp\r\nSubject: s\r\n\r\nbody\r\n";
    const fs::path away = dir / "away", awaySub = dir / "awaySub", registered = dir / "registered";
    const fs::path inner = data / "Stored";
    for (const fs::path& folder : {away, awaySub, registered, inner})
        WriteFile(folder / "m.eml", mail);
    fs::create_directories(recv / "acct");
    fs::create_directory_symlink(away, recv / "Away");
    fs::create_directory_symlink(awaySub, recv / "acct/Sub");
    fs::create_directory_symlink(inner, recv / "Inner");
    fs::create_directory_symlink(away, registered / "Away");
    WriteFile(data / "Folder.txt", "0 0 0 0 0 0 0 0 |" + registered.string() + "\r\n");

    const testsupport::ProcessRun run = testsupport::RunVelmTool({"rebuild", data.string()});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Entries(away), std::set<std::string>{"m.eml"});
    EXPECT_EQ(Entries(awaySub), std::set<std::string>{"m.eml"});
    const std::set<std::string> rebuilt{"m00_00000000.eml", "list.txt", "custom.txt"};
    EXPECT_EQ(Entries(inner), rebuilt) << "a link inside the data folder is a folder";
    std::set<std::string> outside = rebuilt;
    outside.insert("Away");
    EXPECT_EQ(Entries(registered), outside);
    EXPECT_NE(run.out.find("\t1\tregistered\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Away"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Sub"), std::string::npos) << run.out;
}

// Every folder's settings, as the program wrote them with values of the user's own, come out of a
// rebuild byte for byte: a rebuild that wrote the defaults would lose the backup switch, the sort
// state, the sorting rules, the forwarding and the FTP settings.
TEST(VelmToolRebuildTest, KeepsEveryFolderSettingsFileByteForByte) {
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path mail = data / "Mail";
    testsupport::DataFolderBuilder builder(data);
    builder.Account(0, "acct");
    builder.WriteSettings();
    store::FolderSettings own;
    own.sortColumn = 3;
    own.sortDirection = 0;
    own.inBulkBackup = true;
    own.broadcastRoster = true;
    own.stripedRows = true;
    own.backColor = {10, 20, 30};
    // Widths for the columns a mail folder has (eight); the other lists have nine.
    own.columnWidths = {31, 32, 33, 134, 125, 126, 337, 68, 0, 0, 0, 0};
    own.replyServer = "acct";
    own.sorting.fromText = "shop@example.jp";
    own.sorting.keywords[0] = "invoice";
    own.sorting.flags[0] = 1;
    own.forwarding.options = 1;
    own.forwarding.forwardTo = "boss@example.jp";
    own.forwarding.ftp.host = "ftp.example.jp";
    own.forwarding.ftp.account = "taro";
    own.forwarding.ftp.password = "ftp-secret";
    const std::vector<fs::path> folders = {mail / "Recv/acct", mail / "Recv/acct/Sub", mail / "Dust",
                                           mail / "Spam",      mail / "Send",          mail / "Ysnd",
                                           mail / "Resv"};
    for (const fs::path& folder : folders) {
        own.columnWidths[8] = folder.parent_path() == mail ? 99 : 0;
        builder.WriteFolderSettings(folder, own);
    }
    WriteFile(mail / "Recv/acct/m.eml", "From: a@example.jp\r\nSubject: s\r\n\r\nbody\r\n");
    std::vector<std::string> before;
    for (const fs::path& folder : folders)
        before.push_back(ReadFile(folder / "custom.txt"));

    const testsupport::ProcessRun run = testsupport::RunVelmTool({"rebuild", data.string()});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (std::size_t i = 0; i < folders.size(); ++i)
        EXPECT_EQ(ReadFile(folders[i] / "custom.txt"), before[i]) << folders[i];
}

} // namespace
