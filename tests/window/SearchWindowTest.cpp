// The search window over a started main window: the search button opens it, Enter searches with
// the button reading "検索中止(&S)" while it runs, Escape stops it with the hits kept, a click on
// a hit shows it in the main window with its note, a double click too (no file goes to the
// desktop), and the quick find walks the shown list both ways to "最後まで検索しました".

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "common/SecretBox.h"
#include "frame/widgets/CSeparator.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/widgets/CFind.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/SearchController.h"
#include "support/DataFolderBuilder.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/TempDir.h"
#include "support/UrlCatcher.h"

namespace fs = std::filesystem;

namespace {

using testsupport::WaitFor;

// "first line" comes before the given body, so that body is always the second line of the body
// text. The notes expected below rest on this.
std::string Mail(int n, const std::string& body) {
    return "From: sender" + std::to_string(n) + "@example.org\r\nTo: taro@example.jp\r\nSubject: mail " +
           std::to_string(n) + "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\n\r\nfirst line\r\n" + body +
           "\r\n";
}

class SearchWindowTest : public testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }
    void TearDown() override { main.reset(); }

    // A folder "Fruits" of `count` mails, each with "kiwi" on its second body line.
    void Start(int count, const std::function<void()>& before = {}) {
        // Account settings are written first, then `before` may add files, then `count` mails go
        // into Fruits. The zero-padded names keep them in order: n = 2 gives f00002_00000000.eml,
        // which a later check expects.
        folder.Account(0, "home");
        folder.WriteSettings();
        if (before)
            before();
        for (int n = 0; n < count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "f%05d_00000000.eml", n);
            testsupport::WriteFile(dir / "data/Mail/Recv/Fruits" / name,
                                   Mail(n, "a kiwi " + std::to_string(n)));
        }
        frame::Services shown;
        shown.reading = &services;
        // Reading goes to the recording services, so each test can set the selection and read back
        // the marks.
        testsupport::StartMainWindow(main, dir / "data", prompts, shown);
    }

    // Returns the first visible search window among the top-level widgets, or null when none is
    // shown.
    store::CFind* FindWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* find = qobject_cast<store::CFind*>(widget); find && find->isVisible())
                return find;
        }
        return nullptr;
    }

    store::CFind* OpenAndSearch(const char* word) {
        main->OnCommand(store::kCmdFindAll);
        store::CFind* find = FindWindow();
        EXPECT_NE(find, nullptr);
        if (!find)
            return nullptr;
        // The window opens collapsed; the search opens the hits.
        EXPECT_FALSE(find->findChild<QTreeWidget*>("hitList")->isVisible());
        auto* combo = find->findChild<QComboBox*>("wordCombo");
        combo->setFocus();
        // The existing text is selected, so the typed word replaces it rather than adding to it.
        // Return starts the search.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), word);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        // An empty word is refused and opens nothing.
        EXPECT_EQ(find->findChild<QTreeWidget*>("hitList")->isVisible(), *word != '\0');
        // For a non-empty word, the hit list must have opened. For "" it must stay hidden.
        return find;
    }

    // Exact text match against every message recorded so far.
    bool HasMessage(const std::string& text) const {
        for (const auto& message : prompts.messages)
            if (message.text == text)
                return true;
        return false;
    }

    // The main window shows the Fruits folder with the hit's mail the one selected row, in a
    // content view that is shown.
    void ExpectShownInMainWindow(const QTreeWidgetItem& hit) {
        // The flag back at zero shows the content view came back. Column 3 of a hit holds its file
        // path, which is compared with the selected row's path.
        EXPECT_EQ(main->run().flags.contentViewHidden, 0);
        const store::ListPane* fruits =
            main->run().lists.folders().FindFolderByPath((dir / "data/Mail/Recv/Fruits").string());
        ASSERT_NE(fruits, nullptr);
        EXPECT_EQ(main->GetCurrentListId(), fruits->listId);
        const std::vector<int> selected = main->SelectedRows(fruits->listId);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(main->GetRowFilePath(fruits->listId, selected[0]), hit.text(3).toStdString());
    }

    // The note is the text shown on the content split bar.
    QString Note() {
        return static_cast<frame::CSeparator*>(main->Control(mainwnd::kContentSplitBar))->text();
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices services; // the content view: its selection and the marks asked
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(SearchWindowTest, EnterSearchesAndAClickShowsTheHit) {
    Start(5);
    // Upper case still matches: only mail 3's body holds "a kiwi 3", so there is one hit.
    store::CFind* find = OpenAndSearch("KIWI 3");
    ASSERT_NE(find, nullptr);
    // Both conditions are needed. The search must have stopped, and it must have ended with the
    // message checked here.
    ASSERT_TRUE(WaitFor([&] { return !find->running() && HasMessage("検索が終了しました"); }));
    auto* hits = find->findChild<QTreeWidget*>("hitList");
    ASSERT_EQ(hits->topLevelItemCount(), 1);
    const QTreeWidgetItem* hit = hits->topLevelItem(0);
    EXPECT_EQ(hit->text(0), "受信リスト(Fruits)");
    EXPECT_EQ(hit->text(1), "本文中");
    EXPECT_EQ(hit->text(2), "a kiwi 3");
    EXPECT_EQ(find->findChild<QPushButton*>("startButton")->text(), "検索開始(&S)");

    // A click shows the hit in the content view, which comes back when it was hidden.
    main->run().flags.contentViewHidden = 1;
    // The flag is set straight on the run state before the click, and ExpectShownInMainWindow
    // checks that it is cleared.
    const QRect rect = hits->visualItemRect(hit);
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, rect.center());
    ExpectShownInMainWindow(*hit);
    // The hit's line is 2 because "first line" comes before the body in Mail.
    EXPECT_EQ(Note(), "本文中の2行目に存在します");

    // The word goes into the history, which the window writes as it closes.
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    // The history file only exists once the window has closed.
    EXPECT_TRUE(fs::exists(dir / "data/Mail/srchist.txt"));
}

