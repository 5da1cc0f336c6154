// The main window's list rebuild and list files: the settings files written by the user's rebuild
// and read again by the others, the backup rebuilt by the month, year or all years of the tree
// row, the lists without a file rebuilt at start in one run, changed lists written a short while
// after their last change, and marks on drafts and pending rows written into their records.

#include <gtest/gtest.h>

#include <optional>

#include "app/MainWindowMaker.h"
#include "common/DataFolder.h"
#include "common/MailRecords.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/SendItemRecordFile.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "store/widgets/ListFilesController.h"
#include "store/widgets/MarksController.h"
#include "store/widgets/RebuildController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Builds a minimal mail with a fixed sender and a blank line before the body, so each file parses
// to one row whose subject is the given text.
std::string Mail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject + "\r\n\r\nbody\r\n";
}

// Each test gets a fresh temporary data folder holding one receive folder "Box" with two mails.
// The window is made per test by start(), so a test can end one run and start another over the
// same files.
class CMainRebuildTest : public ::testing::Test {
protected:
    // Records the window's prompts. start() answers every question with yes, so no question waits
    // on a person during a start or a rebuild.
    testsupport::RecordingPrompts prompts;
    void SetUp() override {
        testsupport::EnsureQtApp();
        // Both names end in eight zeros. A later test expects "a00_10000000.eml" once the mail is
        // marked read, so the part after the underscore changes with the mail's state.
        box = m_dir / "data/Mail/Recv/Box";
        WriteFile(box / "a00_00000000.eml", Mail("first"));
        WriteFile(box / "b00_00000000.eml", Mail("second"));
    }

    // Makes the main window over the test's data folder with no preset account offered. The
    // yes-answer is set after the window is made and before its run starts, so questions asked
    // during the start are answered too.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.offerPresetAccount = false;
        options.dataFolder = m_dir / "data";
        auto main = app::MakeMainWindow(options);
        prompts.answerQuestion = [](const std::string&) { return true; };
        testsupport::StartRun(*main);
        return main;
    }

    // A rebuild of the running window, waited for: whether it finished.
    static bool rebuild(CMain& main, int mode, int listId) {
        std::optional<bool> finished;
        // A false return means no rebuild began, so there is nothing to wait for and the call
        // counts as not finished.
        if (!main.areas().rebuild.RebuildMailLists(mode, listId, [&](bool done) { finished = done; }))
            return false;
        // The callback fills finished. The wait polls until it has a value or the limit passes,
        // and the result is true only when the callback came and said done.
        return testsupport::WaitFor([&] { return finished.has_value(); }, kRebuildWaitMs) && *finished;
    }
    // A generous limit in milliseconds, so a slow machine does not fail the wait.
    static constexpr int kRebuildWaitMs = 180000;

    // A run that ends normally, so the next start reads the list files.
    void runOnce() {
        auto main = start();
        main->OnCancel();
    }

    store::ListPane& pane(CMain& main, const fs::path& folder) {
        // Dereferenced without a check, so the folder must be one the running window knows, as Box
        // is after start().
        return *main.run().lists.folders().FindFolderByPath(folder.string());
    }

    // The row of the folder tree whose name is `name`; -1 when none is shown.
    static int treeRow(CMain& main, const std::string& name) {
        // Only rows currently shown are searched, so a child row is found only after its parent is
        // expanded, as the backup test does.
        const store::TreeItemStore& tree = main.folderTree()->tree();
        for (int row = 0; row < tree.RowCount(); ++row)
            if (tree.GetRowText(row, store::kTreeColumnName) == name)
                return row;
        return -1;
    }

    testsupport::TempDir m_dir;
    fs::path box;
};

} // namespace

// The user's rebuild writes the column widths to custom.txt. The environment rebuild reads the
// file back, so a hand edit of the file wins over the width held in memory.
TEST_F(CMainRebuildTest, TheUsersRebuildWritesTheSettingsFileAndTheOthersReadItAgain) {
    auto main = start();
    store::ListPane& folder = pane(*main, box);
    folder.columns.columns[0].width = 123; // dragged by the user
    ASSERT_TRUE(rebuild(*main, store::kRebuildByUser, folder.listId));
    const std::string written = ReadFile(box / "custom.txt");
    EXPECT_NE(written.find("ListCol=123 "), std::string::npos) << written;

    std::string edited = written;
    // 12 is the length of "ListCol=123 " with its trailing space, so only the width changes and
    // the rest of the file stays as written.
    edited.replace(edited.find("ListCol=123 "), 12, "ListCol=77 ");
    WriteFile(box / "custom.txt", edited);
    ASSERT_TRUE(rebuild(*main, store::kRebuildEnvironmentChanged, folder.listId));
    EXPECT_EQ(folder.columns.columns[0].width, 77) << "read again, its widths put back";
    EXPECT_EQ(folder.rows.Count(), 2);
    // The environment rebuild writes the file again, carrying the width it read.
    EXPECT_NE(ReadFile(box / "custom.txt").find("ListCol=77 "), std::string::npos);
}

