// The list-item and tree-item pages of the settings dialog, offscreen: the buttons and check
// boxes acting on the selected rows of the shown table, the refusals told through the prompts,
// the tab remembered, the reset written at once and put back by Cancel, OK re-laying the lists'
// columns, and a tree item switched off ending the run so that the next run refuses its work.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/WindowControllers.h"
#include "common/DisplayItemRows.h"
#include "frame/widgets/MainWindow.h"
#include "settings/SettingsCommandIds.h"
#include "settings/widgets/CSetList.h"
#include "settings/widgets/CSetTree.h"
#include "settings/widgets/CSetupDlg.h"
#include "settings/widgets/SettingsService.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "support/AccessibilityCheck.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/TransportCommandIds.h"

using settings::CSetList;
using settings::CSetTree;
using settings::CSetupDlg;
using settings::ItemRowsList;
using settings::ItemRowsPage;

namespace {

// The entry positions a list shows, first row first.
std::vector<int> Positions(ItemRowsList* list) {
    std::vector<int> positions;
    for (int row = 0; row < list->rows().Count(); ++row)
        positions.push_back(list->rows().Item(row).position);
    return positions;
}

// Builds 0, 1, …, n-1, the order of a list whose rows have not moved; for example, Identity(3)
// gives {0, 1, 2}.
std::vector<int> Identity(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

// Every entry's order and show value, table by table.
std::vector<std::pair<int, int>> OrdersAndShows(const common::DisplayItemCatalogue& catalogue) {
    // Flattens the whole catalogue into one vector, table by table and entry by entry, so one
    // comparison covers every order and show value in every table.
    std::vector<std::pair<int, int>> values;
    for (int table = 0; table < common::DisplayItemCatalogue::kTableCount; ++table)
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n)
            values.emplace_back(catalogue.Entry(table, n).order, catalogue.Entry(table, n).show);
    return values;
}

// Clears the selection first, so only the given rows end up selected; each row must be within the
// list's top-level item count.
void Select(ItemRowsList* list, const std::vector<int>& rows) {
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
}

// Gives the offscreen page tests one settings object and one prompt recorder, shared by every page
// a test builds.
class ItemPagesTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }

    settings::PromptsSource promptsSource() {
        // The lambda holds this, so the pages built from it must not outlive the fixture; they ask
        // it for the recorder each time they prompt.
        return [this]() -> frame::UserPrompts& { return prompts; };
    }

    common::AppSettings settings;
    testsupport::RecordingPrompts prompts;
};