// Two backup months hold the word. The window's thread loads each month for the search, so the
// second cannot be searched before the first month's hit has reached the window: Escape pressed
// as that hit arrives stops the search with exactly that hit.
TEST_F(SearchWindowTest, EscapeStopsARunningSearchAndKeepsItsHits) {
    // One mail in Fruits, and the same mail once in each of two backup months, so a finished
    // search would show two backup hits.
    Start(1, [&] {
        for (const char* month : {"01月", "02月"})
            testsupport::WriteFile(dir / "data/Backup/2023年" / month / "b00001_00000000.eml",
                                   Mail(1, "kiwi"));
    });
    main->OnCommand(store::kCmdFindBackup);
    store::CFind* find = FindWindow();
    ASSERT_NE(find, nullptr);
    auto* hits = find->findChild<QTreeWidget*>("hitList");
    // Connected before the search starts. The first inserted hit row presses Escape inside the
    // insertion, before the second month is loaded.
    QObject::connect(hits->model(), &QAbstractItemModel::rowsInserted, find,
                     [find] { QTest::keyClick(find, Qt::Key_Escape); });
    auto* combo = find->findChild<QComboBox*>("wordCombo");
    QTest::keyClicks(combo->lineEdit(), "kiwi");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    auto* button = find->findChild<QPushButton*>("startButton");
    // Right after Return, the search is running, and the button shows its stop text.
    EXPECT_EQ(button->text(), "検索中止(&S)");

    ASSERT_TRUE(WaitFor([&] { return !find->running(); }));
    EXPECT_TRUE(HasMessage("検索がｷｬﾝｾﾙされました"));
    EXPECT_FALSE(HasMessage("検索が終了しました"));
    EXPECT_TRUE(find->isVisible()) << "Escape during a search only stops it";
    EXPECT_EQ(button->text(), "検索開始(&S)");
    ASSERT_EQ(hits->topLevelItemCount(), 1);
    EXPECT_EQ(hits->topLevelItem(0)->text(0), "バックアップ(2023年 01月)");
    EXPECT_EQ(find->hits().size(), 1u);
}

