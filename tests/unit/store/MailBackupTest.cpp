// The backup copy of one mail and the minute scale that ages mail files.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "store/MailBackup.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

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
    std::time_t when = 0;
    EXPECT_EQ(store::GetFileAgeBase(file, when), store::LocalTimeToMinuteScale(old));
    EXPECT_EQ(when, old);
    EXPECT_EQ(store::GetFileAgeBase(dir / "none.eml", when), 0);
}

TEST(BackupMailFileTest, CopiesIntoYearAndMonthFolderOnce) {
    TempDir dir;
    const fs::path mail = dir / "Mail" / "abc_00_00000000.eml";
    testsupport::WriteFile(mail, "Subject: x\r\n\r\nbody\r\n");
    const fs::path root = dir / "Backup";
    const std::time_t date = Local(2023, 3, 15, 10, 0);
    EXPECT_EQ(store::BackupMailFile(root, date, mail), store::BackupResult::kCopied);
    const fs::path copy = root / "2023年" / "03月" / mail.filename();
    EXPECT_EQ(testsupport::ReadFile(copy), "Subject: x\r\n\r\nbody\r\n");
    EXPECT_EQ(store::BackupMailFile(root, date, mail), store::BackupResult::kAlreadyThere);
    EXPECT_EQ(store::BackupMailFile(root, date, dir / "missing.eml"), store::BackupResult::kFailed);
    // Nothing but the copy is left in the month folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(copy.parent_path()))
        ++files;
    EXPECT_EQ(files, 1);
}

} // namespace
