// The web-mail view in the whole main window: the history file gives the tabs, their tree rows and
// the URL rows at the start, no page loads until the view is shown, the selected tab's page then fills the
// room under the tabs and its tree row shows it loaded, the window's add-tab button registers it, and
// the end of the run writes the file.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

#include <fstream>
#include <sstream>

#include "app/WindowControllers.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "reading/WebMailIds.h"
#include "reading/WebPopups.h"
#include "reading/widgets/ReadingService.h"
#include "reading/widgets/WebTabView.h"
#include "store/FolderTreeRows.h"
#include "store/FolderTreeSelect.h"
#include "store/ListIds.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/WebTestServer.h"

namespace {

using testsupport::WaitFor;
using testsupport::WebTestServer;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The whole main window over `data` with the web mail of `service`, started and shown; null
// (and a test failure) when the start fails.
std::unique_ptr<frame::MainWindow> StartWebMailWindow(const std::filesystem::path& data,
                                                      reading::ReadingService& service,
                                                      frame::UserPrompts& prompts) {
    frame::StartOptions options;
    options.dataFolder = data;
    options.prompts = &prompts;
    options.offerPresetAccount = false;
    options.services.reading = &service;
    options.controllers = app::WindowControllers(&service);
    std::unique_ptr<frame::MainWindow> main = frame::MakeMainWindow(options);
    if (!testsupport::StartRun(*main)) {
        ADD_FAILURE() << "the window did not start";
        return nullptr;
    }
    main->widget().resize(1000, 700);
    main->widget().show();
    return main;
}

TEST(WebMailWindowTest, TheHistoryFileGivesTheTabsAndTheShownViewLoadsTheSelectedOne) {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
    testsupport::TempDir dir;
    WebTestServer site;
    const std::filesystem::path data = dir.path() / "data";
    std::filesystem::create_directories(data);
    const std::string one = site.Url("/").toString().toStdString();
    const std::string plain = site.Url("/tab").toString().toStdString();
    const std::string two = site.Url("/login").toString().toStdString();
    std::ofstream(data / "whist.txt", std::ios::binary) << one << "\t\t\t1\tone\t\r\n"
                                                        << plain << "\t\t\t0\tplain\t\r\n"
                                                        << two << "\t\t\t1\ttwo\t\r\n";

    reading::ReadingService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main = StartWebMailWindow(data, service, prompts);
    ASSERT_TRUE(main);

    auto* tabs = qobject_cast<QTabBar*>(main->Control(reading::kWebTabs));
    auto* combo = qobject_cast<QComboBox*>(main->Control(reading::kWebAddressCombo));
    ASSERT_TRUE(tabs && combo && service.webTabs());
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "one");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "two");
    EXPECT_EQ(combo->count(), 4); // the home URL, then the three addresses
    EXPECT_EQ(service.webTabs()->Page(0), nullptr);
    EXPECT_TRUE(site.log().requests.empty());
    // The folder tree lists the tabs under web mail (collapsed or not).
    const store::TreeItemStore& tree = main->folderTree()->tree();
    std::vector<std::string> tabRows;
    for (int item = 0; item < tree.ItemCount(); ++item)
        if (tree.GetItemInt(item, store::kTreeColumnId) == store::kTreeWebTabId)
            tabRows.push_back(tree.GetItemText(item, 0));
    EXPECT_EQ(tabRows.size(), 3u);
    EXPECT_EQ(tabRows.back(), "two");

    // Nothing outside loopback: the home tab is not the one shown.
    main->run().settings.webHomeUrl = site.Url("/home").toString().toStdString();
    tabs->setCurrentIndex(1);
    main->SwitchToList(store::kViewWebMail, true, false);
    reading::WebTabView* view = service.webTabs()->View(1);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tabs->tabText(1) == QStringLiteral("受信箱 - ウェブメール"); }));
    EXPECT_TRUE(main->Control(reading::kWebMailBrowser)->isAncestorOf(view->view()));
    EXPECT_TRUE(view->view()->isVisible());
    EXPECT_GT(view->view()->height(), 100);
    EXPECT_EQ(site.Count("/home"), 0);
    // The status bar's right label names the loaded page.
    auto* pageLabel = qobject_cast<QLabel*>(main->Control(mainwnd::kStatusRight));
    ASSERT_NE(pageLabel, nullptr);
    EXPECT_EQ(pageLabel->text().toStdString(), one);
    // A screen reader reads it too: the label's name says which status it is.
    QAccessibleInterface* readerView = QAccessible::queryAccessibleInterface(pageLabel);
    ASSERT_NE(readerView, nullptr);
    EXPECT_EQ(readerView->text(QAccessible::Description).toStdString(), one);

    // The loaded tab's row shows its loaded mark in the box place, the others none; a tab that
    // loads anew shows the loading mark until its page is in.
    store::CTreeListCtrl& treeControl = *main->folderTree();
    const store::TreeItemStore& shownTree = treeControl.tree();
    treeControl.ExpandRow(store::FindTreeRow(shownTree, store::kTreeWebMailId), false);
    auto rowState = [&](int tab) { return shownTree.Item(store::FindWebMailTabItem(shownTree, tab)).state; };
    using store::TreeRowState;
    ASSERT_TRUE(WaitFor([&] { return rowState(1) == TreeRowState::kPageLoaded; }));
    EXPECT_EQ(rowState(2), TreeRowState::kPlain);
    auto boxPixels = [&](int tab) {
        const int row = store::FindWebMailTabRow(shownTree, tab);
        const QRect cell = treeControl.visualRect(treeControl.model()->index(row, 0));
        const QRect box(cell.left() + 2 * store::kTreeIndentWidth, cell.top(), store::kTreeBoxWidth,
                        cell.height());
        return treeControl.viewport()->grab(box).toImage();
    };
    const QImage loadedBox = boxPixels(1);
    TreeRowState stateAtStart = TreeRowState::kPageLoaded;
    QImage loadingBox;
    QObject::connect(view, &reading::WebTabView::loadStarted, view, [&] {
        stateAtStart = rowState(1);
        loadingBox = boxPixels(1);
    });
    service.webTabs()->OnReloadWebTab();
    ASSERT_TRUE(WaitFor([&] { return !loadingBox.isNull() && rowState(1) == TreeRowState::kPageLoaded; }));
    EXPECT_EQ(stateAtStart, TreeRowState::kPageLoading);
    EXPECT_NE(loadedBox, loadingBox) << "the loading mark is not told from the loaded one";
    EXPECT_NE(boxPixels(2), loadingBox) << "the loading mark is not drawn";

    // Choosing another tab selects its row of the tree.
    tabs->setCurrentIndex(2);
    const int selectedRow = main->folderTree()->SelectedRow();
    ASSERT_GE(selectedRow, 0);
    EXPECT_EQ(shownTree.GetRowInt(selectedRow, store::kTreeColumnId), store::kTreeWebTabId);
    EXPECT_EQ(shownTree.GetRowText(selectedRow, 0), "two");
    main->OnCommand(reading::kWebAddTab);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 3);
    // The tree made again for the new tab keeps the loaded tab's mark, and the new tab loads.
    EXPECT_EQ(rowState(1), TreeRowState::kPageLoaded);
    EXPECT_TRUE(WaitFor([&] { return rowState(3) == TreeRowState::kPageLoaded; }));

    service.UpdateUrlHistory(*main, 2, {});
    const std::string file = ReadAll(data / "whist.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4) << file;
    EXPECT_NE(file.find(plain + "\t\t\t0\tplain\t\r\n"), std::string::npos) << file;

    // A tab's right-click menu reaches the tabs: its first item deletes that tab.
    std::vector<int> offered;
    main->areas().contextMenus->SetChooser([&offered](const frame::PopupItems& items, const QPoint&, bool) {
        for (const frame::PopupItem& item : items)
            offered.push_back(item.id);
        return offered.empty() ? 0 : offered.front();
    });
    main->areas().contextMenus->OnWebContextMenu(reading::kWebMenuTab, 2, QPoint());
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(tabs->count(), 3);
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_NE(tabs->tabText(tab).toStdString(), "two");

    // The browser's inner scene windows are no widgets and get keys and clicks of their own (a
    // Tab as a focused page's view hides on a move to another site, the page's clicks): the
    // window's key and mouse handling lets them pass without looking into them.
    QSet<QWindow*> widgetWindows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        widgetWindows.insert(widget->windowHandle());
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (widgetWindows.contains(window))
            continue;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &key);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
    }
    main.reset();
}