TEST_F(SearchWindowTest, AnEmptyOrBadWordIsRefused) {
    Start(1);
    store::CFind* find = OpenAndSearch("");
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(HasMessage("検索キーを指定してください"));
    // The field is still empty after the refused search, so the typed word is exactly "ki**wi".
    QTest::keyClicks(find->findChild<QComboBox*>("wordCombo")->lineEdit(), "ki**wi");
    QTest::keyClick(find->findChild<QComboBox*>("wordCombo")->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(HasMessage("検索文字列に誤りがあります"));
    EXPECT_FALSE(find->running());
}

TEST_F(SearchWindowTest, QuickFindWalksForwardsAndWithShiftBackwards) {
    Start(3);
    const store::ListPane* fruits =
        main->run().lists.folders().FindFolderByPath((dir / "data/Mail/Recv/Fruits").string());
    ASSERT_NE(fruits, nullptr);
    // The current folder is set directly before the switch, so the shown list is Fruits.
    main->run().view.currentFolderListId = fruits->listId;
    main->SwitchToList(store::kViewMailFolder, true, true);
    ASSERT_EQ(main->GetCurrentListId(), fruits->listId);
    auto* edit = qobject_cast<QLineEdit*>(main->Control(mainwnd::kQuickSearchEdit));
    ASSERT_NE(edit, nullptr);
    edit->setText("kiwi");

    // Yields "none" unless exactly one row is selected, so a walk that selects nothing or several
    // rows shows up in the comparisons.
    auto selectedText = [&] {
        const std::vector<int> rows = main->SelectedRows(fruits->listId);
        return rows.size() == 1 ? main->GetRowFilePath(fruits->listId, rows[0]) : std::string("none");
    };
    // During each walk the progress bar stands in the place of the right status text.
    auto* bar = qobject_cast<QProgressBar*>(main->Control(mainwnd::kProgressBar));
    // Each value change is recorded. barInPlace stays true only if, at every change, the bar was
    // visible and the right status text hidden.
    QWidget* statusRight = main->Control(mainwnd::kStatusRight);
    ASSERT_TRUE(bar && statusRight);
    std::vector<int> percents;
    bool barInPlace = true;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int percent) {
        percents.push_back(percent);
        barInPlace = barInPlace && bar->isVisible() && !statusRight->isVisible();
    });
    std::vector<std::string> forwards;
    // Each of the three mails holds "kiwi", so three walks should select three different mails.
    for (int i = 0; i < 3; ++i) {
        main->OnCommand(store::kCmdQuickFind);
        forwards.push_back(selectedText());
        EXPECT_TRUE(!bar->isVisible() && statusRight->isVisible()) << "after walk " << i;
    }
    EXPECT_TRUE(barInPlace);
    EXPECT_TRUE(std::find(percents.begin(), percents.end(), 100) != percents.end())
        << "the last walk reaches the end";
    EXPECT_TRUE(Note().startsWith("ファイル中に存在します　2行目,の3バイト目")) << Note().toStdString();
    // Three distinct paths in the set mean no walk landed on a mail twice.
    EXPECT_EQ(std::set<std::string>(forwards.begin(), forwards.end()).size(), 3u);
    // A fourth walk finds nothing after the last mail.
    main->OnCommand(store::kCmdQuickFind);
    EXPECT_TRUE(HasMessage("最後まで検索しました"));
    EXPECT_EQ(main->run().settings.searchWord, "kiwi") << "kept for the next start";

    // With Shift a new walk starts at the end and goes up.
    prompts.messages.clear();
    // From here, the command sees Shift held.
    prompts.answerShift = [] { return true; };
    std::vector<std::string> backwards;
    for (int i = 0; i < 3; ++i) {
        main->OnCommand(store::kCmdQuickFind);
        backwards.push_back(selectedText());
    }
    // The backward walk visits the same mails in exactly the reverse order.
    EXPECT_EQ(backwards, std::vector<std::string>(forwards.rbegin(), forwards.rend()));
    main->OnCommand(store::kCmdQuickFind);
    EXPECT_TRUE(HasMessage("最後まで検索しました"));
}

