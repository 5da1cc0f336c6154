// The main window's deletion commands on real files: mails to the trash and back, the questions
// each view asks, the progress bar of long selections, the row selected afterwards, send items
// to the trash and the draft letter switch.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTreeWidget>

#include "app/MainWindowMaker.h"
#include "common/OptionBits.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/CMain.h"
#include "platform/FileAttributes.h"
#include "store/FolderCommandIds.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CFolder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::FileNamesIn;
using testsupport::MailFileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Builds a small mail text with CRLF line ends, a fixed sender and date and the given subject, so
// a test can compare a file's bytes with ReadFile after a move or a restore.
std::string TrashMail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nbody\r\n";
}

// Formats the file name of the nth test mail: n = 1 gives "m00100_10000000.eml" and n = 12 gives
// "m01200_10000000.eml", so for n below 1000 the names sort in the order of n.
std::string MailName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "m%03d00_10000000.eml", n);
    return name;
}

// Each test writes its mail files first and only then calls start(), so the window reads those
// files when its lists are built; tests that need a second window reset `main` and call start()
// again over the same folder.
class CMainTrashTest : public ::testing::Test {
protected:
    // Only the folder skeleton Mail/Recv/Box/Sub is made here; the window is not built in SetUp,
    // which leaves each test room to place files before the lists are read.
    void SetUp() override {
        testsupport::EnsureQtApp();
        mail = m_dir / "data/Mail";
        box = mail / "Recv/Box";
        sub = box / "Sub";
        fs::create_directories(sub);
    }

