/*
 * Checks the hidden mark kept in a list file named kHiddenListName inside the folder: one file
 * name per line, ending in LF. SetFileHidden with false adds a name and with true removes it, and
 * the list file goes away when its last name is removed. A HiddenListScope reads the list once and
 * then sees only its own writes. The threaded case shows that writers running in parallel lose no
 * name, and the last case checks the read-only flag against the permission bits.
 */
#include "platform/FileAttributes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FileAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh folder, so no list is left over from an earlier case.
        std::string pattern = (fs::temp_directory_path() / "velm-attr-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path Touch(const std::string& name) {
        fs::path path = m_dir / name;
        std::ofstream(path) << "x";
        return path;
    }
    // Gives an empty string when the list file does not exist.
    std::string HiddenList() {
        std::ifstream in(m_dir / kHiddenListName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

TEST_F(FileAttributesTest, HideAndShow) {
    fs::path a = Touch("a.eml");
    // A name with non-ASCII letters and a blank is stored as it is.
    fs::path b = Touch("メール b.eml");
    EXPECT_FALSE(IsFileHidden(a));

    // False as the second argument adds the name to the list.
    EXPECT_TRUE(SetFileHidden(a, false));
    EXPECT_TRUE(SetFileHidden(b, false));
    EXPECT_TRUE(SetFileHidden(a, false)); // hiding twice lists the name once
    EXPECT_TRUE(IsFileHidden(a));
    EXPECT_TRUE(IsFileHidden(b));
    // Names stay in the order they were added, each followed by LF.
    EXPECT_EQ(HiddenList(), "a.eml\nメール b.eml\n");

    // True removes the name; the other entry stays.
    EXPECT_TRUE(SetFileHidden(a, true));
    EXPECT_FALSE(IsFileHidden(a));
    EXPECT_TRUE(IsFileHidden(b));
    EXPECT_EQ(HiddenList(), "メール b.eml\n");
    EXPECT_TRUE(SetFileHidden(a, true)); // showing a shown file changes nothing

    // The last name out removes the list; no temporary file stays behind.
    EXPECT_TRUE(SetFileHidden(b, true));
    EXPECT_FALSE(fs::exists(m_dir / kHiddenListName));
    // Only a.eml and the other file are left, so no list and no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST_F(FileAttributesTest, AScopeReadsAListOnceAndFollowsItsOwnChanges) {
    fs::path a = Touch("a.eml");
    fs::path b = Touch("b.eml");
    ASSERT_TRUE(SetFileHidden(a, false));
    {
        HiddenListScope scope;
        EXPECT_TRUE(IsFileHidden(a));
        EXPECT_FALSE(IsFileHidden(b));
        // A change made elsewhere while the scope lives is not seen ...
        std::ofstream(m_dir / kHiddenListName, std::ios::app) << "b.eml\n";
        EXPECT_FALSE(IsFileHidden(b));
        // ... but the scope's own changes are.
        ASSERT_TRUE(SetFileHidden(a, true));
        EXPECT_FALSE(IsFileHidden(a));
        // The scope's own write also took in the appended line, so b now reads as hidden.
        EXPECT_TRUE(IsFileHidden(b));
    }
    // After the scope ends, the list is read from the file again.
    EXPECT_TRUE(IsFileHidden(b));
}

TEST_F(FileAttributesTest, KeepsOtherEntriesOfAnExistingList) {
    // CR-LF line ends and a blank line, as another writer might leave them.
    std::ofstream(m_dir / kHiddenListName, std::ios::binary) << "other\r\n\r\nsecond\n";
    fs::path a = Touch("a");
    EXPECT_TRUE(IsFileHidden(m_dir / "other")); // a list written elsewhere with CR-LF
    EXPECT_TRUE(SetFileHidden(a, false));
    // The rewrite keeps both old names, drops the blank line and writes plain LF.
    EXPECT_EQ(HiddenList(), "other\nsecond\na\n");
    EXPECT_TRUE(SetFileHidden(m_dir / "second", true)); // the file need not exist to be shown
    EXPECT_EQ(HiddenList(), "other\na\n");
    EXPECT_FALSE(IsFileHidden(m_dir / "oth")); // whole names only
}

TEST_F(FileAttributesTest, Refusals) {
    // A file that does not exist cannot be hidden, and the refusal creates no list.
    EXPECT_FALSE(SetFileHidden(m_dir / "missing", false));
    EXPECT_FALSE(fs::exists(m_dir / kHiddenListName));
    fs::path odd = Touch("line\nbreak");
    // Fails because a stored name with LF would read back as two names.
    EXPECT_FALSE(SetFileHidden(odd, false)); // a name with a line end cannot be listed
    EXPECT_FALSE(IsFileHidden(m_dir / "line"));
}

TEST_F(FileAttributesTest, ConcurrentHidingLosesNoName) {
    std::vector<fs::path> files;
    // Forty files, f0 to f39.
    for (int i = 0; i < 40; ++i)
        files.push_back(Touch("f" + std::to_string(i)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&files, t] {
            // Thread t takes t, t+4, t+8 and so on; thread 1 gets 1, 5, ..., 37, so each thread
            // hides ten files and all forty are covered.
            for (std::size_t i = static_cast<std::size_t>(t); i < files.size(); i += 4)
                SetFileHidden(files[i], false);
        });
    }
    for (auto& thread : threads)
        thread.join();
    // A lost update between threads would leave some name unlisted.
    for (const auto& file : files)
        EXPECT_TRUE(IsFileHidden(file)) << file;
}

TEST_F(FileAttributesTest, ReadOnly) {
    fs::path file = Touch("r.txt");
    // Group write is set on purpose, so the check below shows that every write bit is cleared, not
    // only the owner's.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write |
                              fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(IsReadOnly(file));
    EXPECT_TRUE(SetReadOnly(file, true));
    EXPECT_TRUE(IsReadOnly(file));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(SetReadOnly(file, false));
    EXPECT_FALSE(IsReadOnly(file));
    // A missing file gives false both when setting and when asking.
    EXPECT_FALSE(SetReadOnly(m_dir / "missing", true));
    EXPECT_FALSE(IsReadOnly(m_dir / "missing"));
}

} // namespace