TEST_F(SearchWindowTest, QuickFindLooksIntoTheMembersOfAGroupList) {
    // A group-list file with two members. Only the second member's name holds "Sato", which the
    // quick find matches in lower case.
    Start(0, [this] {
        testsupport::WriteFile(dir / "data/Mail/Group/friends.txt",
                               "2 0 -1 0 home\r\n\tito@example.jp\tIto\r\n\tjiro@example.jp\tSato Jiro\r\n");
    });
    main->SwitchToList(store::kViewAddressList, false, true);
    ASSERT_EQ(main->GetCurrentListId(), store::kAddressListId);
    qobject_cast<QLineEdit*>(main->Control(mainwnd::kQuickSearchEdit))->setText("sato");
    main->OnCommand(store::kCmdQuickFind);
    EXPECT_EQ(Note().toStdString(), "グループリストのアイテム中に存在します");
    const std::vector<int> group = main->SelectedRows(store::kAddressListId);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(main->GetRowFilePath(store::kAddressListId, group[0]),
              (dir / "data/Mail/Group/friends.txt").string());
    // Row 1 of the group list is that second member.
    EXPECT_EQ(main->SelectedRows(store::kGroupListId), std::vector<int>{1});
}

TEST_F(SearchWindowTest, ADeletedGroupListInTheTrashShowsItsMembers) {
    Start(0, [this] {
        testsupport::WriteFile(dir / "data/Mail/Group/friends.txt",
                               "2 0 -1 0 home\r\n\tito@example.jp\tIto\r\n\tjiro@example.jp\tSato Jiro\r\n");
    });
    main->SwitchToList(store::kViewAddressList, false, true);
    ASSERT_EQ(main->FindList(store::kAddressListId)->rows.Count(), 1);
    main->SelectRow(store::kAddressListId, 0);
    // The only address-list row, the group list, moves to the trash, so the trash ends with one
    // row.
    main->areas().deleting.OnDeleteItems();
    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
    // The member list is emptied and the tool view hidden. The checks below can then only pass if
    // showing the trash row refills both.
    main->FindList(store::kGroupListId)->rows.Clear();
    main->run().flags.toolViewHidden = 1;

    main->SwitchToList(store::kViewTrash, true, true);
    main->SelectRow(store::kTrashListId, 0);
    main->UpdateItemView(store::kTrashListId, 0);
    EXPECT_EQ(main->FindList(store::kGroupListId)->rows.Count(), 2);
    EXPECT_EQ(main->run().flags.toolViewHidden, 0);
    // The trash shows where a row came from, and the note names it.
    EXPECT_EQ(Note().toStdString(), "宛先リスト から削除されたアイテムです");
}

TEST_F(SearchWindowTest, TheSelectionGivesTheWordAndAShownHitHasItsWordMarked) {
    Start(3);
    services.selection = "kiwi 1\nthe next line";
    main->OnCommand(store::kCmdFindAll);
    store::CFind* find = FindWindow();
    ASSERT_NE(find, nullptr);
    auto* combo = find->findChild<QComboBox*>("wordCombo");
    // Only the first line of the selection becomes the word. It matches only "a kiwi 1" in mail 1,
    // so there is one hit.
    EXPECT_EQ(combo->currentText(), "kiwi 1") << "the first line of the selection";
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !find->running() && HasMessage("検索が終了しました"); }));
    auto* hits = find->findChild<QTreeWidget*>("hitList");
    ASSERT_EQ(hits->topLevelItemCount(), 1);
    QTreeWidgetItem* hit = hits->topLevelItem(0);
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hit).center());
    EXPECT_EQ(Note(), "本文中の2行目に存在します");
    // The mark is the hit's line with the word in brackets, cut to begin at the line's start.
    EXPECT_EQ(services.marks, std::vector<std::string>{"a [kiwi 1]"}) << "the word after the line's start";

    // An empty quick-find field takes the selection too.
    const store::ListPane* fruits =
        main->run().lists.folders().FindFolderByPath((dir / "data/Mail/Recv/Fruits").string());
    // Fruits is made the shown list again, because the quick find walks the shown list.
    main->run().view.currentFolderListId = fruits->listId;
    main->SwitchToList(store::kViewMailFolder, true, true);
    auto* edit = qobject_cast<QLineEdit*>(main->Control(mainwnd::kQuickSearchEdit));
    edit->clear();
    // A CRLF selection: the field must take "KIWI 2" without the carriage return.
    services.selection = "KIWI 2\r\nmore";
    main->OnCommand(store::kCmdQuickFind);
    EXPECT_EQ(edit->text(), "KIWI 2");
    const std::vector<int> rows = main->SelectedRows(fruits->listId);
    ASSERT_EQ(rows.size(), 1u);
    // The upper-case word matches mail 2's "a kiwi 2", and the mark shows the mail's own
    // lower-case text.
    EXPECT_TRUE(main->GetRowFilePath(fruits->listId, rows[0]).ends_with("f00002_00000000.eml"));
    EXPECT_EQ(services.marks.back(), "a [kiwi 2]") << "the quick find's hit is marked as well";
}