// Runs each button against a fresh page built from the same settings, so the cases do not affect
// one another.
TEST_F(ItemPagesTest, ButtonsActOnTheSelectedRowsOfTheShownTable) {
    using Button = void (ItemRowsPage::*)();
    struct Case {
        const char* name;
        bool tree;
        int tab;
        std::vector<int> selected;
        Button button;
        std::vector<int> expected; // positions afterwards; empty: as before
        std::vector<int> selectedAfter;
        const char* message;
    };
    // Each case names a page, a tab, the rows selected, the button and what should follow. For
    // example, the first case selects rows 2 and 3 on tab 0 and presses Up: the block moves to
    // rows 1 and 2, and the entry from row 1 drops to row 3, giving {0, 2, 3, 1, 4, …}.
    const Case cases[] = {
        {"list: a block moves up",
         false,
         0,
         {2, 3},
         &ItemRowsPage::OnUp,
         {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10},
         {1, 2},
         ""},
        {"list: row 1 stays", false, 0, {1}, &ItemRowsPage::OnUp, {}, {1}, ""},
        {"list: row 0 down is refused",
         false,
         1,
         {0},
         &ItemRowsPage::OnDown,
         {},
         {0},
         common::kItemCannotMoveText},
        {"list: the last rows stay", false, 2, {7, 8}, &ItemRowsPage::OnDown, {}, {7, 8}, ""},
        {"list: a block reaches the end",
         false,
         3,
         {6, 7},
         &ItemRowsPage::OnDown,
         {0, 1, 2, 3, 4, 5, 8, 6, 7},
         {7, 8},
         ""},
        {"list: a required column stays on",
         false,
         1,
         {0},
         &ItemRowsPage::OnHide,
         {},
         {0},
         common::kItemCannotBeHiddenText},
        {"tree: row 1 goes to the top",
         true,
         0,
         {1},
         &ItemRowsPage::OnUp,
         {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {0},
         ""},
        {"tree: the first rows move down",
         true,
         0,
         {0, 1},
         &ItemRowsPage::OnDown,
         {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {1, 2},
         ""},
        {"tree: the last row stays", true, 0, {11}, &ItemRowsPage::OnDown, {}, {11}, ""},
        {"tree: the trash stays on",
         true,
         0,
         {1},
         &ItemRowsPage::OnHide,
         {},
         {1},
         common::kItemCannotBeHiddenText},
    };
    // The recorder is cleared for each case, so LastMessage reports only this case's prompt, and
    // an empty message means nothing was said.
    for (const Case& c : cases) {
        prompts.messages.clear();
        std::unique_ptr<ItemRowsPage> page;
        ItemRowsList* list = nullptr;
        // The tree page has a single list, while the list page must first switch to the case's
        // tab, because the buttons act on the table being shown.
        if (c.tree) {
            auto tree = std::make_unique<CSetTree>(settings, promptsSource());
            tree->Load();
            list = tree->list();
            page = std::move(tree);
        } else {
            // The page is owned through the unique_ptr, and list is a borrowed pointer into it
            // that is valid only while page lives.
            auto lists = std::make_unique<CSetList>(settings, promptsSource());
            lists->Load();
            lists->tabBar()->setCurrentIndex(c.tab);
            list = lists->list(c.tab);
            page = std::move(lists);
        }
        // Taken before the selection and the button press, so a case with an empty expected vector
        // checks that the order did not change at all.
        const std::vector<int> before = Positions(list);
        Select(list, c.selected);
        (page.get()->*c.button)();
        EXPECT_EQ(Positions(list), c.expected.empty() ? before : c.expected) << c.name;
        EXPECT_EQ(list->SelectedRows(), c.selectedAfter) << c.name << ": the moved rows stay selected";
        EXPECT_EQ(prompts.LastMessage(), c.message) << c.name;
    }
}

// Loads and shows each page before the check, then joins the findings with newlines, so one
// failure lists every problem and an empty string means none.
TEST_F(ItemPagesTest, BothPagesAreReadableByAScreenReader) {
    CSetList lists(settings, promptsSource());
    CSetTree tree(settings, promptsSource());
    for (ItemRowsPage* page : std::initializer_list<ItemRowsPage*>{&lists, &tree}) {
        page->Load();
        page->show();
        EXPECT_EQ(testsupport::AccessibilityFindings(page).join(QStringLiteral("\n")).toStdString(), "")
            << page->objectName().toStdString();
    }
}

// A row a user can tick reads as a check box whether ticked or not, and says when it is ticked; a
// required row, always on, says only that.
TEST_F(ItemPagesTest, TheRowsTellAScreenReaderTheyAreCheckBoxesAndWhetherTicked) {
    // Column 0 of each row holds the check box that the screen reader should describe.
    CSetList page(settings, promptsSource());
    page.Load();
    page.show();
    ItemRowsList* received = page.list(common::kReceivedListTable);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(received);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->tableInterface(), nullptr);
    // Counts the unticked rows, so the test fails unless the defaults exercise both the ticked and
    // the unticked state.
    int unticked = 0;
    for (int row = 0; row < received->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = received->topLevelItem(row);
        QAccessibleInterface* cell = face->tableInterface()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        const bool checkable = item->flags() & Qt::ItemIsUserCheckable;
        const bool ticked = item->checkState(0) == Qt::Checked;
        unticked += !ticked;
        EXPECT_EQ(cell->text(QAccessible::Description),
                  checkable ? QStringLiteral("チェックボックス") : QString())
            << item->text(0).toStdString();
        EXPECT_EQ(static_cast<bool>(cell->state().checked), ticked) << item->text(0).toStdString();
    }
    EXPECT_GT(unticked, 0) << "the defaults leave some rows off";
}

TEST_F(ItemPagesTest, CheckBoxesSwitchRowsAndOkWritesThePermutation) {
    // Works only on the trash tab. Row 0 is required, so unticking it is undone without a prompt,
    // while rows 2 and 4 flip.
    CSetList page(settings, promptsSource());
    page.Load();
    page.tabBar()->setCurrentIndex(common::kTrashTable);
    ItemRowsList* trash = page.list(common::kTrashTable);
    trash->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // "I", required
    trash->topLevelItem(2)->setCheckState(0, Qt::Unchecked); // "M"
    trash->topLevelItem(4)->setCheckState(0, Qt::Checked);   // "受信日付"
    EXPECT_EQ(trash->topLevelItem(0)->checkState(0), Qt::Checked) << "a required row stays ticked";
    EXPECT_TRUE(prompts.messages.empty()) << "a click on a required row says nothing";
    // Moving rows 8 and 9 up puts entry 8 at row 7, entry 9 at row 8 and entry 7 at row 9. After
    // Store these become orders 7, 8 and 9, which the later checks read back.
    Select(trash, {8, 9});
    page.OnUp();
    // Making row 2 current drives the description and kind labels, which follow the current row.
    trash->setCurrentItem(trash->topLevelItem(2));
    EXPECT_EQ(page.descriptionLabel()->text().toStdString(), "マーク");
    EXPECT_EQ(page.kindLabel()->text().toStdString(), "選択項目");

    // The snapshot and the show check are taken before Store, proving that the page's edits stay
    // on the page until Store writes them.
    const common::DisplayItemCatalogue before = settings.displayItems;
    EXPECT_EQ(settings.displayItems.Entry(common::kTrashTable, 2).show, 1) << "nothing stored before OK";
    page.Store();
    const common::DisplayItemCatalogue& after = settings.displayItems;
    EXPECT_EQ(after.Entry(common::kTrashTable, 0).show, 1);
    EXPECT_EQ(after.Entry(common::kTrashTable, 2).show, 0);
    EXPECT_EQ(after.Entry(common::kTrashTable, 4).show, 1);
    EXPECT_EQ(after.Entry(common::kTrashTable, 8).order, 7);
    EXPECT_EQ(after.Entry(common::kTrashTable, 7).order, 9);
    // Sorting the trash table's orders and comparing them with 0 to 11 checks that Store wrote a
    // permutation: no order is repeated and none is skipped.
    std::vector<int> orders;
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n)
        orders.push_back(after.Entry(common::kTrashTable, n).order);
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, Identity(12));
    // The other tables listed are compared entry by entry with the snapshot, showing that Store
    // changes only the edited table.
    for (int table : {0, 2, 3, 4})
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n)
            EXPECT_EQ(after.Entry(table, n), before.Entry(table, n)) << "table " << table << " untouched";
}