// A registered tab pointed at another address through the URL box opens there from then on: the
// history file holds the new address at once and after the window's end, and the next window on
// the same data folder shows the tab with the page's name and loads it from there.
TEST(WebMailWindowTest, ATabPointedAtAnotherAddressKeepsItAfterARestart) {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
    testsupport::TempDir dir;
    WebTestServer site;
    const std::filesystem::path data = dir.path() / "data";
    std::filesystem::create_directories(data);
    const std::string first = site.Url("/").toString().toStdString();
    const std::string moved = site.Url("/tab").toString().toStdString();
    std::ofstream(data / "whist.txt", std::ios::binary) << first << "\t\t\t1\tone\t\r\n";

    testsupport::RecordingPrompts prompts;
    auto start = [&](reading::ReadingService& service) {
        std::unique_ptr<frame::MainWindow> main = StartWebMailWindow(data, service, prompts);
        // Nothing outside loopback: the home tab's address is the test site's.
        if (main)
            main->run().settings.webHomeUrl = site.Url("/home").toString().toStdString();
        return main;
    };
    auto showTab = [](frame::MainWindow& main, reading::ReadingService& service, const std::string& url) {
        auto* tabs = qobject_cast<QTabBar*>(main.Control(reading::kWebTabs));
        tabs->setCurrentIndex(1);
        main.SwitchToList(store::kViewWebMail, true, false);
        reading::WebTabView* view = service.webTabs()->View(1);
        return view && WaitFor([&] {
                   return view->url().toString().toStdString() == url &&
                          service.webTabs()->tabs().loading[1] == 0;
               });
    };

    {
        reading::ReadingService service;
        std::unique_ptr<frame::MainWindow> main = start(service);
        ASSERT_TRUE(main);
        ASSERT_TRUE(showTab(*main, service, first));
        auto* combo = qobject_cast<QComboBox*>(main->Control(reading::kWebAddressCombo));
        auto* tabs = qobject_cast<QTabBar*>(main->Control(reading::kWebTabs));
        ASSERT_TRUE(combo && combo->lineEdit());
        combo->setEditText(QString::fromStdString(moved));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return tabs->tabText(1) == QStringLiteral("件名 タブ入り"); }));
        EXPECT_EQ(service.webTabs()->TabAddress(1), moved);
        EXPECT_EQ(ReadAll(data / "whist.txt").rfind(moved + "\t", 0), 0u) << "kept at once";
        // The home tab's page typed elsewhere stays a page of the home tab.
        tabs->setCurrentIndex(0);
        ASSERT_TRUE(WaitFor([&] { return service.webTabs()->View(0) != nullptr; }));
        combo->setEditText(site.Url("/login").toString());
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(main->run().settings.webHomeUrl, site.Url("/home").toString().toStdString());
        EXPECT_EQ(service.webTabs()->TabAddress(1), moved);
        // The run ends as a close ends it.
        main->RequestEnd();
        ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(data / "EndConfirm"); }));
        main.reset();
    }
    const std::string file = ReadAll(data / "whist.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1) << file;
    EXPECT_EQ(file.rfind(moved + "\t\t\t1\t", 0), 0u) << file;
    EXPECT_EQ(file.find(first + "\t"), std::string::npos) << file;

    reading::ReadingService service;
    std::unique_ptr<frame::MainWindow> main = start(service);
    ASSERT_TRUE(main);
    auto* tabs = qobject_cast<QTabBar*>(main->Control(reading::kWebTabs));
    ASSERT_TRUE(tabs && tabs->count() == 2);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "件名 タブ入り");
    EXPECT_EQ(service.webTabs()->TabAddress(1), moved);
    EXPECT_TRUE(showTab(*main, service, moved));
    main.reset();
}

} // namespace
