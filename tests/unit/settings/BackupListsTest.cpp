// The backup of whole lists: which lists "back up all" takes, the walk that copies and deletes,
// and its outcome on the rows.

#include "settings/BackupLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/MailDate.h"
#include "common/MailItem.h"
#include "store/FolderSettings.h"
#include "store/ListFilter.h"
#include "store/ListFilterApply.h"
#include "store/ListIds.h"
#include "store/MailBackup.h"
#include "store/RowFiles.h"
#include "unit/store/ListFileFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Adds mail rows to the inherited fixture's panes and runs a backup over them, recording each
// progress call.
class BackupListsTest : public listfiletest::ListFileTest {
protected:
    fs::path backup() const { return m_dir / "Backup"; }

    // A mail file in `pane`'s folder and its row, dated by `date` ("" for an undated row).
    void AddMail(store::ListPane& pane, const std::string& name, const std::string& date,
                 const std::string& bytes) {
        WriteFile(fs::path(pane.folderPath) / name, bytes);
        // The row width follows the pane's column count, and each cell is placed through the
        // pane's own column numbers. Every cell stays empty except the date, the flag "0" and the
        // file name.
        std::vector<std::string> cells(static_cast<size_t>(pane.columns.Count()));
        cells[static_cast<size_t>(pane.columns.ColumnOf(store::received::kSentDate))] = date;
        cells[static_cast<size_t>(pane.columns.flagColumn)] = "0";
        cells[static_cast<size_t>(pane.columns.fileColumn)] = name;
        pane.rows.Append(store::ListRow{std::move(cells), 0});
    }
    std::vector<std::string> RowFiles(const store::ListPane& pane) {
        std::vector<std::string> names;
        for (int row = 0; row < pane.rows.Count(); ++row)
            names.emplace_back(pane.rows.Cell(row, pane.columns.fileColumn));
        return names;
    }
    // Each id becomes a source through SnapshotBackupList before BackupLists runs. Unless a test
    // passes a batch, the batch size is 512.
    settings::BackupOutcome Run(const std::vector<int>& ids, bool deleteAfter, int batch = 512) {
        std::vector<settings::BackupListSource> sources;
        for (int id : ids)
            sources.push_back(settings::SnapshotBackupList(m_lists, m_accounts, id));
        settings::BackupOptions options;
        options.deleteAfterBackup = deleteAfter;
        options.deleteBatch = batch;
        // Each (done, total) call is kept. Three rows give {1,3}, {2,3}, {3,3}.
        options.progress = [this](int done, int total) { m_progress.push_back({done, total}); };
        return settings::BackupLists(backup(), sources, options);
    }
    std::vector<std::pair<int, int>> m_progress;
};

TEST_F(BackupListsTest, UndatedRowsFollowTheRowAboveAndMarksFollowTheCopies) {
    store::ListPane& inbox = Pane(21000);
    AddMail(inbox, "a_00000000.eml", "10:00 03/05/2024", "A");
    AddMail(inbox, "b_00000000.eml", "", "B");
    AddMail(inbox, "c_00000000.eml", "09:00 11/20/2023", "C");
    const settings::BackupOutcome outcome = Run({21000}, false);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.copies, 3);
    // The undated b takes the month of a, the row above it: 2024/03.
    EXPECT_EQ(ReadFile(backup() / "2024年/03月/b_00000000.eml"), "B");
    EXPECT_EQ(ReadFile(backup() / "2023年/11月/c_00000000.eml"), "C");
    EXPECT_EQ(m_progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    EXPECT_EQ(settings::ApplyBackupOutcome(m_lists, m_accounts, outcome, {}), 0);
    // Applying the outcome changes the number part of each file name from 00000000 to 00001000.
    // The file on disk is renamed too, as the next line checks.
    EXPECT_EQ(RowFiles(inbox),
              (std::vector<std::string>{"a_00001000.eml", "b_00001000.eml", "c_00001000.eml"}));
    EXPECT_TRUE(fs::exists(inbox.folderPath + "/b_00001000.eml"));
    // Row 1 now carries the backed-up flag.
    EXPECT_EQ(store::GetRowFlags(m_lists, 21000, 1) & common::kMailFlagBackedUp, common::kMailFlagBackedUp);

    // Again: nothing is copied, every row is already there.
    const settings::BackupOutcome again = Run({21000}, false);
    EXPECT_EQ(again.copies, 0);
    // The second run finds all three copies and only counts them.
    EXPECT_EQ(again.alreadyThere, 3);
}

