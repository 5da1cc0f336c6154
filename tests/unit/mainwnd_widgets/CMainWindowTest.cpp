// The main window on a data folder with every kind of folder-tree row: the tree's rows, levels,
// counts and colours; every row opening its list; the button bar at three widths and per view;
// the splitters' limits and their positions across a restart.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <set>

#include "addressbook/AddressCommandIds.h"
#include "app/MainWindowMaker.h"
#include "common/OptionBits.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "settings/SettingsCommandIds.h"
#include "store/FolderTreeRows.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;

namespace {

// Every test gets a new data folder built by the make-window-folder.py script with 120 mails; the
// test stops if the script exits with anything but 0.
class CMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        // The script path is resolved from the VELM_FIXTURES directory; the command runs it with
        // /usr/bin/python3 and discards its output.
        const std::string script = std::string(VELM_FIXTURES) + "/../../scripts/make-window-folder.py";
        const std::string command =
            "/usr/bin/python3 '" + script + "' --mails 120 '" + (m_dir / "data").string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Builds, starts and shows a window, then processes pending events so that the layout, sizes
    // and visibility are settled before a test reads them.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.offerPresetAccount = false;
        options.dataFolder = m_dir / "data";
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        main->show();
        QCoreApplication::processEvents();
        return main;
    }

    static const store::TreeItemStore& tree(CMain& main) { return main.folderTree()->tree(); }

    // Scans the tree store from the top and returns the first row whose column 0 text equals name,
    // or -1 when no row matches.
    static int rowNamed(CMain& main, const std::string& name) {
        for (int row = 0; row < tree(main).RowCount(); ++row)
            if (tree(main).GetRowText(row, 0) == name)
                return row;
        return -1;
    }

    // The ASSERT returns only from this helper, not from the calling test, which goes on after a
    // missing row.
    static void expand(CMain& main, const std::string& name) {
        const int row = rowNamed(main, name);
        ASSERT_GE(row, 0) << name;
        main.folderTree()->ExpandRow(row, false);
    }

    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(CMainWindowTest, TheTreeShowsEveryKindOfRowWithItsLevelCountAndColour) {
    auto main = start();
    ASSERT_NE(main->folderTree(), nullptr);
    // These rows are expanded so that their child rows become rows of the store and rowNamed can
    // find them.
    expand(*main, "work");
    expand(*main, "ﾊﾞｯｸｱｯﾌﾟ");
    expand(*main, "2008年");
    expand(*main, "2024年");

    struct Expected {
        const char* name;
        int level;
    };
    for (const Expected& row : {Expected{"Velmarquist", 0},
                                {"main", 2},
                                {"work", 2},
                                {"Projects", 3},
                                {"hobby", 2},
                                {"Archive", 2},
                                {"Family", 2},
                                {"Outside", 2},
                                {"ごみ箱", 1},
                                {"2008年", 2},
                                {"2024年", 2}}) {
        const int found = rowNamed(*main, row.name);
        ASSERT_GE(found, 0) << row.name;
        EXPECT_EQ(tree(*main).GetRowLevel(found), row.level) << row.name;
    }
    // The generated folder's rows for 2005 and for a thirteenth month are expected to appear
    // nowhere in the tree.
    EXPECT_EQ(rowNamed(*main, "2005年"), -1) << "years before 2006 are no backup years";
    EXPECT_EQ(rowNamed(*main, "13月"), -1) << "no thirteenth month";

    // Counts are the lists' row counts.
    const store::ListPane* mainPane =
        main->run().lists.folders().FindFolderByPath((m_dir / "data/Mail/Recv/main").string());
    ASSERT_NE(mainPane, nullptr);
    ASSERT_GT(mainPane->rows.Count(), 0);
    // Column 1 holds the list's row count as a decimal string.
    EXPECT_EQ(tree(*main).GetRowText(rowNamed(*main, "main"), 1), std::to_string(mainPane->rows.Count()));

    // Unread folders are drawn dark red; a backup month without its index grey, with its own image.
    const QColor unread = main->folderTree()->RowLookAt(rowNamed(*main, "main"), false, false).text;
    EXPECT_EQ(unread, QColor(137, 0, 0));
    int withoutIndex = -1;
    int withIndex = -1;
    // Each "01月" row is filed under withIndex when its parent is "2008年" and under withoutIndex
    // otherwise; when several rows match, the last one scanned wins.
    for (int row = 0; row < tree(*main).RowCount(); ++row) {
        if (tree(*main).GetRowText(row, 0) != "01月")
            continue;
        const int parent = tree(*main).ParentItem(tree(*main).ItemOfRow(row));
        (tree(*main).GetItemText(parent, 0) == "2008年" ? withIndex : withoutIndex) = row;
    }
    ASSERT_GE(withIndex, 0);
    ASSERT_GE(withoutIndex, 0);
    EXPECT_EQ(main->folderTree()->RowLookAt(withoutIndex, false, false).text, QColor(137, 137, 137));
    EXPECT_EQ(tree(*main).Item(tree(*main).ItemOfRow(withoutIndex)).image, 11);
    // The month that has its index is not drawn in the grey used for the month without one.
    EXPECT_NE(main->folderTree()->RowLookAt(withIndex, false, false).text, QColor(137, 137, 137));
}

