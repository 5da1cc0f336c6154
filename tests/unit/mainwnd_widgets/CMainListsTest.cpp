// The main window's list panes at work: the folder table built at start, a folder's mails listed
// from its files, and the read and mark commands renaming the mail files under the rows.

#include <gtest/gtest.h>

#include <algorithm>

#include <QItemSelectionModel>

#include "app/MainWindowMaker.h"
#include "common/MailItem.h"
#include "mainwnd/widgets/CMain.h"
#include "store/ListColumns.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderTreeController.h"
#include "store/widgets/MarksController.h"
#include "store/widgets/TransferController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The mail files of a folder (its list and settings files are written as the lists change).
std::vector<std::string> MailNamesIn(const fs::path& folder) {
    // Keeps only the .eml names, because the window writes its list and settings files into the
    // same folder.
    std::vector<std::string> names = testsupport::FileNamesIn(folder);
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".eml"); });
    return names;
}

// The fixture's Box holds a00 with flags 00000000 and b00 with flags 10000000; the start reports
// one of them unread. Box also holds an empty Sub folder, and Archive is a second empty Recv
// folder.
class CMainListsTest : public ::testing::Test {
protected:
    testsupport::RecordingPrompts prompts;
    void SetUp() override {
        testsupport::EnsureQtApp();
        box = m_dir / "data/Mail/Recv/Box";
        WriteFile(box / "a00_00000000.eml", "From: a@example.jp\r\nSubject: first\r\n\r\nbody\r\n");
        WriteFile(box / "b00_10000000.eml", "From: b@example.jp\r\nSubject: second\r\n\r\nbody\r\n");
        fs::create_directories(m_dir / "data/Mail/Recv/Box/Sub");
        fs::create_directories(m_dir / "data/Mail/Recv/Archive");
    }

    // offerPresetAccount is false so the start asks no account question, since these tests leave
    // prompts.answerQuestion unset until needed.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.offerPresetAccount = false;
        options.dataFolder = m_dir / "data";
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    // Selects the row whose file column names `file` in the shown list; its row number.
    static int selectFile(CMain& main, const std::string& prefix) {
        int listId = main.GetCurrentListId();
        store::ListPane* pane = main.FindList(listId);
        for (int row = 0; row < pane->rows.Count(); ++row) {
            if (pane->rows.Cell(row, pane->columns.fileColumn).starts_with(prefix)) {
                store::CColorList* control = main.ListControl(listId);
                control->selectionModel()->select(control->model()->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
                return row;
            }
        }
        return -1;
    }

    TempDir m_dir;
    fs::path box;
};

} // namespace

// The folder table counts three folders ordered Archive, Box, Sub. Start also creates the trash
// mirror Dust/Box/Sub.
TEST_F(CMainListsTest, StartBuildsTheFolderTableAndListsTheShownFolder) {
    auto main = start();
    ASSERT_EQ(main->run().lists.folders().CountFolders(), 3) << "Archive, Box and its sub-folder Sub";
    EXPECT_EQ(main->run().lists.folders().FindFolderByOrdinal(0)->displayName, "Archive");
    EXPECT_EQ(main->run().lists.folders().FindFolderByOrdinal(1)->displayName, "Box");
    EXPECT_EQ(main->run().lists.folders().FindFolderByOrdinal(2)->displayName, "Sub");
    EXPECT_TRUE(fs::is_directory(m_dir / "data/Mail/Dust/Box/Sub")) << "the trash mirror of a sub-folder";

    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    ASSERT_NE(boxPane, nullptr);
    EXPECT_EQ(boxPane->rows.Count(), 2);
    // The mail folder view shows currentFolderListId, so this is set before switching.
    main->run().view.currentFolderListId = boxPane->listId;
    main->SwitchToList(kViewMailFolder, true, false);
    EXPECT_EQ(main->statusText(), "Box");
    EXPECT_EQ(main->statusCountText(), "2 件のメールがあります、1 件が未読です");
    // rfind with position 0 is a starts-with test: the row's file lies under Box.
    EXPECT_EQ(main->GetRowFilePath(boxPane->listId, 0).rfind(box.string(), 0), 0u);
}