// The dialog run from the main window over a real data folder.
class ItemPagesRunTest : public ::testing::Test {
protected:
    // Each test starts with a main window already running over the fixture's data folder.
    void SetUp() override {
        testsupport::EnsureQtApp();
        start();
    }

    void TearDown() override {
        // The window is destroyed first, and then any quit request it raised is taken, so the next
        // test does not start with a pending quit.
        main.reset();
        testsupport::TakeQuitRequest();
    }

    void start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = fixture.data;
        options.services.settings = &service;
        options.controllers = app::WindowControllers();
        // The old window is dropped before a new one is built over the same data folder, which is
        // how the junk test restarts the run.
        main.reset();
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
    }

    // Runs a command; `answer` works the dialog (Cancel when it leaves it open).
    void run(int command, std::function<void(CSetupDlg&)> answer) {
        // The hook is called while the dialog is open. The lambda copies answer because the hook
        // outlives this call, and an answer that neither closes nor accepts the dialog ends in
        // reject, which is Cancel.
        service.answerSetupDialog = [answer](CSetupDlg& dialog) {
            answer(dialog);
            if (dialog.isVisible() || dialog.result() != QDialog::Accepted)
                dialog.reject();
        };
        main->OnCommand(command);
    }

    // Returns a reference to the running window's live catalogue, so writes here act like settings
    // loaded at start.
    common::DisplayItemCatalogue& items() { return main->run().settings.displayItems; }

    testsupport::TempDir dir;
    // Declared after dir because its initializer uses dir; moving the two members would build the
    // fixture on a path that does not exist yet.
    testsupport::ComposeFixture fixture{dir / "data"};
    settings::SettingsService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(ItemPagesRunTest, TheListPageRemembersItsTabAndItsResetIsUndoneByCancel) {
    // A customised received table, as a settings file may keep it.
    items().Entry(common::kReceivedListTable, 6).order = 3;
    items().Entry(common::kReceivedListTable, 3).order = 6;
    const auto customised = OrdersAndShows(items());

    run(settings::kCmdCustomizeListItems, [this, &customised](CSetupDlg& dialog) {
        auto* page = dynamic_cast<CSetList*>(dialog.page(settings::kPageListItems));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->tabBar()->currentIndex(), 0);
        page->tabBar()->setCurrentIndex(2);
        // The first reset's question is answered false, and the catalogue must stay customised;
        // the second is answered true, and the reset is written to the run's settings while the
        // dialog is still open.
        prompts.answers = {false, true};
        page->OnResetAll();
        EXPECT_EQ(OrdersAndShows(items()), customised) << "the question answered Cancel";
        page->OnResetAll();
        EXPECT_EQ(prompts.LastQuestion(), "すべての設定を初期状態に戻しますがいいですか？");
        EXPECT_EQ(OrdersAndShows(items()), OrdersAndShows(common::DisplayItemCatalogue()))
            << "the reset writes the tables at once";
        EXPECT_EQ(Positions(page->list(0)), Identity(11));
    });
    // Cancel restores the tables as they were before the dialog, yet the tab index is still
    // remembered in lastCondition, so the next opening shows tab 2.
    EXPECT_EQ(OrdersAndShows(items()), customised) << "Cancel puts the tables back as they were";
    EXPECT_EQ(main->run().settings.lastCondition[CSetList::kRememberedTabSlot], 2);

    run(settings::kCmdCustomizeListItems, [](CSetupDlg& dialog) {
        auto* page = dynamic_cast<CSetList*>(dialog.page(settings::kPageListItems));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->tabBar()->currentIndex(), 2) << "opens at the tab it was left on";
    });
}