TEST_F(BackupListsTest, RowsAreFiledInTheLocalMonthOfTheirListDate) {
    // The month the list date's time value falls in, here, is where a row goes: month ends, leap
    // days, a day the month lacks and an early year filed by the file's time alike.
    const char* const dates[] = {
        "10:00 03/05/2024", "00:00 03/01/2024", "00:59 03/01/2024", "23:00 03/31/2024", "23:59 04/30/2024",
        "10:00 02/29/2024", "10:00 02/29/2023", "10:00 04/31/2024", "12:00 12/31/2005", "00:00 01/01/2006"};
    store::ListPane& inbox = Pane(21000);
    std::vector<fs::path> expected;
    for (size_t i = 0; i < std::size(dates); ++i) {
        const std::string name = "m" + std::to_string(i) + "_00000000.eml";
        AddMail(inbox, name, dates[i], "mail " + std::to_string(i));
        const std::time_t when =
            store::BackupFilingDate(common::ParseListDate(dates[i]), fs::path(inbox.folderPath) / name);
        std::tm local{};
        localtime_r(&when, &local);
        char month[32];
        // March 2024, for example, gives "2024年/03月".
        std::snprintf(month, sizeof month, "%d年/%02d月", local.tm_year + 1900, local.tm_mon + 1);
        expected.push_back(backup() / month / name);
    }
    const settings::BackupOutcome outcome = Run({21000}, false);
    EXPECT_EQ(outcome.copies, static_cast<int>(std::size(dates)));
    for (size_t i = 0; i < std::size(dates); ++i)
        EXPECT_EQ(ReadFile(expected[i]), "mail " + std::to_string(i)) << dates[i];
}

TEST_F(BackupListsTest, DeletesOnlyMailsWithAnEqualCopy) {
    store::ListPane& inbox = Pane(21000);
    // A different mail of the same base and size is already in the backup.
    WriteFile(backup() / "2024年/03月/a_00000000.eml", "other");
    AddMail(inbox, "A_01000000.eml", "10:00 03/05/2024", "first");
    AddMail(inbox, "b_00000000.eml", "10:00 03/06/2024", "second");
    AddMail(inbox, "c_00000000.eml", "10:00 03/07/2024", "third");
    // A small batch, so the deletions of one list come in more than one sync.
    const settings::BackupOutcome outcome = Run({21000}, true, 2);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.copies, 3);
    ASSERT_EQ(outcome.lists.size(), 1u);
    EXPECT_EQ(outcome.lists[0].deletedRows, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(outcome.lists[0].markRows.empty());
    // The unequal file is left as it was, and the new mail gets a copy under its own name.
    EXPECT_EQ(ReadFile(backup() / "2024年/03月/a_00000000.eml"), "other");
    EXPECT_EQ(ReadFile(backup() / "2024年/03月/A_01000000.eml"), "first");
    EXPECT_FALSE(fs::exists(inbox.folderPath + "/A_01000000.eml"));
    settings::ApplyBackupOutcome(m_lists, m_accounts, outcome, {});
    EXPECT_EQ(inbox.rows.Count(), 0);
}

TEST_F(BackupListsTest, AFailedMailStopsTheWalkAfterDeletingWhatWasCopied) {
    store::ListPane& inbox = Pane(21000);
    // b's target already exists with other content, so the walk stops at b.
    WriteFile(backup() / "2024年/03月/b_00000000.eml", "not this one");
    AddMail(inbox, "a_00000000.eml", "10:00 03/05/2024", "A");
    AddMail(inbox, "b_00000000.eml", "10:00 03/06/2024", "B");
    AddMail(inbox, "c_00000000.eml", "10:00 03/07/2024", "C");
    const settings::BackupOutcome outcome = Run({21000, 21001}, true);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.copies, 1);
    ASSERT_EQ(outcome.lists.size(), 1u);
    // Only a, copied before the stop, is deleted. List 21001 is never reached, so the outcome
    // holds a single list.
    EXPECT_EQ(outcome.lists[0].deletedRows, std::vector<int>{0});
    EXPECT_TRUE(fs::exists(inbox.folderPath + "/b_00000000.eml"));
    EXPECT_TRUE(fs::exists(inbox.folderPath + "/c_00000000.eml"));
    EXPECT_EQ(ReadFile(backup() / "2024年/03月/b_00000000.eml"), "not this one");

    // An empty backup root stops at once and deletes nothing.
    settings::BackupListSource source = settings::SnapshotBackupList(m_lists, m_accounts, 21000);
    settings::BackupOptions options;
    options.deleteAfterBackup = true;
    // With an empty backup root, the run stops before it copies or deletes anything.
    EXPECT_TRUE(settings::BackupLists("", {source}, options).stopped);
    // a was already moved by the first run, so it may be in either place.
    EXPECT_TRUE(fs::exists(inbox.folderPath + "/a_00000000.eml") ||
                fs::exists(backup() / "2024年/03月/a_00000000.eml"));
    EXPECT_TRUE(fs::exists(inbox.folderPath + "/b_00000000.eml"));
}