    // The question and Shift hooks are installed after StartRun returns. They read `answer` and
    // `shift` at the moment of each call, so a test can change those fields between commands
    // without building a new window.
    void start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        prompts.answerQuestion = [this](const std::string& text) {
            questions.push_back(text);
            return answer;
        };
        prompts.answerShift = [this] { return shift; };
    }

    // Dereferences the lookup without a check, so the folder must already be one of the window's
    // folder lists, which means its directory existed when start() ran.
    int listOf(const fs::path& folder) {
        return main->run().lists.folders().FindFolderByPath(folder.string())->listId;
    }

    // A listId of 0 leaves the current folder list as it was; the trash, junk and drafts views are
    // shown that way.
    void show(int viewKind, int listId = 0) {
        if (listId)
            main->run().view.currentFolderListId = listId;
        main->SwitchToList(viewKind, true, false);
    }

    // Selects the rows of the shown list whose file names are in `names` (all when empty).
    void select(const std::vector<std::string>& names = {}) {
        const int listId = main->GetCurrentListId();
        store::CColorList* control = main->ListControl(listId);
        // Clearing first makes each call set the selection exactly instead of adding to the rows
        // picked before.
        control->selectionModel()->clearSelection();
        for (int row = 0; row < main->FindList(listId)->rows.Count(); ++row) {
            // Rows are matched by file name alone, not by their full path.
            const std::string name = fs::path(main->GetRowFilePath(listId, row)).filename();
            if (names.empty() || std::find(names.begin(), names.end(), name) != names.end())
                control->selectionModel()->select(control->model()->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Sorting makes the comparisons independent of the order in which the list shows its rows.
    std::vector<std::string> rowFiles(int listId) {
        std::vector<std::string> names;
        for (int row = 0; row < main->FindList(listId)->rows.Count(); ++row)
            names.push_back(fs::path(main->GetRowFilePath(listId, row)).filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
    fs::path mail, box, sub;
    testsupport::RecordingPrompts prompts;
    // Owned by the fixture; a test that restarts the window resets this pointer before calling
    // start() again.
    std::unique_ptr<CMain> main;
    std::vector<std::string> questions;
    // Reply given to every question; true confirms it, false cancels it.
    bool answer = true;
    // Value reported whenever a command asks whether Shift is held.
    bool shift = false;
};

} // namespace

TEST_F(CMainTrashTest, MailOfASubFolderGoesToItsMirrorAndComesBackBesideANewFile) {
    WriteFile(sub / MailName(1), TrashMail("one"));
    WriteFile(sub / MailName(2), TrashMail("two"));
    start();
    const int subId = listOf(sub);
    show(kViewMailFolder, subId);
    select({MailName(1)});
    // Shift is false and the view is a mail folder, so the delete moves the selected mail into the
    // trash folder instead of removing it.
    main->OnCommand(store::kBtnDelete);

    EXPECT_TRUE(questions.empty()) << "a move to the trash asks nothing";
    EXPECT_EQ(MailFileNamesIn(sub), std::vector<std::string>{MailName(2)});
    // The trash copy keeps the folder's path below Recv: Recv/Box/Sub becomes Dust/Box/Sub.
    EXPECT_EQ(MailFileNamesIn(mail / "Dust/Box/Sub"), std::vector<std::string>{MailName(1)});
    EXPECT_EQ(rowFiles(subId), std::vector<std::string>{MailName(2)});
    EXPECT_EQ(rowFiles(store::kTrashListId), std::vector<std::string>{MailName(1)});

    // A mail of that name arrived meanwhile: the restore takes a free name and replaces nothing.
    WriteFile(sub / MailName(1), TrashMail("newcomer"));
    show(kViewTrash);
    select();
    main->OnCommand(store::kCmdRestoreFromTrash);
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 0);
    EXPECT_EQ(ReadFile(sub / MailName(1)), TrashMail("newcomer"));
    // MailName(1) is "m00100_10000000.eml" and is already taken by the newcomer, so the restored
    // mail is expected to arrive as "m00101_10000000.eml".
    EXPECT_EQ(ReadFile(sub / "m00101_10000000.eml"), TrashMail("one"));
    // The Sub list gains a row for the restored file and keeps the row of the untouched mail.
    EXPECT_EQ(rowFiles(subId), (std::vector<std::string>{"m00101_10000000.eml", MailName(2)}));
}

TEST_F(CMainTrashTest, AFolderDeletedAfterItsMailWentToTheTrashLeavesThatMailRestorable) {
    WriteFile(sub / MailName(1), TrashMail("one"));
    WriteFile(sub / MailName(2), TrashMail("two"));
    start();
    const int subId = listOf(sub);
    show(kViewMailFolder, subId);
    select();
    // Both mails are selected, so the whole folder's content is in Dust/Box/Sub before the folder
    // itself is removed.
    main->OnCommand(store::kBtnDelete);
    ASSERT_EQ(rowFiles(store::kTrashListId), (std::vector<std::string>{MailName(1), MailName(2)}));

    // The folder deletion takes its target from menuTargetListId, not from the shown list.
    main->run().view.menuTargetListId = subId;
    main->OnCommand(store::kCmdDeleteFolder);
    ASSERT_EQ(main->run().lists.folders().FindFolderByPath(sub.string()), nullptr) << "the folder is gone";
    // Deleting the folder leaves both trash rows and the mirrored files in place.
    EXPECT_EQ(rowFiles(store::kTrashListId), (std::vector<std::string>{MailName(1), MailName(2)}));
    EXPECT_EQ(MailFileNamesIn(mail / "Dust/Box/Sub"), (std::vector<std::string>{MailName(1), MailName(2)}));

    // Restoring asks where to, since the folder is gone: once refused, then into "Box".
    std::vector<std::string> offered;
    int asked = 0;
    // Any dialog that is not a folder chooser is rejected, and so is the first chooser; the second
    // chooser records the text of every item found by an exact, recursive search for "Box",
    // selects the first one and is accepted.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto* chooser = qobject_cast<store::CFolder*>(&dialog);
        if (!chooser || asked++ == 0)
            return static_cast<int>(QDialog::Rejected);
        const QList<QTreeWidgetItem*> found =
            chooser->targetList()->findItems("Box", Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem* item : found)
            offered.push_back(item->text(0).toStdString());
        if (!found.isEmpty())
            chooser->targetList()->setCurrentItem(found.first());
        chooser->accept();
        return chooser->result();
    };
    show(kViewTrash);
    select({MailName(1)});
    main->OnCommand(store::kCmdRestoreFromTrash);
    // The first chooser was rejected, so nothing moved.
    EXPECT_EQ(rowFiles(store::kTrashListId), (std::vector<std::string>{MailName(1), MailName(2)}))
        << "no folder chosen: the mail stays in the trash";

    select({MailName(1)});
    main->OnCommand(store::kCmdRestoreFromTrash);
    // Each of the two restores opened the chooser once, because the mail's own folder no longer
    // exists.
    EXPECT_EQ(asked, 2);
    // Exactly one tree item named "Box" was offered.
    EXPECT_EQ(offered, std::vector<std::string>{"Box"});
    EXPECT_EQ(rowFiles(store::kTrashListId), std::vector<std::string>{MailName(2)});
    EXPECT_EQ(ReadFile(box / MailName(1)), TrashMail("one"));
    EXPECT_EQ(rowFiles(listOf(box)), std::vector<std::string>{MailName(1)});
}

TEST_F(CMainTrashTest, QuestionsByViewShiftAndOption) {
    struct Case {
        const char* name;
        int view;
        bool shift;
        bool noQuestionOption;
        const char* question; // "" none
        bool purged;          // the file is gone for good (else it went to the trash)
    } cases[] = {
        {"folder", kViewMailFolder, false, false, "", false},
        {"folder with Shift", kViewMailFolder, true, false, "選択しているメールを完全削除しますか?", true},
        {"folder with Shift, option set", kViewMailFolder, true, true,
         "選択しているメールを完全削除しますか?", true},
        {"trash", kViewTrash, false, false, "選択しているアイテムを完全削除しますか?", true},
        {"trash with Shift", kViewTrash, true, false, "選択しているアイテムを完全削除しますか?", true},
        {"trash, option set", kViewTrash, false, true, "", true},
        {"junk", kViewJunk, false, false, "選択しているアイテムを完全削除しますか?", true},
        {"junk, option set", kViewJunk, true, true, "", true},
    };
    // Each case runs twice, answering Cancel and then OK, each time on a mail folder rebuilt from
    // scratch and a newly started window.
    for (const Case& c : cases) {
        for (bool ok : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ok ? " OK" : " Cancel"));
            fs::remove_all(mail);
            // The trash view reads Dust/Box, the junk view reads Spam/Box and the folder view
            // reads Recv/Box.
            const fs::path place = c.view == kViewTrash  ? mail / "Dust/Box"
                                   : c.view == kViewJunk ? mail / "Spam/Box"
                                                         : box;
            WriteFile(place / MailName(1), TrashMail("one"));
            WriteFile(place / MailName(2), TrashMail("two"));
            questions.clear();
            answer = ok;
            shift = c.shift;
            start();
            // The option word is set on the running window after start() and before the command,
            // so the command sees exactly this option and no other.
            main->run().settings.optionsWord =
                c.noQuestionOption ? uint32_t{common::kOptionNoTrashDeleteQuestion} : 0u;
            const int listId = c.view == kViewMailFolder ? listOf(box)
                               : c.view == kViewTrash    ? store::kTrashListId
                                                         : store::kJunkListId;
            show(c.view, c.view == kViewMailFolder ? listId : 0);
            select({MailName(1)});
            main->OnCommand(store::kBtnDelete);

            // A case with a question expects exactly that one question, never a second one.
            EXPECT_EQ(questions, std::string(c.question).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.question});
            // With no question the delete always goes ahead. For example, "folder" with Cancel
            // still deletes, while "trash" with Cancel asks, gets false and keeps the file.
            const bool deleted = ok || std::string(c.question).empty();
            EXPECT_EQ(fs::exists(place / MailName(1)), !deleted);
            EXPECT_EQ(main->FindList(listId)->rows.Count(), deleted ? 1 : 2);
            EXPECT_TRUE(fs::exists(place / MailName(2)));
            if (c.view == kViewMailFolder) {
                // In the folder view the file reaches Dust/Box only when it was deleted without a
                // purge; every Shift case purges it, so the file is found nowhere.
                EXPECT_EQ(fs::exists(mail / "Dust/Box" / MailName(1)), deleted && !c.purged);
            }
            EXPECT_FALSE(main->Control(kProgressBar)->isVisible()) << "hidden again";
            // The window is destroyed before the next iteration wipes the folder and calls start()
            // again.
            main.reset();
        }
    }
}