TEST_F(ItemPagesRunTest, CancelAfterChangingEveryControlLeavesTheSettingsAsTheyWere) {
    items().Entry(common::kReceivedListTable, 6).order = 3;
    items().Entry(common::kReceivedListTable, 3).order = 6;
    // Saved first, so the files on disk hold the customised tables that the final save must still
    // match.
    ASSERT_TRUE(main->SaveSettings());
    // The files an OK of these pages writes (the lists' files are written by the rebuild that
    // follows an OK, and the start's own rebuild may still be writing them).
    const auto files = [this] {
        std::map<std::string, std::string> contents;
        for (const char* name : {"IniFile.txt", "IniFilev.txt"})
            contents[name] = testsupport::ReadFile(fixture.data / name);
        return contents;
    };
    const auto before = files();
    const auto tables = OrdersAndShows(items());
    // Uses every button and check box of both pages, resets included, then lets run cancel the
    // dialog.
    run(settings::kCmdCustomizeTreeItems, [](CSetupDlg& dialog) {
        auto* tree = dynamic_cast<CSetTree*>(dialog.page(settings::kPageTreeItems));
        ASSERT_NE(tree, nullptr);
        tree->list()->topLevelItem(6)->setCheckState(0, Qt::Unchecked);
        Select(tree->list(), {3, 4});
        tree->OnDown();
        tree->OnReset();
        tree->OnHide();
        dialog.ShowPage(settings::kPageListItems);
        auto* lists = dynamic_cast<CSetList*>(dialog.page(settings::kPageListItems));
        ASSERT_NE(lists, nullptr);
        lists->OnResetAll();
        for (int tab = 0; tab < CSetList::kTabCount; ++tab) {
            lists->tabBar()->setCurrentIndex(tab);
            lists->list(tab)->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
            Select(lists->list(tab), {4, 5});
            lists->OnUp();
            lists->OnShow();
            lists->OnReset();
        }
    });
    // Both the in-memory tables and the two settings files must be unchanged after Cancel.
    EXPECT_EQ(OrdersAndShows(items()), tables);
    EXPECT_TRUE(files() == before) << "no settings file written";
    // A save after Cancel writes the tables held in memory, so the file must still hold the
    // customised received-table line.
    ASSERT_TRUE(main->SaveSettings());
    const std::string saved = testsupport::ReadFile(fixture.data / "IniFilev.txt");
    EXPECT_NE(saved.find("LList06=3 1\r\n"), std::string::npos) << "a save after Cancel keeps the old tables";
}

