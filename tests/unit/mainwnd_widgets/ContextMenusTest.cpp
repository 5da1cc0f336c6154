// The window's right-click menus: the QMenu made of popup items, and the tree's, lists' and web
// controls' menus carried out in a window over a small data folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <algorithm>

#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "app/MainWindowMaker.h"
#include "common/Signatures.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "mainwnd/widgets/PopupMenuWidget.h"
#include "reading/WebPopups.h"
#include "store/FolderTreeRows.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "support/DataFolderBuilder.h"
#include "support/PopupShape.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The chain adds seven entries: delete, a separator, the 日付 submenu, a mark, properties, copy and
// receive. The test expects each command id in the action's data(), the submenu as an action with
// its own QMenu, the Check items as checkable actions, and a caption's tab part as the shortcut.
TEST(PopupMenuWidgetTest, ActionsCarryTheItemsCommandsStatesAndImages) {
    testsupport::EnsureQtApp();
    // The submenu's items are built and taken first so Submenu can receive them; 9006 starts
    // checked and 9008 does not.
    frame::PopupBuilder filters;
    filters.Check(9008, "今日", false).Check(9006, "今週", true);
    // WithIcon comes right after the copy item, and the test expects the image on that item
    // (actions[5]) and none on properties (actions[4]).
    const frame::PopupItems items = frame::PopupBuilder()
                                        .Item(1017, "削除(&D)")
                                        .Separator()
                                        .Submenu("日付", filters.Take())
                                        .Mark(20012, 3, "★")
                                        .Item(1616, "プロパティ(&Z)")
                                        .Item(1000, "コピー(&C)")
                                        .WithIcon("compose-copy")
                                        .Item(1021, "受信する(&R)...\tAlt+R")
                                        .Take();
    // The menu has no parent widget; the returned unique_ptr holds it for the test.
    std::unique_ptr<QMenu> menu = MakePopupMenu(items, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0]->data().toInt(), 1017);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("削除(&D)"));
    // Delete gets an image with no WithIcon call, while properties gets none, so the image follows
    // from the command itself.
    EXPECT_FALSE(actions[0]->icon().isNull()) << "the delete button's image";
    EXPECT_TRUE(actions[1]->isSeparator());
    ASSERT_NE(actions[2]->menu(), nullptr);
    const QList<QAction*> dates = actions[2]->menu()->actions();
    ASSERT_EQ(dates.size(), 2);
    EXPECT_TRUE(dates[1]->isCheckable() && dates[1]->isChecked());
    EXPECT_FALSE(dates[0]->isChecked());
    EXPECT_EQ(actions[3]->data().toInt(), 20012);
    EXPECT_FALSE(actions[3]->icon().isNull()) << "a mark is painted";
    EXPECT_TRUE(actions[4]->icon().isNull()) << "properties has no button";
    EXPECT_FALSE(actions[5]->icon().isNull()) << "an image named for the item";
    // "受信する(&R)...\tAlt+R" is split at the tab: "受信する(&R)..." becomes the text and "Alt+R" becomes
    // the QKeySequence.
    EXPECT_EQ(actions[6]->text(), QString::fromUtf8("受信する(&R)...")) << "a name without the key";
    EXPECT_EQ(actions[6]->shortcut(), QKeySequence(QStringLiteral("Alt+R"))) << "the key shown beside it";
}