TEST_F(CMainTrashTest, ElevenRowsShowTheProgressBarTenDoNot) {
    for (int rows : {10, 11}) {
        SCOPED_TRACE(rows);
        fs::remove_all(mail);
        // One file more than the selection is written, so one row must remain after the delete.
        for (int n = 0; n < rows + 1; ++n)
            WriteFile(box / MailName(n), TrashMail("m"));
        start();
        const int boxId = listOf(box);
        show(kViewMailFolder, boxId);
        std::vector<std::string> names;
        for (int n = 0; n < rows; ++n)
            names.push_back(MailName(n));
        select(names);
        // The bar is shown (and stepped) only while a long deletion runs.
        auto* bar = qobject_cast<QProgressBar*>(main->Control(kProgressBar));
        ASSERT_NE(bar, nullptr);
        bool progressShown = false;
        // Only steps taken while the bar is shown count; a value change on a hidden bar leaves the
        // flag false.
        QObject::connect(bar, &QProgressBar::valueChanged,
                         [&] { progressShown = progressShown || !bar->isHidden(); });
        main->OnCommand(store::kBtnDelete);
        // Ten selected rows never show the bar; eleven show it at least once.
        EXPECT_EQ(progressShown, rows > 10);
        EXPECT_EQ(FileNamesIn(mail / "Dust/Box").size(), static_cast<size_t>(rows));
        EXPECT_EQ(main->FindList(boxId)->rows.Count(), 1);
        main.reset();
    }
}