TEST_F(SearchWindowTest, InTheDraftsTheTextViewGivesTheWordAndShowsTheHitSelected) {
    Start(0, [&] {
        const fs::path drafts = dir / "data/Mail/Ysnd";
        // A draft's header file points through TextFile at its body file, whose second line holds
        // "Papaya trip".
        testsupport::WriteFile(drafts / "D000001.txt", "Date: 09:05 03/04/2024\r\nFrom: me@example.jp\r\n"
                                                       "To: team@example.jp\r\nSubject: plan\r\n"
                                                       "TextFile: Ysnd/D000001/Mail.txt\r\n");
        testsupport::WriteFile(drafts / "D000001/Mail.txt", "draft body\r\nplan the Papaya trip\r\n");
    });
    main->SwitchToList(store::kViewDrafts, true, true);
    ASSERT_EQ(main->FindList(store::kDraftsListId)->rows.Count(), 1);
    main->SelectRow(store::kDraftsListId, 0);
    auto* text = qobject_cast<QPlainTextEdit*>(main->Control(reading::kTextView));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->toPlainText().contains("Papaya")) << text->toPlainText().toStdString();
    // QTextDocument::find with no flags ignores case, so "papaya" finds "Papaya". The cursor then
    // extends to the document's end.
    QTextCursor cursor = text->document()->find("papaya");
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);

    main->OnCommand(store::kCmdFindAll);
    store::CFind* find = FindWindow();
    ASSERT_NE(find, nullptr);
    auto* combo = find->findChild<QComboBox*>("wordCombo");
    // The selection runs from the match to the end of the text, and the word field takes only its
    // first line.
    EXPECT_EQ(combo->currentText(), "Papaya trip");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !find->running() && HasMessage("検索が終了しました"); }));
    auto* hits = find->findChild<QTreeWidget*>("hitList");
    ASSERT_EQ(hits->topLevelItemCount(), 1);
    // The cursor is moved away first, so the selection checked below can only come from the click
    // on the hit.
    text->moveCursor(QTextCursor::Start);
    QTreeWidgetItem* hit = hits->topLevelItem(0);
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hit).center());
    EXPECT_EQ(text->textCursor().selectedText(), "Papaya trip");
    // Block 1 is the draft body's second line.
    EXPECT_EQ(text->textCursor().block().blockNumber(), 1);
    EXPECT_TRUE(services.marks.empty()) << "the drafts are shown in the text view, not the page";
}

TEST_F(SearchWindowTest, ADoubleClickShowsTheHitInTheMainWindowAndHandsNoFileToTheDesktop) {
    // A sealed mail is the worst case for a hand-off: the desktop would get its raw or unsealed
    // bytes. The main window reads it the way it reads every sealed mail.
    Start(2, [&] {
        const std::string sealed = common::SecretBox(dir / "data").ScrambleText(Mail(7, "sealed kiwi"));
        // The written file really is scrambled, so finding "sealed kiwi" in it means the search
        // read through the scrambling.
        ASSERT_TRUE(common::SecretBox::IsScrambledText(sealed));
        testsupport::WriteFile(dir / "data/Mail/Recv/Fruits/s00007_00100000.eml", sealed);
    });
    // Records each address handed to the desktop. An empty list afterwards means no file left the
    // program.
    testsupport::UrlCatcher catcher;
    main->run().flags.contentViewHidden = 1;
    store::CFind* find = OpenAndSearch("sealed kiwi");
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !find->running() && HasMessage("検索が終了しました"); }));
    auto* hits = find->findChild<QTreeWidget*>("hitList");
    ASSERT_EQ(hits->topLevelItemCount(), 1);
    QTreeWidgetItem* hit = hits->topLevelItem(0);
    EXPECT_TRUE(hit->text(3).endsWith("s00007_00100000.eml"));
    hits->scrollToItem(hit);
    // The signal is sent directly, as a double click on the hit's column 2 would send it.
    emit hits->itemDoubleClicked(hit, 2);

    EXPECT_TRUE(catcher.urls.empty());
    ExpectShownInMainWindow(*hit);
    EXPECT_TRUE(find->isVisible()) << "the window stays for the next hit";
}