// Trash rows come from Dust, sub-folders included, and junk rows from Spam.
TEST_F(CMainListsTest, StartFillsTheTrashAndJunkListsFromTheirFolders) {
    const fs::path mail = m_dir / "data/Mail";
    WriteFile(mail / "Dust/Box/t00_00000000.eml", "From: t@example.jp\r\nSubject: thrown\r\n\r\nbody\r\n");
    WriteFile(mail / "Dust/Box/Sub/u00_00000000.eml", "From: u@example.jp\r\nSubject: below\r\n\r\nbody\r\n");
    WriteFile(mail / "Spam/Box/j00_00000000.eml", "From: j@example.jp\r\nSubject: junk\r\n\r\nbody\r\n");
    auto main = start();

    std::vector<std::string> trash;
    for (int row = 0; row < main->FindList(store::kTrashListId)->rows.Count(); ++row)
        trash.push_back(fs::path(main->GetRowFilePath(store::kTrashListId, row)).filename());
    std::sort(trash.begin(), trash.end());
    EXPECT_EQ(trash, (std::vector<std::string>{"t00_00000000.eml", "u00_00000000.eml"}));
    ASSERT_EQ(main->FindList(store::kJunkListId)->rows.Count(), 1);
    EXPECT_EQ(main->GetRowFilePath(store::kJunkListId, 0), (mail / "Spam/Box/j00_00000000.eml").string());
    main->SwitchToList(kViewTrash, true, false);
    EXPECT_EQ(main->ListControl(store::kTrashListId)->model()->rowCount(), 2)
        << "the list control shows them";
}

// Marking read renames only the selected a00, changing its flag digits from 00000000 to 10000000,
// and marking unread renames it back; b00 is left alone throughout.
TEST_F(CMainListsTest, MarkingReadAndUnreadRenamesOnlyTheSelectedMail) {
    auto main = start();
    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    main->run().view.currentFolderListId = boxPane->listId;
    main->SwitchToList(kViewMailFolder, true, false);

    int row = selectFile(*main, "a00_");
    ASSERT_GE(row, 0);
    main->areas().marks.OnMarkRead();
    EXPECT_EQ(MailNamesIn(box), (std::vector<std::string>{"a00_10000000.eml", "b00_10000000.eml"}));
    // The row's flags gain kMailFlagRead along with the rename.
    EXPECT_EQ(main->GetRowFlags(boxPane->listId, row) & common::kMailFlagRead, common::kMailFlagRead);
    EXPECT_EQ(main->statusCountText(), "2 件のメールがあります、全て既読です");

    main->areas().marks.OnMarkUnread();
    EXPECT_EQ(MailNamesIn(box), (std::vector<std::string>{"a00_00000000.eml", "b00_10000000.eml"}));
}

// Three clicks on b00's mark column step it to "＃" and change its flag digits from 10000000 to
// 10030000. SetMailMark(8) sets "℡" directly, and once the step timer stops, one more click clears
// the mark and restores the name.
TEST_F(CMainListsTest, MarkColumnClicksStepTheMarkAndAClickLaterClearsIt) {
    auto main = start();
    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    main->run().view.currentFolderListId = boxPane->listId;
    main->SwitchToList(kViewMailFolder, true, false);
    const int markColumn = boxPane->columns.ColumnOf(store::received::kMark);

    int row = selectFile(*main, "b00_");
    main->areas().marks.OnMarkColumn();
    main->areas().marks.OnMarkColumn();
    main->areas().marks.OnMarkColumn();
    EXPECT_EQ(boxPane->rows.Cell(row, markColumn), "＃");
    EXPECT_TRUE(fs::exists(box / "b00_10030000.eml"));

    main->areas().marks.SetMailMark(8);
    EXPECT_EQ(boxPane->rows.Cell(row, markColumn), "℡");
    // After the step time a click on a marked mail clears its mark.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !main->areas().marks.markStepRunning(); }));
    main->areas().marks.OnMarkColumn();
    EXPECT_EQ(boxPane->rows.Cell(row, markColumn), "");
    EXPECT_EQ(MailNamesIn(box), (std::vector<std::string>{"a00_00000000.eml", "b00_10000000.eml"}));
}