TEST_F(CMainTrashTest, SelectionAfterDeletingFollowsTheRemovedRows) {
    for (int n = 0; n < 4; ++n)
        WriteFile(box / MailName(n), TrashMail("m"));
    start();
    const int boxId = listOf(box);
    show(kViewMailFolder, boxId);
    // Returns the file name of the selected row when exactly one row is selected, otherwise an
    // empty string.
    auto selectedName = [&] {
        std::vector<int> rows = main->SelectedRows(boxId);
        return rows.size() == 1 ? fs::path(main->GetRowFilePath(boxId, rows[0])).filename().string() : "";
    };
    // A row in the middle: the row that moved into its place.
    const std::vector<std::string> before = rowFiles(boxId);
    select({before[1]});
    const int row = main->SelectedRows(boxId).front();
    main->OnCommand(store::kBtnDelete);
    // The same row index stays selected after the delete, and it now holds the file that moved up
    // into that place.
    EXPECT_EQ(main->SelectedRows(boxId), std::vector<int>{row});

    // The last row: the new last row.
    const int last = main->FindList(boxId)->rows.Count() - 1;
    const std::string lastName = fs::path(main->GetRowFilePath(boxId, last)).filename();
    select({lastName});
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(main->SelectedRows(boxId), std::vector<int>{last - 1});
    EXPECT_FALSE(selectedName().empty());

    // Every row: nothing is left to select.
    select();
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(main->FindList(boxId)->rows.Count(), 0);
    EXPECT_TRUE(main->SelectedRows(boxId).empty());
    // All four mails, deleted in three steps, ended up in Dust/Box.
    EXPECT_EQ(FileNamesIn(mail / "Dust/Box").size(), 4u);
}

TEST_F(CMainTrashTest, EmptyingTheTrashKeepsItsSettingsAndTheRowsOfFilesThatStayed) {
    WriteFile(mail / "Dust/custom.txt", "settings");
    WriteFile(mail / "Dust/Box" / MailName(1), TrashMail("one"));
    WriteFile(mail / "Dust/Box" / MailName(2), TrashMail("two"));
    // A mail lying directly in Dust, outside Box, is also a trash row, which gives 3 rows.
    WriteFile(mail / "Dust" / MailName(3), TrashMail("loose"));
    start();
    show(kViewTrash);
    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 3);
    // A file that cannot go (here a folder of files took its name) keeps its row.
    fs::remove(mail / "Dust/Box" / MailName(1));
    WriteFile(mail / "Dust/Box" / MailName(1) / "inside", "x");
    // The emptying asks one question; rfind at position 0 checks that the question begins with the
    // given text.
    main->OnCommand(store::kCmdDeleteFolderItems);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].rfind("このフォルダの全ての項目を削除しますが、いいですか?", 0), 0u);
    // Only the blocked file keeps its row; the removable mails are gone from both the list and the
    // disk.
    EXPECT_EQ(rowFiles(store::kTrashListId), std::vector<std::string>{MailName(1)});
    EXPECT_FALSE(fs::exists(mail / "Dust/Box" / MailName(2)));
    fs::remove_all(mail / "Dust/Box" / MailName(1));
    // The blocker is turned back into an ordinary mail, so the next command can remove it.
    WriteFile(mail / "Dust/Box" / MailName(1), TrashMail("one"));

    questions.clear();
    // This command asks its own single question and empties the trash list, even though the mail's
    // row survived the earlier emptying.
    main->OnCommand(store::kCmdDeleteAllToTrash);
    EXPECT_EQ(questions, std::vector<std::string>{"このフォルダの全てのメールを完全削除しますか?"});
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 0);
    // The trash's settings file stays (the window may have written its settings into it).
    EXPECT_TRUE(fs::exists(mail / "Dust/custom.txt"));
    EXPECT_TRUE(FileNamesIn(mail / "Dust/Box").empty());
}