TEST_F(SearchWindowTest, TheBackupSearchTakesTheMonthRangeAndShowsAHitInTheBackupList) {
    Start(1, [&] {
        for (int month : {1, 2, 3}) {
            char name[16];
            std::snprintf(name, sizeof name, "%02d月", month);
            testsupport::WriteFile(dir / "data/Backup/2023年" / name / "b00001_00000000.eml",
                                   Mail(month, "backup kiwi " + std::to_string(month)));
        }
    });
    main->OnCommand(store::kCmdFindBackup);
    store::CFind* find = FindWindow();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), "バックアップフォルダの検索");
    auto* first = find->findChild<QComboBox*>("firstMonth");
    auto* last = find->findChild<QComboBox*>("lastMonth");
    ASSERT_NE(first, nullptr);
    // Four entries: one first item plus the three months. Index 2 is the second month, so January
    // falls outside the range and two hits are expected.
    ASSERT_EQ(first->count(), 4);
    EXPECT_EQ(first->itemText(0), "最初");
    EXPECT_EQ(last->itemText(0), "最後");
    EXPECT_EQ(first->itemText(2), "2023年02月") << first->itemText(2).toStdString();
    first->setCurrentIndex(2);
    // The search collapses the folder tree's backup group.
    store::TreeItemStore& tree = main->folderTree()->tree();
    // Every tree item is scanned, and the last one with the backup id is kept.
    int backupGroup = -1;
    for (int item = 0; item < tree.ItemCount(); ++item)
        if (tree.GetItemInt(item, store::kTreeColumnId) == store::kTreeBackupId)
            backupGroup = item;
    ASSERT_GE(backupGroup, 0);
    // The group is expanded first, so its collapse after Return can only come from starting the
    // search.
    tree.ExpandItem(backupGroup, false);
    ASSERT_FALSE(tree.IsItemCollapsed(backupGroup));
    auto* combo = find->findChild<QComboBox*>("wordCombo");
    QTest::keyClicks(combo->lineEdit(), "backup kiwi");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(tree.IsItemCollapsed(backupGroup));
    ASSERT_TRUE(WaitFor([&] { return !find->running() && HasMessage("検索が終了しました"); }));
    auto* hits = find->findChild<QTreeWidget*>("hitList");
    ASSERT_EQ(hits->topLevelItemCount(), 2);
    EXPECT_EQ(hits->topLevelItem(0)->text(0), "バックアップ(2023年 02月)");
    EXPECT_EQ(hits->topLevelItem(1)->text(0), "バックアップ(2023年 03月)");

    // A click opens the hit's month in the backup list and selects its mail.
    QTreeWidgetItem* hit = hits->topLevelItem(0);
    QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hit).center());
    EXPECT_EQ(main->GetCurrentListId(), store::kBackupListId);
    const std::vector<int> selected = main->SelectedRows(store::kBackupListId);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(main->GetRowFilePath(store::kBackupListId, selected[0]), hit->text(3).toStdString());

    // A click on a column title sorts the hits by it; a second one reverses them.
    find->findChild<QTreeWidget*>("hitList")->header()->sectionClicked(0);
    // The first click on column 0 puts the February month first. The second click reverses that,
    // putting the March month first.
    EXPECT_EQ(hits->topLevelItem(0)->text(0), "バックアップ(2023年 02月)");
    find->findChild<QTreeWidget*>("hitList")->header()->sectionClicked(0);
    EXPECT_EQ(hits->topLevelItem(0)->text(0), "バックアップ(2023年 03月)");
}

} // namespace
