#include "store/OutsideFolders.h"

#include <gtest/gtest.h>

#include "platform/ProgramPath.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// CP932 bytes: "ポ" ends in 0x7C (the byte of "|"), "表" in 0x5C (the byte of "\").
#define SJ_PO "\x83\x7c"
#define SJ_HYOU "\x95\x5c"
#define SJ_MEERU "\x83\x81\x81\x5b\x83\x8b" // メール

// A file as a user might write it: a start-drive line, a fixed-drive line whose path holds
// "ポ" and "表", a comment without a bar, a line without a number, a relative path.
const std::string kHandFile = "1 0 0 0 0 0 0 0 |E:\\" SJ_MEERU "\\Old\r\n"
                              "0 0 0 0 0 0 0 0 |/srv/" SJ_PO SJ_HYOU "/box\r\n"
                              "no bar on this line\r\n"
                              " |/plain\r\n"
                              "0 0 0 0 0 0 0 0 |archive/2020\r\n";

class OutsideFoldersTest : public ::testing::Test {
protected:
    fs::path data() const { return m_dir.path(); }
    fs::path file() const { return store::OutsideFolderFile(data()); }
    std::string mount() const { return platform::MountPointOf(data()).string(); }

    TempDir m_dir;
};

TEST_F(OutsideFoldersTest, ReadsHandWrittenCp932Lines) {
    WriteFile(file(), kHandFile);
    auto lines = store::ReadOutsideFolderFile(data());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[0].driveNumber, 1);
    EXPECT_EQ((*lines)[0].storedPath, "E:\\メール\\Old");
    EXPECT_EQ((*lines)[0].path, (fs::path(mount()) / "メール/Old").string());
    // The bar inside "ポ" is no separator: the path begins after the real one.
    EXPECT_EQ((*lines)[1].driveNumber, 0);
    EXPECT_EQ((*lines)[1].path, "/srv/ポ表/box");
    EXPECT_EQ((*lines)[2].driveNumber, 0);
    EXPECT_EQ((*lines)[2].path, "/plain");
    // A relative path lies in the data folder, not in the working folder.
    EXPECT_EQ((*lines)[3].path, (data() / "archive/2020").string());
}

TEST_F(OutsideFoldersTest, MissingFileReadsAsNothing) {
    EXPECT_FALSE(store::ReadOutsideFolderFile(data()));
    EXPECT_FALSE(store::RemoveOutsideFolderPath(data(), "/x"));
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(OutsideFoldersTest, ResolvesStoredPaths) {
    const struct {
        const char* name;
        const char* stored;
        std::string expected;
    } cases[] = {
        {"drive letter", "x:\\a\\b", (fs::path(mount()) / "a/b").string()},
        {"drive root", "E:\\", mount()},
        {"posix", "/abs/dir", "/abs/dir"},
        {"trailing slash", "/abs/dir/", "/abs/dir"},
        {"relative", "rel/dir", (data() / "rel/dir").string()},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::ResolveStoredFolderPath(c.stored, data()), c.expected) << c.name;
}

TEST_F(OutsideFoldersTest, RemoveKeepsEveryOtherLineByteForByte) {
    WriteFile(file(), kHandFile);
    // Matched without case, as written ...
    ASSERT_TRUE(store::RemoveOutsideFolderPath(data(), "/PLAIN"));
    std::string expected = kHandFile;
    expected.erase(expected.find(" |/plain\r\n"), std::string(" |/plain\r\n").size());
    EXPECT_EQ(ReadFile(file()), expected);

    // ... and as resolved: the folder table holds the path on this system.
    ASSERT_TRUE(store::RemoveOutsideFolderPath(data(), (fs::path(mount()) / "メール/OLD").string()));
    expected.erase(0, expected.find("\r\n") + 2);
    EXPECT_EQ(ReadFile(file()), expected);
    EXPECT_NE(ReadFile(file()).find("no bar on this line\r\n"), std::string::npos);
}

TEST_F(OutsideFoldersTest, RemoveMatchesWindowsPathWithoutCase) {
    WriteFile(file(), "0 0 0 0 0 0 0 0 |C:\\MAIL\\A\r\nkeep me\r\n1 0 0 0 0 0 0 0 |c:\\mail\\b\r\n");
    ASSERT_TRUE(store::RemoveOutsideFolderPath(data(), "c:\\mail\\a"));
    EXPECT_EQ(ReadFile(file()), "keep me\r\n1 0 0 0 0 0 0 0 |c:\\mail\\b\r\n");
}

TEST_F(OutsideFoldersTest, RemoveEndsTheLastLine) {
    WriteFile(file(), "0 0 0 0 0 0 0 0 |/a\r\n0 0 0 0 0 0 0 0 |/b");
    ASSERT_TRUE(store::RemoveOutsideFolderPath(data(), "/a"));
    EXPECT_EQ(ReadFile(file()), "0 0 0 0 0 0 0 0 |/b\r\n");
}

TEST_F(OutsideFoldersTest, AppendWritesCp932LinesAndCreatesTheFile) {
    ASSERT_TRUE(store::AppendOutsideFolderLine(data(), 0, "/srv/ポ表/box"));
    ASSERT_TRUE(store::AppendOutsideFolderLine(data(), 1, "/media/usb/Mail"));
    EXPECT_EQ(ReadFile(file()), "0 0 0 0 0 0 0 0 |/srv/" SJ_PO SJ_HYOU "/box\r\n"
                                "1 0 0 0 0 0 0 0 |/media/usb/Mail\r\n");
    auto lines = store::ReadOutsideFolderFile(data());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].path, "/srv/ポ表/box");
}

TEST_F(OutsideFoldersTest, AppendNeverJoinsAnUnendedLastLine) {
    WriteFile(file(), "0 0 0 0 0 0 0 0 |/a");
    ASSERT_TRUE(store::AppendOutsideFolderLine(data(), 0, "/b"));
    EXPECT_EQ(ReadFile(file()), "0 0 0 0 0 0 0 0 |/a\r\n0 0 0 0 0 0 0 0 |/b\r\n");
}

TEST_F(OutsideFoldersTest, AppendRefusesPathsTheFileCannotHold) {
    WriteFile(file(), "0 0 0 0 0 0 0 0 |/a\r\n");
    // Written as "?" the line would name another folder; a line end would add a line.
    EXPECT_FALSE(store::AppendOutsideFolderLine(data(), 0, "/mail/Ünïcode😀"));
    EXPECT_FALSE(store::AppendOutsideFolderLine(data(), 0, "/mail/x\n1 0 0 0 0 0 0 0 |/etc"));
    EXPECT_EQ(ReadFile(file()), "0 0 0 0 0 0 0 0 |/a\r\n");
}

} // namespace