// ExecPopupMenu runs the menu modally and returns the chosen id. The timers are queued before the
// call and fire inside the menu's event loop. In each pass, the first timer triggers the wanted
// action directly, as a screen reader does, and the second closes the menu if it is still open, so
// a lost trigger shows up as a wrong answer instead of a hang.
TEST(PopupMenuWidgetTest, AnItemTriggeredAsAScreenReaderDoesIsTheChoice) {
    testsupport::EnsureQtApp();
    frame::PopupBuilder dates;
    dates.Check(9008, "今日", false);
    const frame::PopupItems items =
        frame::PopupBuilder().Item(1017, "削除(&D)").Submenu("日付", dates.Take()).Take();
    // The menu on the screen: a popup another test left open may be the active one.
    auto shownMenu = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("contextMenu") && widget->isVisible())
                return qobject_cast<QMenu*>(widget);
        // The cast gives both returns the type QMenu*, so the lambda's deduced return type
        // matches.
        return static_cast<QMenu*>(nullptr);
    };
    // 1017 is a top-level item; 9008 sits inside the 日付 submenu and is reached only because
    // findChildren searches recursively, where actions() lists only the top level.
    for (const int wanted : {1017, 9008}) {
        // Both timers use a zero delay and run in the order they were queued, so the trigger comes
        // before the close.
        QTimer::singleShot(0, [wanted, shownMenu] {
            QMenu* menu = shownMenu();
            // A failed ASSERT here returns only from the lambda; the close timer still ends the
            // menu, so ExecPopupMenu returns.
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->findChildren<QAction*>())
                if (action->data().toInt() == wanted)
                    action->trigger();
        });
        // Should the trigger be lost the menu still closes, and the answer shows it.
        QTimer::singleShot(0, [shownMenu] {
            if (QMenu* menu = shownMenu())
                menu->close();
        });
        EXPECT_EQ(ExecPopupMenu(items, QPoint(10, 10), nullptr), wanted);
        // Once the answer is returned, no "contextMenu" popup may still be visible.
        EXPECT_EQ(shownMenu(), nullptr);
    }
}

// Each test gets a data folder holding one mail in Recv/Box and an empty Recv/Archive, a started
// window that shows Box, and a chooser. The chooser takes the place of the on-screen menu: it
// records the items offered and answers with `choice`.
class ContextMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        box = m_dir / "data/Mail/Recv/Box";
        WriteFile(box / "a00_00000000.eml", "From: a@example.jp\r\nSubject: first\r\n\r\nbody\r\n");
        fs::create_directories(m_dir / "data/Mail/Recv/Archive");
        frame::StartOptions options;
        options.dataFolder = m_dir / "data";
        main = app::MakeMainWindow(options);
        // Folders are looked up only after StartRun, once the run has listed them; both panes are
        // then assumed non-null by the tests.
        testsupport::StartRun(*main);
        boxPane = main->run().lists.folders().FindFolderByPath(box.string());
        archivePane =
            main->run().lists.folders().FindFolderByPath((m_dir / "data/Mail/Recv/Archive").string());
        // Box is made the current folder and shown, so the tests can check whether a menu command
        // switches away from it.
        main->run().view.currentFolderListId = boxPane->listId;
        main->run().view.currentFolderIndex = boxPane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, true);
        // openWhileShown catches the popupMenuOpen flag at the moment of choosing, while the menu
        // counts as open.
        menus().SetChooser([this](const frame::PopupItems& items, const QPoint&, bool) {
            shown = items;
            openWhileShown = main->run().flags.popupMenuOpen.load();
            return choice;
        });
    }

    ContextMenuController& menus() { return *main->areas().contextMenus; }
    const store::TreeItemStore& tree() { return main->folderTree()->tree(); }

    TempDir m_dir;
    fs::path box;
    std::unique_ptr<CMain> main;
    store::ListPane* boxPane = nullptr;
    store::ListPane* archivePane = nullptr;
    frame::PopupItems shown;
    int openWhileShown = 0;
    // In these tests 0 means nothing was chosen.
    int choice = 0;
};

} // namespace