TEST_F(CMainTrashTest, SendItemsGoToTheTrashAndComeBackWithTheirIcon) {
    // Send items live in Ysnd; the drafts view lists both the L file and the N file.
    WriteFile(mail / "Ysnd/L0003.txt", "Date: 10:00 01/02/2024\r\nSubject: template\r\nTo: t@example.jp\r\n");
    WriteFile(mail / "Ysnd/N0004.txt", "Date: 10:00 01/02/2024\r\nSubject: draft\r\nTo: t@example.jp\r\n");
    start();
    show(kViewDrafts);
    ASSERT_EQ(main->FindList(store::kDraftsListId)->rows.Count(), 2);
    select({"L0003.txt"});
    main->OnCommand(store::kBtnDelete);
    // A send item moved to the trash keeps its place on disk and is only hidden there.
    EXPECT_TRUE(platform::IsFileHidden(mail / "Ysnd/L0003.txt")) << "stays in its folder, hidden";
    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
    // The trash row is expected to carry the draft flag and image 10, so it is not drawn like a
    // mail row.
    EXPECT_EQ(main->GetRowFlags(store::kTrashListId, 0), store::kFlagDraftItem);
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Row(0).image, 10);

    show(kViewTrash);
    select();
    main->OnCommand(store::kCmdRestoreFromTrash);
    EXPECT_FALSE(platform::IsFileHidden(mail / "Ysnd/L0003.txt"));
    EXPECT_EQ(rowFiles(store::kDraftsListId), (std::vector<std::string>{"L0003.txt", "N0004.txt"}));

    // The keep-on-send switch: N0004 becomes L0004, or L0005 when that name is taken.
    WriteFile(mail / "Ysnd/L0004.txt", "Date: 10:00 01/02/2024\r\n");
    show(kViewDrafts);
    select({"N0004.txt"});
    main->OnCommand(store::kDraftKeepOnSend);
    // N0004 skips the name L0004, which is taken on disk, and becomes L0005; the extra file still
    // gets no row.
    EXPECT_EQ(rowFiles(store::kDraftsListId), (std::vector<std::string>{"L0003.txt", "L0005.txt"}));
    EXPECT_TRUE(fs::exists(mail / "Ysnd/L0004.txt"));

    // For good with Shift, after the question.
    shift = true;
    select({"L0005.txt"});
    // With Shift held, the purge asks one question and then removes the file from disk and its row
    // from the drafts list.
    main->OnCommand(store::kCmdPurgeSelected);
    EXPECT_EQ(questions, std::vector<std::string>{"選択しているアイテムを完全削除しますか?"});
    EXPECT_FALSE(fs::exists(mail / "Ysnd/L0005.txt"));
    EXPECT_EQ(rowFiles(store::kDraftsListId), std::vector<std::string>{"L0003.txt"});
}

TEST_F(CMainTrashTest, DeletingAllMailAsksTwiceAndReportsEvenWhenEmpty) {
    start();
    answer = false;
    // Refusing the first question stops the deletion after that single question and shows no
    // message.
    main->OnCommand(store::kCmdDeleteAllMail);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(prompts.LastMessage().empty());

    questions.clear();
    answer = true;
    // When confirmed, both questions are asked and the completion message appears even though the
    // folder holds no mail.
    main->OnCommand(store::kCmdDeleteAllMail);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(prompts.LastMessage(), "削除が完了しました");
}