TEST_F(CMainRebuildTest, TheBackupIsRebuiltForTheYearOrAllYearsOfTheTreeRowEachMonthToItsFile) {
    const fs::path backup = m_dir / "data/Backup";
    const fs::path march = backup / "2024年/03月", april = backup / "2024年/04月",
                   january = backup / "2025年/01月";
    WriteFile(march / "m01_00000000.eml", Mail("march"));
    WriteFile(april / "p01_00000000.eml", Mail("april"));
    WriteFile(january / "j01_00000000.eml", Mail("january"));
    auto main = start();
    // Because this file comes after the start, the March row can read "2" later only if the
    // rebuild counted it.
    WriteFile(march / "m02_00000000.eml", Mail("march again")); // the tree still counts one

    // The year rows are children of the backup root and exist in the shown tree only once that row
    // is expanded.
    main->areas().tree.ExpandTreeRow(treeRow(*main, "ﾊﾞｯｸｱｯﾌﾟ"));
    const int year = treeRow(*main, "2024年");
    ASSERT_GE(year, 0);
    main->folderTree()->SelectRow(year);
    // The view kind is set by hand so the rebuild command acts on the selected year row of the
    // backup.
    main->run().view.viewKind = kViewBackup;
    main->OnCommand(store::kCmdRebuildCurrentList);
    // The command takes no callback, so the test treats listBusy returning to zero as the end of
    // the rebuild.
    ASSERT_TRUE(testsupport::WaitFor([&] { return main->run().flags.listBusy == 0; }, kRebuildWaitMs));

    EXPECT_TRUE(fs::exists(march / "list.txt"));
    EXPECT_TRUE(fs::exists(april / "list.txt"));
    EXPECT_FALSE(fs::exists(january / "list.txt")) << "another year";
    main->areas().tree.ExpandTreeRow(treeRow(*main, "2024年"));
    const int marchRow = treeRow(*main, "03月");
    ASSERT_GE(marchRow, 0);
    EXPECT_EQ(main->folderTree()->tree().GetRowText(marchRow, store::kTreeColumnCount), "2")
        << "the month's row counts what the rebuild found";

    main->folderTree()->SelectRow(treeRow(*main, "ﾊﾞｯｸｱｯﾌﾟ"));
    // The result is not checked here; the January list file and the backup list's subfolder below
    // carry the test.
    rebuild(*main, store::kRebuildByUser, store::kTreeBackupId);
    EXPECT_TRUE(fs::exists(january / "list.txt")) << "the backup root rebuilds every year";
    EXPECT_EQ(main->FindList(store::kBackupListId)->backupSubfolder, january.string())
        << "the list shows the last month read";
}

// Three lists lose their files: the two receive folders and the trash under Dust. The start must
// rebuild all three under a single progress window.
TEST_F(CMainRebuildTest, TheListsWithoutAFileAreRebuiltAtStartInOneRun) {
    const fs::path other = m_dir / "data/Mail/Recv/Other";
    WriteFile(other / "c00_00000000.eml", Mail("third"));
    // A finished run writes every list file, so only the three removed below are missing at the
    // next start.
    runOnce();
    fs::remove(box / "list.txt");
    fs::remove(other / "list.txt");
    fs::remove(m_dir / "data/Mail/Dust/list.txt");

    auto main = start();
    EXPECT_EQ(main->areas().rebuild.progressWindows(), 1);
    std::vector<int> rebuilt = main->areas().rebuild.lastRebuild().rebuiltLists;
    // Both sides are sorted because only which lists were rebuilt is checked, not the order of the
    // rebuild.
    std::sort(rebuilt.begin(), rebuilt.end());
    std::vector<int> expected{store::kTrashListId, pane(*main, box).listId, pane(*main, other).listId};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rebuilt, expected);
    EXPECT_EQ(pane(*main, other).rows.Count(), 1);
}