TEST_F(ContextMenusTest, TreeMenuOpensTheFolderFirstOnlyForCommandsThatShowIt) {
    ASSERT_NE(archivePane, nullptr);
    const int boxRow = store::FindTreeRow(tree(), boxPane->listId);
    const int archiveRow = store::FindTreeRow(tree(), archivePane->listId);
    ASSERT_GE(archiveRow, 0);
    ASSERT_EQ(main->folderTree()->SelectedRow(), boxRow);

    // Nothing chosen: the row selected before comes back, the list shown stays.
    main->folderTree()->SelectRow(archiveRow); // as the right press does
    main->areas().tree.OnFolderTreeRClick(archiveRow, boxRow, QPoint());
    // The flag is 1 while the chooser runs and back to 0 once the menu is done.
    EXPECT_EQ(openWhileShown, 1);
    EXPECT_EQ(main->run().flags.popupMenuOpen, 0);
    EXPECT_NE(frame::FindPopupItem(shown, 1611), nullptr) << "a user folder can be renamed";
    // The clicked folder is named as the menu's target even when nothing is chosen and the
    // selection returns to Box.
    EXPECT_EQ(main->run().view.menuTargetListId, archivePane->listId);
    EXPECT_EQ(main->folderTree()->SelectedRow(), boxRow);
    EXPECT_EQ(main->run().view.currentFolderListId, boxPane->listId);

    // A command on the folder's list: the list is opened first and the row stays.
    choice = 9005;
    main->folderTree()->SelectRow(archiveRow);
    main->areas().tree.OnFolderTreeRClick(archiveRow, boxRow, QPoint());
    EXPECT_EQ(main->folderTree()->SelectedRow(), archiveRow);
    EXPECT_EQ(main->run().view.currentFolderListId, archivePane->listId);
}

TEST_F(ContextMenusTest, ListMenuFollowsTheSelectionAndNamesItsTarget) {
    main->run().view.menuTargetListId = 0;
    // The cast reaches SelectOnlyRow through the MainWindowPort interface. Row -1 leaves no mail
    // selected, so the menu is about the folder and its shape is compared with "32894".
    static_cast<frame::MainWindowPort&>(*main).SelectOnlyRow(boxPane->listId, -1);
    main->ShowListMenu(boxPane->listId, QPoint());
    EXPECT_EQ(main->run().view.menuTargetListId, boxPane->listId);
    EXPECT_EQ(test::Shape(shown), "32894");

    main->run().view.menuTargetListId = 0;
    // With row 0, the single mail, selected, the target is left at 0 and the mail commands 20001
    // and 1079 are offered.
    static_cast<frame::MainWindowPort&>(*main).SelectOnlyRow(boxPane->listId, 0);
    main->ShowListMenu(boxPane->listId, QPoint());
    EXPECT_EQ(main->run().view.menuTargetListId, 0) << "a selected mail is no folder target";
    EXPECT_NE(frame::FindPopupItem(shown, 20001), nullptr) << "one mail can be answered";
    EXPECT_NE(frame::FindPopupItem(shown, 1079), nullptr);
}

TEST_F(ContextMenusTest, SignatureWebMenuCopiesTheSignature) {
    common::CSignatureSet signatures;
    // Only the first of the three signatures has a name and text. They are saved under data/Mail,
    // where the web menu reads them.
    signatures.names = {"社内", "", ""};
    signatures.texts = {"-- \r\n山田\r\n", "", ""};
    ASSERT_TRUE(common::LoadSaveSignatures(common::SignatureMode::Save, signatures, m_dir / "data/Mail"));
    choice = 100;
    // Web menu id 100 maps to signature 1. Choosing 100 copies its text to the clipboard, and the
    // call returns 1.
    EXPECT_EQ(menus().OnWebContextMenu(100, 0, QPoint()), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("-- \r\n山田\r\n"));
    choice = 0;
    EXPECT_EQ(menus().OnWebContextMenu(101, 0, QPoint()), 0) << "signature 2 has no text: no menu";
    // `shown` is still empty when no menu was offered; if a menu was offered anyway, it must not
    // contain 101.
    EXPECT_TRUE(shown.empty() || frame::FindPopupItem(shown, 101) == nullptr);
}