// A drag copy takes the subject as its name, keeps the bytes, and leaves the mail in place. Drafts
// give "". A scrambled mail is copied unscrambled, under "second0.eml" because "second.eml"
// already exists. ClearDragFiles deletes the copies.
TEST_F(CMainListsTest, ADraggedMailGoesOutAsACopyNamedAfterItsSubject) {
    auto main = start();
    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    int row = -1;
    for (int i = 0; i < boxPane->rows.Count(); ++i)
        if (boxPane->rows.Cell(i, boxPane->columns.fileColumn).starts_with("b00_"))
            row = i;
    std::string copy = main->PrepareDragFile(boxPane->listId, row);
    EXPECT_EQ(fs::path(copy).filename(), "second.eml");
    EXPECT_EQ(testsupport::ReadFile(copy), testsupport::ReadFile(box / "b00_10000000.eml"));
    EXPECT_TRUE(fs::exists(box / "b00_10000000.eml")) << "the mail itself stays";
    EXPECT_EQ(main->PrepareDragFile(store::kDraftsListId, 0), "") << "items need their export first";
    // A mail stored sealed goes out plain, and a second drag never replaces the first copy.
    const std::string plain = testsupport::ReadFile(box / "b00_10000000.eml");
    // Stores the mail in its scrambled form, so the next copy must undo it to match the plain
    // text.
    testsupport::WriteFile(box / "b00_10000000.eml", main->run().secrets.ScrambleText(plain));
    const std::string second = main->PrepareDragFile(boxPane->listId, row);
    EXPECT_EQ(fs::path(second).filename(), "second0.eml");
    EXPECT_EQ(testsupport::ReadFile(second), plain);
    main->ClearDragFiles();
    EXPECT_FALSE(fs::exists(copy));
}

// CopyListToWorkList copies the rows, the columns, the folder path and the selected row. A second
// call for the same list leaves the work list as it is, even after the source has lost a row.
TEST_F(CMainListsTest, TheWorkListKeepsACopyOfAListOnce) {
    auto main = start();
    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    main->run().view.currentFolderListId = boxPane->listId;
    main->SwitchToList(kViewMailFolder, true, false);
    int row = selectFile(*main, "b00_");
    main->CopyListToWorkList(boxPane->listId);
    EXPECT_EQ(main->workList().rows.Count(), 2);
    EXPECT_EQ(main->workList().columns.Count(), boxPane->columns.Count());
    EXPECT_EQ(main->workList().folderPath, box.string());
    EXPECT_EQ(main->workListSelectedRow(), row);

    // The list changes, but a second copy of the same list does nothing.
    boxPane->rows.Remove(0);
    main->CopyListToWorkList(boxPane->listId);
    EXPECT_EQ(main->workList().rows.Count(), 2);
}