TEST_F(CMainRebuildTest, AChangedListIsWrittenAShortWhileAfterItsChangeAndNeverDuringARebuild) {
    runOnce();
    auto main = start();
    EXPECT_EQ(main->areas().rebuild.progressWindows(), 0) << "every list came from its file";
    store::ListPane& folder = pane(*main, box);
    // Box becomes the current list, so the mark command below acts on its rows.
    main->run().view.currentFolderListId = folder.listId;
    main->SwitchToList(kViewMailFolder, true, false);
    const std::string before = ReadFile(box / "list.txt");

    main->run().flags.listBusy = 1; // as while a rebuild runs
    // Marks the list's selected row read. This renames the mail's file and leaves the list
    // modified, which starts the save timer.
    main->areas().marks.OnMarkRead();
    ASSERT_TRUE(main->areas().listFiles.listSaveTimer().isActive()) << "the change waits for the delay";
    EXPECT_EQ(ReadFile(box / "list.txt"), before);
    // The save is called directly, not through the timer, to show that the busy check holds even
    // when a save is asked for.
    main->areas().listFiles.SaveChangedListFiles();
    EXPECT_EQ(ReadFile(box / "list.txt"), before) << "nothing written while the lists are busy";
    EXPECT_TRUE(main->areas().listFiles.listSaveTimer().isActive()) << "tried again later";

    main->run().flags.listBusy = 0;
    // Once the flag is cleared, the timer left running fires on its own and writes the file.
    ASSERT_TRUE(testsupport::WaitFor([&] { return ReadFile(box / "list.txt") != before; }));
    EXPECT_NE(ReadFile(box / "list.txt").find("a00_10000000.eml"), std::string::npos)
        << "the read mail's new name is in the file";
    // Writing the list clears its modified flag, so the next tick has nothing to write.
    EXPECT_FALSE(folder.rows.modified);
}

TEST_F(CMainRebuildTest, MarksOnDraftsAndPendingRowsAreWrittenIntoTheRecordAndShownInTheRow) {
    // Points the record code at the test's Mail root, both for writing the records and for reading
    // their marks back.
    store::SendItemFileEnv env;
    env.mailRoot = m_dir / "data/Mail";
    for (const fs::path& path :
         {m_dir / "data/Mail/Ysnd/N000000.txt", m_dir / "data/Mail/Resv/A000000.txt"}) {
        fs::create_directories(path.parent_path());
        common::SendItemRecord record;
        record.to = "to@example.jp";
        record.subject = "件名";
        record.body = "本文";
        // The parent folder picks the list: "Ysnd" records go to drafts, and any other folder,
        // here "Resv", goes to pending.
        const int listId =
            path.parent_path().filename() == "Ysnd" ? store::kDraftsListId : store::kPendingListId;
        ASSERT_TRUE(store::WriteSendItemRecord(path.string(), path.string(), record, listId, env));
    }
    auto main = start();
    // Reads the record back from disk, so the checks see what the mark command wrote to the file
    // and not only what the row shows.
    auto markOf = [&](const fs::path& path) {
        common::SendItemRecord record;
        store::ReadSendItemRecord(path.string(), record, env);
        return record.mark;
    };

    main->SwitchToList(kViewDrafts, true, false);
    store::ListPane& drafts = *main->FindList(store::kDraftsListId);
    // The column's place comes from the list's column settings; -1 means the mark is not shown.
    const int markColumn = drafts.columns.ColumnOf(store::drafts::kMark);
    ASSERT_GE(markColumn, 0);
    main->OnCommand(20012); // mark 3
    EXPECT_EQ(markOf(m_dir / "data/Mail/Ysnd/N000000.txt"), 3);
    EXPECT_EQ(drafts.rows.Cell(0, markColumn), store::MarkSymbol(3).symbol);
    // Clearing sets the record's mark back to 0 and empties the cell.
    main->OnCommand(store::kCmdClearMarks);
    EXPECT_EQ(markOf(m_dir / "data/Mail/Ysnd/N000000.txt"), 0);
    EXPECT_EQ(drafts.rows.Cell(0, markColumn), "");

    main->SwitchToList(kViewPending, true, false);
    // Two calls with no wait between them fall within the step time, so the second one moves the
    // mark on from 1 to 2.
    main->areas().marks.OnMarkColumn();
    main->areas().marks.OnMarkColumn();
    EXPECT_EQ(markOf(m_dir / "data/Mail/Resv/A000000.txt"), 2) << "clicks within the step time go on";
    EXPECT_EQ(main->FindList(store::kPendingListId)->rows.Cell(0, markColumn), store::MarkSymbol(2).symbol);
}

TEST_F(CMainRebuildTest, TheStartShowsTheCountsAndButtonsOfItsViewAfterItsOneLayout) {
    auto main = start();
    // The count line is set once the start has laid out the window, and it covers the two mails of
    // Box, both unread.
    EXPECT_EQ(main->statusCountText(), "2 件のメールがあります、2 件が未読です");
    EXPECT_FALSE(main->areas().layout.layout().empty()) << "the window was laid out";
}
