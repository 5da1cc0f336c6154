/*
 * Tests RenameMailFile, which moves a mail file to a new name in its own folder and answers the
 * new path, or nothing on failure. When the wanted name is taken, it replaces the two characters
 * just before the flag field with a free number from 01 upward. A hidden file stays hidden under
 * its new name, and a failed rename leaves the folder as it was.
 */
#include "store/MailFileRename.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileAttributes.h"
#include "support/TempDir.h"

using store::RenameMailFile;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {} // namespace

TEST(RenameMailFile, MovesTheFileAndKeepsItsBytes) {
    TempDir dir;
    WriteFile(dir / "abc12_00000000.eml", "mail\r\n");
    // On success the answer is the full new path, and the folder afterwards holds only that name.
    auto moved = RenameMailFile(dir / "abc12_00000000.eml", "abc12_10000000.eml");
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, dir / "abc12_10000000.eml");
    EXPECT_EQ(ReadFile(*moved), "mail\r\n");
    EXPECT_EQ(testsupport::FileNamesIn(dir.path()), std::vector<std::string>{"abc12_10000000.eml"});

    // The name it already has: nothing to do, the path comes back.
    EXPECT_EQ(RenameMailFile(*moved, "abc12_10000000.eml"), *moved);
}

// Each case starts from a fresh folder in which only "taken" blocks the wanted name, so the number
// picked shows how the clash is resolved.
TEST(RenameMailFile, AClashVariesTheTwoCharactersBeforeTheFlagField) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::string> taken; // names already in the folder besides the source
        std::string wanted;
        std::string expected;
    };
    // Worked cases: "uid123ab" loses "ab" to become "uid12301"; a base of two characters is
    // replaced whole ("01"); a base of one character has the number added after it ("a01"); a name
    // without the field loses the last two characters of its stem ("mail" becomes "ma01").
    const std::vector<Case> cases = {
        {"received id kept",
         "uid123ab_00000000.eml",
         {"uid123ab_10000000.eml"},
         "uid123ab_10000000.eml",
         "uid12301_10000000.eml"},
        {"next free number",
         "uid123ab_00000000.eml",
         {"uid123ab_10000000.eml", "uid12301_10000000.eml", "uid12302_10000000.eml"},
         "uid123ab_10000000.eml",
         "uid12303_10000000.eml"},
        {"base of two characters",
         "ab_00000000.eml",
         {"ab_10000000.eml"},
         "ab_10000000.eml",
         "01_10000000.eml"},
        {"base of one character", "a_00000000.eml", {"a_10000000.eml"}, "a_10000000.eml", "a01_10000000.eml"},
        {"characters, not bytes",
         "受信あい_00000000.eml",
         {"受信あい_10000000.eml"},
         "受信あい_10000000.eml",
         "受信01_10000000.eml"},
        {"name without the flag field", "old.eml", {"mail.eml"}, "mail.eml", "ma01.eml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / c.source, "moved");
        for (const std::string& name : c.taken)
            WriteFile(dir / name, "kept " + name);

        auto moved = RenameMailFile(dir / c.source, c.wanted);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->filename(), c.expected);
        EXPECT_EQ(ReadFile(*moved), "moved");
        // The source must be gone after the move, while every taken file keeps its own bytes.
        EXPECT_FALSE(fs::exists(dir / c.source));
        for (const std::string& name : c.taken)
            EXPECT_EQ(ReadFile(dir / name), "kept " + name);
    }
}

TEST(RenameMailFile, AllTwoDigitNumbersTakenGoesOnToThree) {
    TempDir dir;
    WriteFile(dir / "idxy_00000000.eml", "moved");
    WriteFile(dir / "idxy_01000000.eml", "x");
    // Takes id01 to id99 as well as the wanted name, so no two-digit number is free and the search
    // goes on to 100 ("id100").
    for (int n = 1; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "id%02d_01000000.eml", n);
        WriteFile(dir / name, "x");
    }
    auto moved = RenameMailFile(dir / "idxy_00000000.eml", "idxy_01000000.eml");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->filename(), "id100_01000000.eml");
    // 101 files: the moved mail, "idxy_01000000.eml" and the 99 numbered ones, with nothing
    // overwritten.
    EXPECT_EQ(testsupport::FileNamesIn(dir.path()).size(), 101u);
}

TEST(RenameMailFile, AHiddenFileStaysHiddenUnderItsNewName) {
    TempDir dir;
    WriteFile(dir / "a1_00000000.eml", "mail");
    WriteFile(dir / "other_00000000.eml", "mail");
    ASSERT_TRUE(platform::SetFileHidden(dir / "a1_00000000.eml", false));
    ASSERT_TRUE(platform::SetFileHidden(dir / "other_00000000.eml", false));

    auto moved = RenameMailFile(dir / "a1_00000000.eml", "a1_10000000.eml");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(platform::IsFileHidden(*moved));
    // Hidden names are kept one per line in the folder's ".hidden" file; the old name is removed
    // and the new one is added at the end.
    EXPECT_EQ(ReadFile(dir / ".hidden"), "other_00000000.eml\na1_10000000.eml\n");

    // A file that was not hidden does not become hidden.
    WriteFile(dir / "shown_00000000.eml", "mail");
    auto shown = RenameMailFile(dir / "shown_00000000.eml", "shown_10000000.eml");
    ASSERT_TRUE(shown);
    EXPECT_FALSE(platform::IsFileHidden(*shown));
}

TEST(RenameMailFile, FailuresLeaveEverythingAsItWas) {
    TempDir dir;
    WriteFile(dir / "a1_00000000.eml", "mail");
    EXPECT_FALSE(RenameMailFile(dir / "missing_00000000.eml", "missing_10000000.eml"));
    EXPECT_FALSE(RenameMailFile(dir / "missing_00000000.eml", "missing_00000000.eml"));
    // An empty name, "." and "..", and names with a folder part are all refused rather than moving
    // the file out of its folder.
    for (const char* badName : {"", ".", "..", "sub/a1_10000000.eml", "../a1_10000000.eml"}) {
        SCOPED_TRACE(badName);
        EXPECT_FALSE(RenameMailFile(dir / "a1_00000000.eml", badName));
    }
    EXPECT_EQ(testsupport::FileNamesIn(dir.path()), std::vector<std::string>{"a1_00000000.eml"});

    // With write permission removed the rename must fail; permission is put back afterwards so the
    // temporary folder can still be removed.
    if (::geteuid() != 0) { // root writes into any folder
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(RenameMailFile(dir / "a1_00000000.eml", "a1_10000000.eml"));
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(testsupport::FileNamesIn(dir.path()), std::vector<std::string>{"a1_00000000.eml"});
    }
}