// A folder command's id is kCmdFirstFolderTransfer plus the target's ordinal. transferCopies
// chooses between copying and moving, and a name clash asks once.
TEST_F(CMainListsTest, AFolderCommandMovesOrCopiesTheSelectedMailsIntoThatFolder) {
    auto main = start();
    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    store::ListPane* archive =
        main->run().lists.folders().FindFolderByPath((m_dir / "data/Mail/Recv/Archive").string());
    ASSERT_NE(boxPane, nullptr);
    ASSERT_NE(archive, nullptr);
    main->run().view.currentFolderListId = boxPane->listId;
    main->SwitchToList(kViewMailFolder, true, false);
    const fs::path archiveFolder = m_dir / "data/Mail/Recv/Archive";

    // The current folder's own command changes nothing.
    selectFile(*main, "a00");
    // The current folder's own id is handled, returning true, yet moves nothing.
    EXPECT_TRUE(main->areas().transfer.OnFolderCommand(store::kCmdFirstFolderTransfer + boxPane->ordinal));
    EXPECT_EQ(boxPane->rows.Count(), 2);

    main->areas().transfer.transferCopies = true;
    selectFile(*main, "a00");
    // Copying leaves a00 in Box, so both lists now name a file of that name; this sets up the
    // clash below.
    main->areas().transfer.OnFolderCommand(store::kCmdFirstFolderTransfer + archive->ordinal);
    EXPECT_TRUE(fs::exists(box / "a00_00000000.eml"));
    EXPECT_TRUE(fs::exists(archiveFolder / "a00_00000000.eml"));
    EXPECT_EQ(boxPane->rows.Count(), 2);
    ASSERT_EQ(archive->rows.Count(), 1);
    EXPECT_EQ(main->GetRowFilePath(archive->listId, 0), (archiveFolder / "a00_00000000.eml").string());
    EXPECT_EQ(prompts.LastMessage(), "1 件コピーしました");

    // Moving onto a file of the same name asks; Cancel keeps both mails where they are.
    std::vector<std::string> questions;
    // The prompt records each question and answers Cancel.
    prompts.answerQuestion = [&](const std::string& text) {
        questions.push_back(text);
        return false;
    };
    main->areas().transfer.transferCopies = false;
    selectFile(*main, "a00");
    main->areas().transfer.OnFolderCommand(store::kCmdFirstFolderTransfer + archive->ordinal);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(fs::exists(box / "a00_00000000.eml"));
    EXPECT_EQ(boxPane->rows.Count(), 2);

    // OK replaces the target's mail and its row; the source goes only after its copy is there.
    prompts.answerQuestion = [](const std::string&) { return true; };
    selectFile(*main, "a00");
    main->areas().transfer.OnFolderCommand(store::kCmdFirstFolderTransfer + archive->ordinal);
    EXPECT_FALSE(fs::exists(box / "a00_00000000.eml"));
    EXPECT_TRUE(fs::exists(archiveFolder / "a00_00000000.eml"));
    EXPECT_EQ(boxPane->rows.Count(), 1);
    EXPECT_EQ(archive->rows.Count(), 1);

    // An ordinal without a folder does nothing.
    selectFile(*main, "b00");
    // No folder has that ordinal, so the id is handled without moving anything. The id 1021 is not
    // handled, so the call returns false.
    EXPECT_TRUE(main->areas().transfer.OnFolderCommand(store::kCmdLastFolderTransfer));
    EXPECT_EQ(boxPane->rows.Count(), 1);
    EXPECT_FALSE(main->areas().transfer.OnFolderCommand(1021));
}

// OnDropOnFolderTree takes the target list first and the source list second. The outcome depends
// on the pair: nothing, a move, a purge question, or a warning.
TEST_F(CMainListsTest, RowsDroppedOnTheTreeGoWhereTheTargetRowSays) {
    auto main = start();
    store::ListPane* boxPane = main->run().lists.folders().FindFolderByPath(box.string());
    store::ListPane* archive =
        main->run().lists.folders().FindFolderByPath((m_dir / "data/Mail/Recv/Archive").string());
    ASSERT_NE(boxPane, nullptr);
    ASSERT_NE(archive, nullptr);
    main->run().view.currentFolderListId = boxPane->listId;
    main->SwitchToList(kViewMailFolder, true, false);

    // On its own row nothing happens.
    selectFile(*main, "a00");
    // Dropping on its own row shows no message and leaves both rows in place.
    main->areas().tree.OnDropOnFolderTree(boxPane->listId, boxPane->listId, false);
    EXPECT_EQ(boxPane->rows.Count(), 2);
    EXPECT_TRUE(prompts.messages.empty());

    // On another folder the selected mail moves there.
    selectFile(*main, "a00");
    main->areas().tree.OnDropOnFolderTree(archive->listId, boxPane->listId, false);
    EXPECT_FALSE(fs::exists(box / "a00_00000000.eml"));
    EXPECT_TRUE(fs::exists(m_dir / "data/Mail/Recv/Archive/a00_00000000.eml"));
    EXPECT_EQ(boxPane->rows.Count(), 1);
    EXPECT_EQ(archive->rows.Count(), 1);
    EXPECT_EQ(prompts.LastMessage(), "1 件移動しました");

    // Junk dropped on the trash is purged, not moved: Cancel keeps it.
    prompts.answers = {false};
    main->areas().tree.OnDropOnFolderTree(store::kTrashListId, store::kJunkListId, false);
    EXPECT_EQ(prompts.LastQuestion(), "ごみ箱への移動でなく、完全に削除します");

    // Drafts cannot become addresses.
    main->areas().tree.OnDropOnFolderTree(store::kAddressListId, store::kDraftsListId, false);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, "このリストからは登録できません");
    EXPECT_EQ(prompts.messages.back().icon, frame::MessageIcon::Warning);
}
