// Copying mail files under names of their own, telling listed mails apart by their base, and
// counting and sizing a folder's files.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>

#include "common/PathUtil.h"
#include "store/FolderFileSizes.h"
#include "store/ListSet.h"
#include "store/MailFileBase.h"
#include "store/MailFileCopy.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::CopyMailFileUnique;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Each test gets a fresh "box" target folder, sources written under "in", and one sequence counter
// that starts at 0.
class MailFileCopyTest : public ::testing::Test {
protected:
    MailFileCopyTest() { fs::create_directories(target()); }
    fs::path target() const { return m_dir / "box"; }
    fs::path source(const std::string& name, const std::string& bytes = "From: a\r\n\r\nbody\r\n") const {
        const fs::path path = m_dir / "in" / name;
        WriteFile(path, bytes);
        return path;
    }
    // Reduces the copy's path to its file name, or "(none)" when nothing was copied, so
    // expectations can be written as plain names.
    std::string copyName(const fs::path& from, int mode) {
        const std::optional<std::string> path = CopyMailFileUnique(target(), from, mode, m_sequence);
        return path ? fs::path(*path).filename().string() : std::string("(none)");
    }

    TempDir m_dir;
    common::SequenceCounter m_sequence;
};

TEST_F(MailFileCopyTest, KeepsTheFlagsAndNumbersTheBaseInModeOne) {
    const fs::path from = source("abc3f_00010000.eml", "mail bytes");
    // Keeping the flags, the copy inserts a number after the title, "abc3f" becoming "abc3f0",
    // then "abc3f1" once that name is taken.
    EXPECT_EQ(copyName(from, store::kCopyKeepFlags), "abc3f0_00010000.eml");
    EXPECT_EQ(copyName(from, store::kCopyKeepFlags), "abc3f1_00010000.eml");
    EXPECT_EQ(common::ReadWholeFile(target() / "abc3f1_00010000.eml"), "mail bytes");
    EXPECT_EQ(m_sequence.Value(), 0) << "mode 1 with flags leaves the counter alone";
}

TEST_F(MailFileCopyTest, NamesANewUnreadMailFromTheCounter) {
    // The counter is moved on before it is used: from 0x3d the first copy is named with 3e and the
    // next with 3f, as two lowercase hex digits.
    m_sequence.Set(0x3d);
    const fs::path from = source("OE.eml");
    // A new mail always gets the all-zero flag field "_00000000", whatever the source was called.
    EXPECT_EQ(copyName(from, store::kCopyNewMail), "OE3e_00000000.eml");
    EXPECT_EQ(copyName(from, store::kCopyNewMail), "OE3f_00000000.eml");
    // The flags of a flagged name stay in the title; the copy starts unread all the same.
    EXPECT_EQ(copyName(source("x12_00010203.eml"), store::kCopyNewMail), "x12_0001020340_00000000.eml");
    // Mode 1 names a source without flags the same way.
    EXPECT_EQ(copyName(source("plain.txt"), store::kCopyKeepFlags), "plain41_00000000.eml");
}

TEST_F(MailFileCopyTest, TakesTheNextCounterValueAndWrapsPast255) {
    // From 0xfe the next value 0xff is taken already, so the counter wraps to 00 and that name is
    // used; the existing file keeps its bytes.
    m_sequence.Set(0xfe);
    WriteFile(target() / "OEff_00000000.eml", "kept");
    EXPECT_EQ(copyName(source("OE.eml"), store::kCopyNewMail), "OE00_00000000.eml");
    EXPECT_EQ(common::ReadWholeFile(target() / "OEff_00000000.eml"), "kept");
}

TEST_F(MailFileCopyTest, GivesUpAfter254TakenNamesWithoutOverwriting) {
    // Fills every two-digit name "OE00" to "OEff", so no counter value can give a free name.
    for (int n = 0; n < 256; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "OE%02x_00000000.eml", n);
        WriteFile(target() / name, "old");
    }
    EXPECT_FALSE(CopyMailFileUnique(target(), source("OE.eml", "new"), store::kCopyNewMail, m_sequence));
    // Starting from 0, the 254 tries leave the counter at 254 before the copy gives up.
    EXPECT_EQ(m_sequence.Value(), 254) << "every try moved the counter on";
    for (const fs::directory_entry& entry : fs::directory_iterator(target()))
        EXPECT_EQ(common::ReadWholeFile(entry.path()), "old") << entry.path();
}

// Four threads of 50 copies each draw 200 names from the single shared counter; every copy must
// succeed, land under a distinct name and hold its own thread's bytes.
TEST_F(MailFileCopyTest, CopiesFromSeveralThreadsNeverShareAName) {
    // The receive run and an import draw names from one counter at the same time.
    constexpr int kThreads = 4;
    constexpr int kCopies = 50;
    std::vector<fs::path> sources;
    for (int t = 0; t < kThreads; ++t)
        sources.push_back(source("src" + std::to_string(t) + "/OE.eml", "mail " + std::to_string(t)));
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCopies; ++i)
                if (auto path = CopyMailFileUnique(target(), sources[static_cast<size_t>(t)],
                                                   store::kCopyNewMail, m_sequence))
                    made[static_cast<size_t>(t)].push_back(*path);
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> names;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(made[static_cast<size_t>(t)].size(), static_cast<size_t>(kCopies));
        for (const std::string& path : made[static_cast<size_t>(t)]) {
            names.insert(path);
            EXPECT_EQ(common::ReadWholeFile(path), "mail " + std::to_string(t)) << path;
        }
    }
    // A repeated path would collapse in the set and show as fewer than 200 names.
    EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kCopies));
}