TEST_F(BackupListsTest, BackUpAllTakesChosenListsInOrderAndClearsReceiveFilterOnly) {
    // Folder 0 an account's receive folder, folder 1 a user folder; both filtered to unread.
    store::ListPane& inbox = Pane(21000);
    inbox.folderKind = store::kFolderAccountReceive;
    store::ListPane& work = Pane(21001);
    for (store::ListPane* pane : {&inbox, &work}) {
        pane->settings.inBulkBackup = true;
        AddMail(*pane, "unread_00000000.eml", "10:00 03/05/2024", "U");
        AddMail(*pane, "read_10000000.eml", "10:00 03/05/2024", "R");
        // Row 1's flag is set to "1", which makes it the row the unread filter drops, leaving one
        // row.
        pane->rows.SetCell(1, pane->columns.flagColumn, "1");
        ASSERT_TRUE(
            store::ApplyFilterToList(m_lists, pane->listId, store::kFilterUnread, {2025, 3, 15, 12, 0}, m_box)
                .applied);
        ASSERT_EQ(pane->rows.Count(), 1);
    }
    m_lists.FindList(store::kJunkListId)->settings.inBulkBackup = true;
    // The lists come back with the account receive folder first, then the junk list, then the user
    // folder.
    EXPECT_EQ(settings::PrepareBackupAll(m_lists, m_box),
              (std::vector<int>{21000, store::kJunkListId, 21001}));
    // Only the receive folder's filter is cleared, which brings back both of its rows. The user
    // folder keeps its unread filter.
    EXPECT_EQ(inbox.settings.viewMode, 0);
    EXPECT_EQ(inbox.rows.Count(), 2);
    EXPECT_EQ(work.settings.viewMode, store::kFilterUnread);
    EXPECT_EQ(work.rows.Count(), 1);
}

TEST_F(BackupListsTest, TheOutcomeFindsRowsThatMovedWhileTheBackupRan) {
    store::ListPane& inbox = Pane(21000);
    AddMail(inbox, "a_00000000.eml", "10:00 03/05/2024", "A");
    AddMail(inbox, "b_00000000.eml", "10:00 03/06/2024", "B");
    const settings::BackupOutcome outcome = Run({21000}, false);
    // Meanwhile a new row came in at the top.
    AddMail(inbox, "new_00000000.eml", "10:00 03/07/2024", "N");
    // Reorder({2,0,1}) moves the new row to the top, so a and b now sit at positions 1 and 2.
    inbox.rows.Reorder({2, 0, 1});
    EXPECT_EQ(settings::ApplyBackupOutcome(m_lists, m_accounts, outcome, {}), 0);
    // Applying the outcome still finds a and b after the move, renames them and leaves the new row
    // alone.
    EXPECT_EQ(RowFiles(inbox),
              (std::vector<std::string>{"new_00000000.eml", "a_00001000.eml", "b_00001000.eml"}));
}

TEST_F(BackupListsTest, TheChoiceListAndItsSwitchesGoIntoTheSettingsFiles) {
    store::ListPane& inbox = Pane(21000);
    inbox.folderKind = store::kFolderAccountReceive;
    inbox.displayName = "home";
    store::ListPane& sub = Folder(2, root() / "Recv/home/sub");
    sub.folderKind = store::kFolderAccountReceive;
    sub.displayName = "sub";
    // Nesting level 2 shows in the choice list as two leading spaces.
    sub.nestingLevel = 2;
    store::ListPane& work = Pane(21001);
    work.displayName = "work";
    // Ordinals: receive folders first, then user folders.
    work.ordinal = 2;
    sub.ordinal = 1;
    std::vector<settings::BackupChoice> choices = settings::BackupChoices(m_lists);
    std::vector<std::string> names;
    for (const settings::BackupChoice& choice : choices)
        names.push_back(choice.name);
    EXPECT_EQ(names, (std::vector<std::string>{"home", "  sub", "ごみ箱", "迷惑ﾒｰﾙ", "work"}));

    // Every choice's folder exists on disk before the switches are saved.
    fs::create_directories(root() / "Dust");
    fs::create_directories(root() / "Spam");
    // choices[4] is "work", the only choice turned on. Its saved file and its pane both say true,
    // while the inbox file stays false.
    choices[4].on = true;
    EXPECT_EQ(settings::SaveBackupSwitches(m_lists, m_box, choices), 0);
    store::FolderSettings saved;
    ASSERT_TRUE(store::LoadFolderSettings(work.folderPath, saved, m_box));
    EXPECT_TRUE(saved.inBulkBackup);
    EXPECT_TRUE(work.settings.inBulkBackup);
    ASSERT_TRUE(store::LoadFolderSettings(inbox.folderPath, saved, m_box));
    EXPECT_FALSE(saved.inBulkBackup);
}

} // namespace
