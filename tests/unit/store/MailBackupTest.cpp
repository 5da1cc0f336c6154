// The backup copy of one mail and the minute scale that ages mail files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "store/MailBackup.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Builds a time from local calendar fields. A tm_isdst of -1 lets mktime decide daylight saving,
// so the hour given is the wall-clock hour.
std::time_t Local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(MinuteScaleTest, EveryMonthCountsThirtyOneDays) {
    // 30 April 23:00 to 1 May 01:00 is 26 hours on this scale.
    EXPECT_EQ(store::LocalTimeToMinuteScale(Local(2024, 5, 1, 1, 0)) -
                  store::LocalTimeToMinuteScale(Local(2024, 4, 30, 23, 0)),
              26 * 60);
    // For 1 January 2000 00:00: (0*12+1)*31+1 = 32 days, and 32*24*60 = 46080 minutes.
    EXPECT_EQ(store::LocalTimeToMinuteScale(Local(2000, 1, 1, 0, 0)), ((0 * 12 + 1) * 31 + 1) * 24 * 60);
}

TEST(FileAgeTest, TakesTheEarlierTimeAndZeroForAMissingFile) {
    TempDir dir;
    const fs::path file = dir / "a.eml";
    testsupport::WriteFile(file, "x");
    // A copied file whose last-write time lies before its creation counts from the last write.
    const std::time_t old = std::time(nullptr) - 10 * 86400;
    utimbuf times{old, old};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    // `when` is written with the time the age counts from; a missing file answers 0.
    std::time_t when = 0;
    EXPECT_EQ(store::GetFileAgeBase(file, when), store::LocalTimeToMinuteScale(old));
    EXPECT_EQ(when, old);
    EXPECT_EQ(store::GetFileAgeBase(dir / "none.eml", when), 0);
}

// Gives the month folder a backup lands in, with a two-digit month: a time in March 2023 gives
// root/2023年/03月.
fs::path Month(const fs::path& root, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[32];
    std::snprintf(name, sizeof name, "%d年/%02d月", local.tm_year + 1900, local.tm_mon + 1);
    return root / name;
}

// Sorted, so tests can compare whole lists. The error_code overload makes a missing folder give an
// empty list instead of throwing.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Mails go under m_dir/Mail and backups under m_dir/Backup. m_march, 15 March 2023 at 10:00 local,
// files every copy into the 2023年/03月 folder.
class BackupRunTest : public ::testing::Test {
protected:
    fs::path Mail(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / "Mail" / name;
        testsupport::WriteFile(path, bytes);
        return path;
    }
    fs::path root() const { return m_dir / "Backup"; }
    const std::time_t m_march = Local(2023, 3, 15, 10, 0);
    TempDir m_dir;
};

TEST_F(BackupRunTest, CopiesOnceDropsTheMonthListAndKnowsItsCopiesInALaterRun) {
    const fs::path mail = Mail("abc12_00000000.eml", "Subject: x\r\n\r\nbody\r\n");
    const fs::path month = root() / "2023年" / "03月";
    // A stale list.txt in the target month: after the first copy the folder holds only the copy,
    // so copying into a month drops its list.
    testsupport::WriteFile(month / "list.txt", "stale");
    store::BackupRun run(root());
    EXPECT_EQ(run.BackupMailFile(m_march, mail), store::BackupResult::kCopied);
    EXPECT_EQ(testsupport::ReadFile(month / mail.filename()), "Subject: x\r\n\r\nbody\r\n");
    EXPECT_EQ(Names(month), std::vector<std::string>{"abc12_00000000.eml"});
    // A second call in the same run finds its own copy and does not copy again.
    EXPECT_EQ(run.BackupMailFile(m_march, mail), store::BackupResult::kAlreadyThere);

    // A new run reads the month folder: the same mail under other flag digits and another letter
    // case is the copy already there.
    const fs::path renamed = Mail("ABC12_10000000.eml", "Subject: x\r\n\r\nbody\r\n");
    store::BackupRun later(root());
    EXPECT_EQ(later.BackupMailFile(m_march, renamed), store::BackupResult::kAlreadyThere);
    // LastCopy names the copy found, under the name it was first written with, not the renamed
    // mail's name.
    EXPECT_EQ(later.LastCopy(), month / "abc12_00000000.eml");
    // A source file that does not exist fails rather than being skipped.
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, m_dir / "missing.eml"),
              store::BackupResult::kFailed);
}

// Each case checks that the existing abc_00000000.eml still reads "AAAA": no result replaces or
// touches that backup.
TEST_F(BackupRunTest, SameNameAndSizeIsNotEnoughAndNothingIsReplaced) {
    const fs::path month = root() / "2023年" / "03月";
    testsupport::WriteFile(month / "abc_00000000.eml", "AAAA");
    struct Case {
        const char* name;
        const char* file;
        const char* bytes;
        store::BackupResult result;
    } cases[] = {
        // Another mail of that base and size: copied beside it under its own name.
        {"other flag digits", "abc_01000000.eml", "BBBB", store::BackupResult::kCopied},
        // The very name of another mail: a failure, the backup there untouched.
        {"same name, same size", "abc_00000000.eml", "CCCC", store::BackupResult::kFailed},
        {"same name, other size", "abc_00000000.eml", "CCCCCC", store::BackupResult::kFailed},
        // The copy there begins with the mail, or the mail with the copy: not the same bytes.
        {"a shorter mail", "abc_02000000.eml", "AAA", store::BackupResult::kCopied},
        {"a longer mail", "abc_03000000.eml", "AAAAA", store::BackupResult::kCopied},
    };
    // Each case starts a fresh run, so the month folder is read anew. Files left by copied cases
    // stay there, while failed cases add none, which gives the four names at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::BackupRun run(root());
        EXPECT_EQ(run.BackupMailFile(m_march, Mail(c.file, c.bytes)), c.result);
        EXPECT_EQ(testsupport::ReadFile(month / "abc_00000000.eml"), "AAAA");
    }
    EXPECT_EQ(testsupport::ReadFile(month / "abc_01000000.eml"), "BBBB");
    EXPECT_EQ(Names(month), (std::vector<std::string>{"abc_00000000.eml", "abc_01000000.eml",
                                                      "abc_02000000.eml", "abc_03000000.eml"}));
}