TEST_F(MailFileCopyTest, AnswersNoPathWhenNothingWasCopied) {
    struct Case {
        const char* name;
        fs::path from;
        fs::path folder;
    };
    const fs::path readOnly = m_dir / "readonly";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores the folder's permission bits, so the unwritable-target case is only meaningful
    // for other users.
    const bool root = ::geteuid() == 0;
    std::vector<Case> cases = {
        {"source without a dot", source("nodot"), target()},
        {"missing source", m_dir / "in/missing.eml", target()},
        {"source is a folder", m_dir / "in", target()},
        {"missing target folder", source("a.eml"), m_dir / "nowhere"},
    };
    if (!root)
        cases.push_back({"target not writable", source("b.eml"), readOnly});
    // Every failing case is tried in both copy modes, and none may answer a path.
    for (const Case& c : cases) {
        for (int mode : {store::kCopyKeepFlags, store::kCopyNewMail}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            EXPECT_FALSE(CopyMailFileUnique(c.folder, c.from, mode, m_sequence));
        }
    }
    // A copy that failed part-way would leave a file here; the target must be empty.
    EXPECT_TRUE(fs::is_empty(target())) << "a failed copy leaves no file";
}

TEST_F(MailFileCopyTest, OtherModesAnswerTheSourceAndTouchNothing) {
    const fs::path from = source("OE.eml");
    // Any mode other than the two copy modes answers the source path itself, creates no file and
    // leaves the counter at 0.
    for (int mode : {0, 3, -1})
        EXPECT_EQ(CopyMailFileUnique(target(), from, mode, m_sequence), from.string());
    EXPECT_TRUE(fs::is_empty(target()));
    EXPECT_EQ(m_sequence.Value(), 0);
}

TEST_F(MailFileCopyTest, CopiesALargeMailWhole) {
    // Slightly over 3 MiB, with a letter every 4099 bytes, so a truncated, repeated or misplaced
    // chunk changes the bytes that are compared.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    for (size_t i = 0; i < big.size(); i += 4099)
        big[i] = static_cast<char>('a' + i % 26);
    const std::optional<std::string> path =
        CopyMailFileUnique(target(), source("big.eml", big), store::kCopyNewMail, m_sequence);
    ASSERT_TRUE(path);
    EXPECT_EQ(common::ReadWholeFile(*path), big);
}

TEST(MailFileBaseTest, TellsListedMailsByTheirBase) {
    TempDir dir;
    store::ListSet lists;
    common::AccountTable accounts;
    // One folder entry is set in use with its file names in column 0; IsNewMailBase compares a
    // mail against the names these rows hold.
    store::ListPane& pane = lists.folders().Entry(0);
    pane.inUse = true;
    pane.folderPath = (dir / "box").string();
    pane.columns.fileColumn = 0;
    for (const char* name : {"abc12_00000000.eml", "x_1.eml", "_y.eml"})
        pane.rows.Append(store::ListRow{{name}});

    struct Case {
        const char* mail;
        bool isNew;
    } const cases[] = {
        {"abc7f_01000000.eml", false}, // same base "abc", other counter and flags
        {"ABC12_00000000.eml", true},  // letter case counts
        {"abd12_00000000.eml", true},
        {"x_1.eml", true},         // a title of 8 characters or fewer is always new
        {"abcdefghij.eml", true},  // no "_"
        {"a_345678901.eml", true}, // no base: one character before the "_"
        {"/elsewhere/abc00_11111111.eml", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::IsNewMailBase(lists, accounts, pane, c.mail), c.isNew) << c.mail;
}

// Only files directly in the folder are counted and sized; the "sub" and "Attf" folders are left
// out of both.
TEST(FolderFileSizesTest, CountsAndSizesOnlyTheFilesOfTheFolder) {
    TempDir dir;
    const fs::path box = dir / "box";
    WriteFile(box / "a.eml", "12345");
    WriteFile(box / "b.EML", "1");
    WriteFile(box / ".hidden.eml", "123");
    WriteFile(box / "list.txt", "1234567890");
    WriteFile(box / "sub/c.eml", "this is not counted");
    WriteFile(box / "Attf/p.png", "1234");
    WriteFile(box / "Attf/q.pdf", "12");

    // Of "a.eml", "b.EML" and ".hidden.eml" only one counts for "eml".
    EXPECT_EQ(store::CountFilesWithExt(box, "eml"), 1);
    EXPECT_EQ(store::CountFilesWithExt(box, "txt"), 1);
    // The size sums every top-level file, whatever its extension, including the hidden one: 5 + 1
    // + 3 + 10 = 19.
    EXPECT_EQ(store::GetFolderFilesSize(box), 5u + 1u + 3u + 10u);
    // Only the files in "Attf" are added up: 4 + 2 = 6.
    EXPECT_EQ(store::GetAttfFolderSize(box), 6u);

    fs::create_directories(dir / "only/sub");
    // A folder holding only a subfolder, and a folder that does not exist, both give 0 rather than
    // an error.
    EXPECT_EQ(store::GetFolderFilesSize(dir / "only"), 0u);
    EXPECT_EQ(store::GetFolderFilesSize(dir / "missing"), 0u);
    EXPECT_EQ(store::GetAttfFolderSize(dir / "missing"), 0u);
    EXPECT_EQ(store::CountFilesWithExt(dir / "missing", "eml"), 0);
}

} // namespace
