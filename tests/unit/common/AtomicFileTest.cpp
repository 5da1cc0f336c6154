/*
 * Runs each test twice, with WriteWorkFile and with WriteFileAtomically, since both replace a file
 * whole. The checks cover the 0600 mode of a new file and the kept mode of a replaced one. They
 * also check that no temporary file is left and that a symbolic link at the path is replaced
 * rather than followed. Finally, a folder in the place or a missing parent folder must make the
 * write fail with nothing changed.
 */
#include "common/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::FileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// lstat reports a link itself, not its target. Only the permission bits are kept, and 0 means the
// path could not be examined.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Both replacing writes: the work file (exchanged in) and the durable one (renamed over).
class AtomicFileTest : public ::testing::TestWithParam<bool> {
protected:
    // GetParam() true selects the durable writer, false the work-file writer.
    bool Write(const fs::path& path, std::string_view bytes) {
        return GetParam() ? common::WriteFileAtomically(path, bytes) : common::WriteWorkFile(path, bytes);
    }
    TempDir m_dir;
};

TEST_P(AtomicFileTest, MakesReplacesAndKeepsTheModeWithNoTemporaryLeft) {
    const fs::path path = m_dir / "Temp.txt";
    ASSERT_TRUE(Write(path, "first"));
    EXPECT_EQ(ReadFile(path), "first");
    EXPECT_EQ(ModeOf(path), 0600u);
    // Replaced many times over, as the text file of a run of parses is.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Write(path, "round " + std::to_string(i)));
    EXPECT_EQ(ReadFile(path), "round 2");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(Write(path, ""));
    EXPECT_EQ(ReadFile(path), "");
    // After the chmod to 0644 the replacement still has 0644. The write therefore carries over the
    // old file's mode instead of using 0600.
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_EQ(FileNamesIn(m_dir.path()), std::vector<std::string>{"Temp.txt"});
}

TEST_P(AtomicFileTest, ReplacesALinkItselfAndWritesNothingThroughIt) {
    const fs::path outside = m_dir / "outside.txt";
    WriteFile(outside, "keep me");
    const fs::path path = m_dir / "page.html";
    fs::create_symlink(outside, path);
    ASSERT_TRUE(Write(path, "new page"));
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadFile(path), "new page");
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(FileNamesIn(m_dir.path()), (std::vector<std::string>{"outside.txt", "page.html"}));
}

TEST_P(AtomicFileTest, LeavesAFolderInThePlaceAsItWas) {
    const fs::path path = m_dir / "Temp.txt";
    WriteFile(path / "inside.txt", "mine");
    EXPECT_FALSE(Write(path, "text"));
    EXPECT_EQ(ReadFile(path / "inside.txt"), "mine");
    // The one entry left is the Temp.txt folder itself, so no temporary was left beside it.
    EXPECT_TRUE(FileNamesIn(m_dir.path()).empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

TEST_P(AtomicFileTest, FailsInAMissingFolder) {
    EXPECT_FALSE(Write(m_dir / "none" / "Temp.txt", "text"));
    // A failed write must not make the missing parent folder.
    EXPECT_FALSE(fs::exists(m_dir / "none"));
}

INSTANTIATE_TEST_SUITE_P(WorkAndDurable, AtomicFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Durable") : std::string("Work");
                         });

} // namespace