TEST_F(CMainWindowTest, ClickingEveryRowShowsItsList) {
    auto main = start();
    int aboutShown = 0;
    // Command 57664 is given a handler that counts its calls, so the test can check that the root
    // row triggers it exactly once.
    ASSERT_TRUE(main->commands().Add(57664, "test", [&] { ++aboutShown; }));
    expand(*main, "work");
    store::CTreeListCtrl* control = main->folderTree();
    for (int row = 0; row < tree(*main).RowCount(); ++row) {
        const int id = store::TreeRowId(tree(*main), row);
        const std::string name = tree(*main).GetRowText(row, 0);
        // The view kind is recorded before the click, so rows that open no list can be checked
        // against it.
        const int viewBefore = main->run().view.viewKind;
        // A click on the row's name, beside its box.
        const QModelIndex index = control->model()->index(row, 0);
        control->scrollTo(index);
        const QRect rect = control->visualRect(index);
        // The click lands 10 pixels inside the right edge of the cell, on the name and away from
        // the expand box.
        QTest::mouseClick(control->viewport(), Qt::LeftButton, {},
                          QPoint(rect.right() - 10, rect.center().y()));
        EXPECT_EQ(main->areas().tree.SelectedTreeRow(), row) << name;
        if (id == store::kTreeRootId) {
            EXPECT_EQ(aboutShown, 1) << "the root shows the About box";
            continue;
        }
        // Heading rows, the backup row and backup rows above level 3 leave the view kind
        // unchanged.
        if (store::IsTreeRowHeading(tree(*main), row) || id == store::kTreeBackupId ||
            (id == store::kBackupListId && tree(*main).GetRowLevel(row) < 3)) {
            EXPECT_EQ(main->run().view.viewKind, viewBefore) << name << " opens no list";
            continue;
        }
        EXPECT_EQ(main->run().view.viewKind, store::TreeRowViewKind(id)) << name;
        // Only rows backed by a folder list are checked for the current list id and a visible list
        // control.
        if (main->run().lists.FindFolderList(id)) {
            EXPECT_EQ(main->GetCurrentListId(), id) << name;
            const QWidget* list = main->ListControl(id);
            ASSERT_NE(list, nullptr) << name;
            EXPECT_TRUE(list->isVisible()) << name << " shows its list";
        }
    }
}

TEST_F(CMainWindowTest, TheButtonBarShowsTheButtonsThatFitAndEnablesThemPerView) {
    auto main = start();
    for (int width : {1070, 600, 420}) {
        main->resize(width, 700);
        QCoreApplication::processEvents();
        const int clientWidth = main->areas().layout.clientArea()->width();
        // For example, a client width of 1070 gives (1070 - 10) / 45 = 23 slots; a button is
        // placed, meaning its width is above 0, when its rank fits into the slots, while Help and
        // Settings are always placed.
        const int slotCount = (clientWidth - 10) / 45;
        for (const BarButton& button : ButtonTable()) {
            const QWidget* control = main->Control(button.command);
            ASSERT_NE(control, nullptr) << button.caption;
            const bool placed = control->width() > 0;
            const bool always = button.command == kBtnHelp || button.command == settings::kBtnSettings;
            EXPECT_EQ(placed, always || slotCount >= button.rank) << button.caption << " at " << clientWidth;
        }
        // At every width the Settings button sits 50 pixels left of the client area's right edge.
        EXPECT_EQ(main->Control(settings::kBtnSettings)->x(), clientWidth - 50);
    }

    main->resize(1070, 700);
    // The trash holds mails: reply is on there, off in the sent items and on the web-mail page.
    ASSERT_TRUE(main->areas().tree.OnOpenTreeFolder(store::FindTreeRow(tree(*main), store::kTrashListId)));
    EXPECT_TRUE(main->Control(compose::kBtnReply)->isEnabled());
    ASSERT_TRUE(main->areas().tree.OnOpenTreeFolder(store::FindTreeRow(tree(*main), store::kSentListId)));
    EXPECT_FALSE(main->Control(compose::kBtnReply)->isEnabled());
    EXPECT_TRUE(main->Control(kBtnReceive)->isEnabled());
    EXPECT_TRUE(main->Control(kBtnFolderBack)->isEnabled()) << "there is a view to go back to";
    ASSERT_TRUE(main->areas().tree.OnOpenTreeFolder(store::FindTreeRow(tree(*main), store::kTreeWebMailId)));
    // On the web-mail page all five of these buttons are disabled.
    for (int command :
         {kBtnNextItem, kBtnPrevItem, kBtnHistoryBack, kBtnHistoryForward, addressbook::kBtnAddressBook})
        EXPECT_FALSE(main->Control(command)->isEnabled()) << command;
}

