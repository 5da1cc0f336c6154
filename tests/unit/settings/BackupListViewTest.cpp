// The backup list showing a month folder: its list file read, or rebuilt from the mail files
// after a backup dropped it.

#include "settings/BackupListView.h"

#include <gtest/gtest.h>

#include <ctime>

#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/MailBackup.h"
#include "unit/store/ListFileFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFile;

class BackupListViewTest : public listfiletest::ListFileTest {
protected:
    BackupListViewTest() { m_lists.paths().backupFolder = backup().string(); }
    fs::path backup() const { return m_dir / "Backup"; }
    settings::BackupViewOpen Open(const std::string& name) {
        return settings::OpenBackupSubfolder(m_lists, m_accounts, m_box, name, m_state);
    }
    int Rows() { return m_lists.FindList(store::kBackupListId)->rows.Count(); }
    static std::string Mail(const std::string& subject) {
        return "Subject: " + subject + "\r\nDate: Mon, 10 Jun 2024 12:00:00 +0900\r\n\r\nbody\r\n";
    }
    settings::BackupViewState m_state;
};

TEST_F(BackupListViewTest, AMonthWhoseListABackupDroppedIsRebuiltFromItsFiles) {
    const fs::path june = backup() / "2024年/06月";
    WriteFile(june / "a_00000000.eml", Mail("a"));
    WriteFile(june / "b_00000000.eml", Mail("b"));
    WriteFile(backup() / "2024年/07月/c_00000000.eml", Mail("c"));

    EXPECT_EQ(Open("2024年/06月"), settings::BackupViewOpen::kRebuilt);
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(fs::exists(june / store::kListFileName));
    EXPECT_EQ(Open("2024年/06月"), settings::BackupViewOpen::kKept);

    // A backup copies into the shown month: its list goes, and opening the month brings the copy.
    std::tm june10{};
    june10.tm_year = 124, june10.tm_mon = 5, june10.tm_mday = 10, june10.tm_hour = 12, june10.tm_isdst = -1;
    WriteFile(m_dir / "inbox/d_00000000.eml", Mail("d"));
    ASSERT_EQ(store::BackupRun(backup()).BackupMailFile(std::mktime(&june10), m_dir / "inbox/d_00000000.eml"),
              store::BackupResult::kCopied);
    EXPECT_FALSE(fs::exists(june / store::kListFileName));
    EXPECT_EQ(Open("2024年/06月"), settings::BackupViewOpen::kRebuilt);
    EXPECT_EQ(Rows(), 3);

    // Another month and back: each list file read.
    EXPECT_EQ(Open("2024年/07月"), settings::BackupViewOpen::kRebuilt);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Open("2024年/06月"), settings::BackupViewOpen::kLoaded);
    EXPECT_EQ(Rows(), 3);
}

} // namespace
