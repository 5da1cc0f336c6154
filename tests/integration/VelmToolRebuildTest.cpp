// `velm-tool rebuild`: every list rebuilt from the mail files of a data folder and written to its
// list file, and where that run may write.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "integration/VelmToolRun.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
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

} // namespace
