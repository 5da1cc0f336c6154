/*
 * Checks the INI store Profile: integers and strings written under a section and key, Sync to save
 * them, and a new Profile on the same path to read them back. Reads take a fallback for a missing
 * section, a missing key, a value that is not a number, or a file that does not exist. A Sync into
 * a folder that cannot exist has to report false.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/TempDir.h"

using platform::Profile;
using testsupport::TempDir;

namespace {

TEST(ProfileTest, ValuesSurviveSyncAndANewProfile) {
    TempDir dir;
    const std::string path = (dir / "velmarquist.ini").string();
    const std::string japanese =
        "\xE5\x8F\x97\xE4\xBF\xA1\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80"; // 受信フォルダ
    // Leading and trailing blanks, "=", ";", "#", quotes and a backslash all have to come back
    // exactly as written.
    const std::string awkward = " a=b; c # d, \"e\" \\f ";
    {
        Profile profile(path);
        profile.WriteInt("Velmarquist", "Count", 42);
        // INT_MIN tests the most negative value.
        profile.WriteInt("Velmarquist", "Negative", INT_MIN);
        profile.WriteString("Velmarquist", "Folder", japanese);
        profile.WriteString("Velmarquist", "Awkward", awkward);
        // An empty value is stored, so reading it must give "" and not the fallback "x".
        profile.WriteString("Velmarquist", "Empty", "");
        EXPECT_TRUE(profile.Sync());
    }
    Profile again(path);
    EXPECT_EQ(again.GetInt("Velmarquist", "Count", -1), 42);
    EXPECT_EQ(again.GetInt("Velmarquist", "Negative", -1), INT_MIN);
    EXPECT_EQ(again.GetString("Velmarquist", "Folder", "x"), japanese);
    EXPECT_EQ(again.GetString("Velmarquist", "Awkward", "x"), awkward);
    EXPECT_EQ(again.GetString("Velmarquist", "Empty", "x"), "");
}

TEST(ProfileTest, FallbacksForWhatIsMissing) {
    TempDir dir;
    Profile profile((dir / "velmarquist.ini").string());
    // No Sync comes before the reads below, so a Profile sees its own writes before saving them.
    profile.WriteString("Velmarquist", "Text", "abc");
    EXPECT_EQ(profile.GetInt("Velmarquist", "NoSuchKey", 7), 7);
    EXPECT_EQ(profile.GetString("Velmarquist", "NoSuchKey", "fb"), "fb");
    EXPECT_EQ(profile.GetInt("NoSuchSection", "Text", -3), -3);
    EXPECT_EQ(profile.GetString("NoSuchSection", "Text", "fb"), "fb");
    // A text that is no number reads as the fallback, not as 0.
    EXPECT_EQ(profile.GetInt("Velmarquist", "Text", 9), 9);
    // A file that does not exist yet reads as all fallbacks.
    Profile fresh((dir / "none" / "p.ini").string());
    EXPECT_EQ(fresh.GetInt("Velmarquist", "Count", 5), 5);
}

TEST(ProfileTest, SectionsAreSeparate) {
    TempDir dir;
    const std::string path = (dir / "velmarquist.ini").string();
    {
        Profile profile(path);
        profile.WriteInt("Velmarquist", "Value", 1);
        profile.WriteInt("Settings", "Value", 2);
        profile.WriteString("Settings", "OnlyHere", "s");
        ASSERT_TRUE(profile.Sync());
    }
    Profile again(path);
    EXPECT_EQ(again.GetInt("Velmarquist", "Value", 0), 1);
    EXPECT_EQ(again.GetInt("Settings", "Value", 0), 2);
    // A key written only under Settings is not found under Velmarquist.
    EXPECT_EQ(again.GetString("Velmarquist", "OnlyHere", "none"), "none");
    EXPECT_EQ(again.GetString("Settings", "OnlyHere", "none"), "s");
}

TEST(ProfileTest, SyncReportsAFileThatCannotBeWritten) {
    TempDir dir;
    // "plain" is a regular file, so the ini path below it cannot be created.
    testsupport::WriteFile(dir / "plain", "not a folder");
    Profile profile((dir / "plain" / "velmarquist.ini").string());
    profile.WriteInt("Velmarquist", "Count", 1);
    EXPECT_FALSE(profile.Sync());
}

} // namespace