TEST_F(CMainWindowTest, SplittersStayWithinTheirLimitsAndTheirPositionsSurviveARestart) {
    {
        auto main = start();
        QWidget* client = main->areas().layout.clientArea();
        // The bar above the content view dragged above the window's top: the list keeps 150.
        QWidget* contentBar = main->Control(kContentSplitBar);
        ASSERT_NE(contentBar, nullptr);
        QTest::mousePress(contentBar, Qt::LeftButton, {}, QPoint(5, 2));
        // The release point is mapped from the client area's coordinates (400, 1) into the bar's
        // own, which places it at the very top of the client area.
        QTest::mouseRelease(contentBar, Qt::LeftButton, {}, contentBar->mapFrom(client, QPoint(400, 1)));
        EXPECT_EQ(main->run().settings.windowPos[kPosListBottom], 150);
        // The vertical bar dropped at x 300: the side panel is 305 wide.
        QWidget* sideBar = main->Control(kVerticalSplitBar);
        QTest::mousePress(sideBar, Qt::LeftButton, {}, QPoint(2, 50));
        QTest::mouseRelease(sideBar, Qt::LeftButton, {}, sideBar->mapFrom(client, QPoint(300, 300)));
        EXPECT_EQ(main->run().settings.windowPos[kPosSideWidth], 305);
        // The folder tree's right edge is expected 12 pixels short of the stored side width.
        EXPECT_EQ(main->folderTree()->geometry().right() + 1, 305 - 12);
        // The lower side split dragged to the bottom stays 220 above it.
        main->areas().layout.splitters().EndSplitterDrag(SplitDrag::SideSplit, 100, client->height());
        EXPECT_EQ(main->run().settings.windowPos[kPosSideSplit], client->height() - 220);
        // Ending the run here lets the second start read back the positions checked below.
        main->OnCancel();
    }
    // The first run's end asked the application to quit.
    testsupport::TakeQuitRequest();
    auto main = start();
    EXPECT_EQ(main->run().settings.windowPos[kPosListBottom], 150);
    EXPECT_EQ(main->run().settings.windowPos[kPosSideWidth], 305);
    EXPECT_EQ(main->folderTree()->geometry().right() + 1, 305 - 12);
}

TEST_F(CMainWindowTest, RowsAreSelectedByNameAndByKeyboardMoves) {
    auto main = start();
    // Selecting by name also makes that folder's list current, which the lookup below depends on.
    main->areas().tree.SelectFolderTreeRow("hobby");
    EXPECT_EQ(main->GetSelectedTreeName(), "hobby");
    EXPECT_FALSE(main->areas().tree.IsSelectedTreeRowGroup());
    const store::ListPane* hobby = main->run().lists.FindFolderList(main->run().view.currentFolderListId);
    ASSERT_NE(hobby, nullptr);
    EXPECT_EQ(hobby->displayName, "hobby");

    // The row below "hobby" is the trash; one up again is "hobby" in the folder view.
    main->areas().tree.SelectNextFolder();
    EXPECT_EQ(main->GetSelectedTreeName(), main->areas().tree.GetTreeRowName(store::kTrashListId));
    EXPECT_EQ(main->run().view.viewKind, kViewTrash);
    main->areas().tree.SelectPrevFolder();
    EXPECT_EQ(main->GetSelectedTreeName(), "hobby");
    EXPECT_EQ(main->run().view.viewKind, kViewMailFolder);
    EXPECT_EQ(main->GetCurrentListId(), hobby->listId);
}

TEST_F(CMainWindowTest, TheViewsHiddenAtStartStayHiddenAndTheSearchWordComesBack) {
    {
        auto main = start();
        // The hide options and the search word are set on the running window; the second start is
        // expected to turn them into its run flags and its search text.
        main->run().settings.optionsWord |= common::kOptionHideToolView;
        main->run().settings.optionsWord2 |= common::kOption2HideSearchView | common::kOption2HideMainButtons;
        main->run().settings.searchWord = "会議";
        main->OnCancel();
    }
    // The first run's end asked the application to quit.
    testsupport::TakeQuitRequest();
    auto main = start();
    EXPECT_TRUE(main->run().flags.toolViewHidden);
    EXPECT_TRUE(main->run().flags.searchViewHidden);
    EXPECT_TRUE(main->run().flags.mainButtonsHidden);
    auto* search = qobject_cast<QLineEdit*>(main->Control(kQuickSearchEdit));
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(search->text(), QString::fromUtf8("会議"));
    // A hidden bar leaves the screen, the tab chain and a screen reader's view: no button of it
    // stays shown at a zero size; shown again, each button it has room for comes back.
    for (const BarButton& button : ButtonTable())
        EXPECT_FALSE(main->Control(button.command)->isVisible()) << button.caption;
    // Toggling shows the bar again and lays its buttons out anew.
    main->OnCommand(kCmdToggleMainButtons);
    QWidget* receive = main->Control(kBtnReceive);
    EXPECT_TRUE(receive->isVisible());
    EXPECT_FALSE(receive->size().isEmpty());
    // After toggling, a button is visible exactly when it has a size other than zero, so no button
    // is left shown at zero size.
    for (const BarButton& button : ButtonTable()) {
        const QWidget* control = main->Control(button.command);
        EXPECT_EQ(control->isVisible(), !control->size().isEmpty()) << button.caption;
    }
}