namespace {

// Keeps every web-menu choice in the order it was made, so the test can check that nothing went to
// the web side.
struct RecordingWebPort : reading::WebMenuPort {
    void OnWebMenuChoice(const reading::WebMenuChoice& choice) override { choices.push_back(choice); }
    std::vector<reading::WebMenuChoice> choices;
};

} // namespace

TEST_F(ContextMenusTest, SearchButtonsRightClickFindsInTheMailOrTheWebTab) {
    int found = 0;
    // Command 33128 is registered only to count how often 60112 leads to it.
    ASSERT_TRUE(main->commands().Add(33128, "test", [&] { ++found; }));
    RecordingWebPort web;
    menus().SetWebMenuPort(&web);
    main->OnCommand(60112);
    EXPECT_EQ(found, 1) << "a mail folder is shown: the mail's page";
    EXPECT_TRUE(web.choices.empty());

    // Switching to the web mail view with no current folder makes 60112 send the quick-search text
    // to the web tab instead of running 33128.
    main->run().view.viewKind = store::kViewWebMail;
    main->run().view.currentFolderListId = 0;
    if (auto* box = qobject_cast<QLineEdit*>(main->Control(kQuickSearchEdit)))
        box->setText(QString::fromUtf8("請求書"));
    main->OnCommand(60112);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(web.choices.size(), 1u);
    EXPECT_EQ(web.choices[0].action, reading::WebMenuAction::FindInTab);
    EXPECT_EQ(web.choices[0].text, "請求書");
    // `web` is a local object, so the controller's pointer to it is cleared before the test ends.
    menus().SetWebMenuPort(nullptr);
}

// Two accounts are set up, work at index 0 and home at index 1. A right-click on home's row, with
// the chooser answering 2000, must offer the 表示位置を変更する submenu with the shape "2000 2003 2002
// 2001", and after the choice home comes first in the account list.
TEST(ContextMenusOrderTest, TheFolderMenuMovesItsAccountToTheTop) {
    testsupport::EnsureQtApp();
    TempDir dir;
    testsupport::DataFolderBuilder data(dir / "data");
    data.Account(0, "work");
    data.Account(1, "home");
    data.WriteSettings();
    fs::create_directories(dir / "data/Mail/Recv/work");
    fs::create_directories(dir / "data/Mail/Recv/home");
    frame::StartOptions options;
    options.dataFolder = dir / "data";
    auto made = app::MakeMainWindow(options);
    CMain& main = *made;
    testsupport::StartRun(main);
    const store::ListPane* home = main.run().lists.folders().FindServerFolderByName("home");
    ASSERT_NE(home, nullptr);
    // Home has to start as the second account, so that a move to the top shows up as the two
    // accounts trading places.
    ASSERT_EQ(home->ordinal, 1);
    const int homeRow = store::FindTreeRow(main.folderTree()->tree(), home->listId);
    ASSERT_GE(homeRow, 0);

    frame::PopupItems shown;
    main.areas().contextMenus->SetChooser([&](const frame::PopupItems& items, const QPoint&, bool) {
        shown = items;
        return 2000;
    });
    main.areas().tree.OnFolderTreeRClick(homeRow, main.folderTree()->SelectedRow(), QPoint());
    const auto order = std::find_if(shown.begin(), shown.end(), [](const frame::PopupItem& item) {
        return item.IsSubmenu() && item.caption == "表示位置を変更する";
    });
    ASSERT_NE(order, shown.end());
    EXPECT_EQ(test::Shape(order->submenu), "2000 2003 2002 2001")
        << "a folder between others moves both ways";
    // The settings now list home before work.
    EXPECT_EQ(main.run().settings.accounts[0].identName, "home");
    EXPECT_EQ(main.run().settings.accounts[1].identName, "work");
    EXPECT_EQ(main.run().view.menuTargetListId, home->listId);
}