TEST_F(ItemPagesRunTest, OkReLaysTheColumnsOfTheLists) {
    run(settings::kCmdCustomizeListItems, [](CSetupDlg& dialog) {
        auto* page = dynamic_cast<CSetList*>(dialog.page(settings::kPageListItems));
        ASSERT_NE(page, nullptr);
        page->tabBar()->setCurrentIndex(0);
        ItemRowsList* list = page->list(0);
        // Moving row 6 up three times, one row at a time, brings that entry to row 3. Entries 3 to
        // 5 each drop one row, which is why entry 3 ends in column 4.
        for (int row : {6, 5, 4}) { // "件名" up to the fourth place
            Select(list, {row});
            page->OnUp();
        }
        list->topLevelItem(9)->setCheckState(0, Qt::Checked); // "宛先"
        dialog.accept();
    });
    // OK writes the new order and then rebuilds the folder list's columns without any prompt.
    EXPECT_EQ(items().Entry(common::kReceivedListTable, 6).order, 3);
    const store::ListPane* folder = main->FindList(store::kFirstFolderListId);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->columns.ColumnOf(6), 3) << "the subject is the fourth column";
    EXPECT_EQ(folder->columns.ColumnOf(3), 4);
    EXPECT_EQ(folder->columns.ColumnOf(9), 8) << "the recipient after the size";
    EXPECT_TRUE(prompts.messages.empty()) << "a column change needs no restart";
}

TEST_F(ItemPagesRunTest, TheJunkTreeItemOffEndsTheRunAndTheNextRunRefusesJunkWork) {
    run(settings::kCmdCustomizeTreeItems, [this](CSetupDlg& dialog) {
        auto* page = dynamic_cast<CSetTree*>(dialog.page(settings::kPageTreeItems));
        ASSERT_NE(page, nullptr);
        ItemRowsList* list = page->list();
        // Checks the row's text before unticking it, so the test fails if row 6 is no longer the
        // junk item.
        ASSERT_EQ(list->topLevelItem(6)->text(0).toStdString(), "迷惑ﾒｰﾙ");
        list->topLevelItem(6)->setCheckState(0, Qt::Unchecked);
        Select(list, {10});
        page->OnUp(); // "ﾒｰﾙﾌｫﾙﾀﾞ" above "Webﾒｰﾙ", still expanded
        dialog.accept();
    });
    // Unticking that tree item makes OK announce a restart and set the run's closing flag.
    EXPECT_EQ(prompts.LastMessage(), "再起動が必要です、プログラムを終了します。");
    EXPECT_EQ(main->run().flags.closing.load(), 1) << "the run ends";

    // Clears the recorder and takes the quit request before starting again over the same data
    // folder. The new run loads what OK saved, so the junk item stays off and the junk command is
    // refused.
    prompts.messages.clear();
    testsupport::TakeQuitRequest();
    start();
    EXPECT_EQ(items().IsTreeItemShown(store::kJunkListId), 0);
    EXPECT_EQ(items().IsTreeItemShown(store::kTreeFolderGroupId), 2) << "a row left on keeps its value";
    main->OnCommand(transport::kCmdAddSenderToJunkList);
    EXPECT_EQ(prompts.LastMessage(), "迷惑メールフォルダが無効になっています");
}

} // namespace