// 7 * 12 = 84 month folders, each seeded with an old list.txt.
TEST_F(BackupRunTest, ARunOverMoreMonthsThanItKeepsOpenFindsAndDropsThemAll) {
    // Seven years of months, twice through in one run: the folders closed on the way are opened
    // again, their copies known and their lists dropped.
    const int months = 7 * 12;
    std::vector<fs::path> mails;
    for (int i = 0; i < months; ++i) {
        mails.push_back(Mail("m" + std::to_string(i) + "_00000000.eml", "mail " + std::to_string(i)));
        testsupport::WriteFile(Month(root(), Local(2010 + i / 12, i % 12 + 1, 15, 12, 0)) / "list.txt",
                               "old");
    }
    store::BackupRun run(root());
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < months; ++i) {
            SCOPED_TRACE(i);
            const std::time_t date = Local(2010 + i / 12, i % 12 + 1, 15, 12, 0);
            EXPECT_EQ(run.BackupMailFile(date, mails[static_cast<size_t>(i)]),
                      pass == 0 ? store::BackupResult::kCopied : store::BackupResult::kAlreadyThere);
            // A list.txt written again after each copy must still be gone after DropMonthLists,
            // including in folders the run closed earlier.
            testsupport::WriteFile(Month(root(), date) / "list.txt", "rebuilt meanwhile");
        }
    }
    // Without this call, the list.txt files written during the passes would remain beside the
    // copies.
    run.DropMonthLists();
    for (int i = 0; i < months; ++i) {
        const fs::path month = Month(root(), Local(2010 + i / 12, i % 12 + 1, 15, 12, 0));
        EXPECT_EQ(Names(month), std::vector<std::string>{"m" + std::to_string(i) + "_00000000.eml"}) << i;
    }
}

TEST_F(BackupRunTest, ALargeMailIsComparedToItsLastByte) {
    // Larger than what is compared in memory: read in pieces.
    std::string bytes(9u << 20, 'x');
    const fs::path mail = Mail("big_00000000.eml", bytes);
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, mail), store::BackupResult::kCopied);
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, Mail("big_10000000.eml", bytes)),
              store::BackupResult::kAlreadyThere);
    // Only the last byte differs, or the mail is one byte shorter. Both must count as another
    // mail, so the comparison reads to the very end.
    bytes.back() = 'y';
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, Mail("big_20000000.eml", bytes)),
              store::BackupResult::kCopied);
    bytes.pop_back();
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, Mail("big_30000000.eml", bytes)),
              store::BackupResult::kCopied);
}

// The name has no underscore-and-digits part, yet a second run still finds the copy it made.
TEST_F(BackupRunTest, ANameWithoutFlagDigitsIsFoundAgain) {
    const fs::path mail = Mail("plain.eml", "x");
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, mail), store::BackupResult::kCopied);
    EXPECT_EQ(store::BackupRun(root()).BackupMailFile(m_march, mail), store::BackupResult::kAlreadyThere);
}

TEST_F(BackupRunTest, AnEmptyBackupRootIsRefused) {
    const fs::path mail = Mail("abc_00000000.eml", "x");
    const fs::path before = fs::current_path();
    // The working directory is the temp folder, so anything the empty root wrote there would show
    // up in the final listing, where only Mail is expected.
    fs::current_path(m_dir.path());
    EXPECT_EQ(store::BackupRun("").BackupMailFile(m_march, mail), store::BackupResult::kFailed);
    EXPECT_EQ(store::BackupMailFile("", m_march, mail), store::BackupResult::kFailed);
    fs::current_path(before);
    EXPECT_EQ(Names(m_dir.path()), std::vector<std::string>{"Mail"});
}

TEST_F(BackupRunTest, DatesBeforeTheFirstBackupYearTakeTheFileTime) {
    const fs::path mail = Mail("old_00000000.eml", "x");
    const std::time_t written = Local(2021, 7, 4, 12, 0);
    const utimbuf times{written, written};
    ASSERT_EQ(::utime(mail.c_str(), &times), 0);
    struct statx info {};
    // stx_mask tells whether the file system filled in the birth time; the expected time follows
    // that.
    ASSERT_EQ(::statx(AT_FDCWD, mail.c_str(), 0, STATX_BTIME | STATX_MTIME, &info), 0);
    // The creation time where the file system keeps one, else the last write.
    const std::time_t fileTime = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : written;
    // A date at the end of 2005 and a zero date both fall back to the file's own time.
    for (const std::time_t listDate : {Local(2005, 12, 31, 23, 0), std::time_t{0}}) {
        EXPECT_EQ(store::BackupFilingDate(listDate, mail), fileTime);
    }
    // A date in 2023 is used as it stands.
    EXPECT_EQ(store::BackupFilingDate(m_march, mail), m_march);
    store::BackupRun run(root());
    EXPECT_EQ(run.BackupMailFile(Local(2005, 12, 31, 23, 0), mail), store::BackupResult::kCopied);
    EXPECT_TRUE(fs::exists(Month(root(), fileTime) / mail.filename()));
    // Filing goes by the file time, so no 2005 year folder appears.
    EXPECT_FALSE(fs::exists(root() / "2005年"));
}

} // namespace
