/*
 * Tests CMailFileFind, whose Find starts a wildcard walk over a folder and whose FindNext advances
 * it, and the helpers that map stored drive-letter paths below a mount. Setting the stopped field
 * ends a walk and blanks the accessors.
 */
#include "common/MailFileFind.h"

#include <gtest/gtest.h>

#include <set>

#include "common/StoredPath.h"
#include "support/TempDir.h"

using namespace common;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(MailFileFind, WalksMatchingEntriesUntilStopped) {
    TempDir dir;
    WriteFile(dir / "1.eml", "");
    WriteFile(dir / "2.eml", "");
    WriteFile(dir / "list.txt", "");
    WriteFile(dir / ".hidden", "");
    std::filesystem::create_directories(dir / "sub.eml");

    CMailFileFind find;
    std::set<std::string> names;
    // Folders match the pattern too, so sub.eml is reported as a directory, while list.txt,
    // .hidden and dot entries never appear.
    for (bool more = find.Find(dir.path(), "*.eml"); more; more = find.FindNext()) {
        names.insert(find.GetFileName());
        EXPECT_EQ(find.IsDirectory(), find.GetFileName() == "sub.eml");
        EXPECT_FALSE(find.IsDots());
    }
    EXPECT_EQ(names, (std::set<std::string>{"1.eml", "2.eml", "sub.eml"}));

    ASSERT_TRUE(find.Find(dir.path()));
    find.stopped = true;
    EXPECT_EQ(find.GetFilePath(), "");
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_FALSE(find.FindNext());
    EXPECT_FALSE(find.Find(dir.path()));
    EXPECT_FALSE(CMailFileFind().Find(dir / "missing"));
}

TEST(StoredPath, DriveLetterPathsMapBelowTheDataFolderMount) {
    // Only a letter, a colon and a separator make a drive-letter path; other paths come back
    // unchanged.
    EXPECT_EQ(MapStoredPath("/home/x", "/tmp"), "/home/x");
    EXPECT_EQ(MapStoredPath("Mail\\x", "/tmp"), "Mail\\x");
    std::string mapped = MapStoredPath("g:\\Mail\\Backup", "/tmp");
    EXPECT_TRUE(mapped.ends_with("/Mail/Backup")) << mapped;
    EXPECT_TRUE(IsDriveLetterPath("C:/x"));
    EXPECT_FALSE(IsDriveLetterPath("C:"));
    EXPECT_FALSE(IsDriveLetterPath("1:\\x"));
}
