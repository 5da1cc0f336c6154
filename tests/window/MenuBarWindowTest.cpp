// The menu bar, the history and favourites popups and the help commands on a whole window: every
// popup lists its items under names a screen reader can say, the mail-operations popup lists the
// folders once however often it opens and copies while Ctrl is held, a history entry and a
// favourite open where they belong, and the help pages open or say why not.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/MenuBarStates.h"
#include "mainwnd/MenuBarTable.h"
#include "mainwnd/widgets/FavoritesController.h"
#include "mainwnd/widgets/HelpController.h"
#include "platform/Codepage.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/TransferController.h"
#include "support/DataFolderBuilder.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFile;

// Builds a minimal message with CRLF line endings in which only the subject varies.
std::string MenuMail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject + "\r\n\r\nbody\r\n";
}

// An account "home" with a nested folder, a user folder and two mails in the account's folder.
class MenuBarWindow : public ::testing::Test {
protected:
    // The mail files and folders are written before the window starts, so the first listing sees
    // them. The result is clubs nested under home, keep as a second user folder, and two mails in
    // home.
    void SetUp() override {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(data());
        folder.Account(0, "home").senderAddress = "me@example.jp";
        folder.WriteSettings();
        WriteFile(home() / "a00_00000000.eml", MenuMail("first"));
        WriteFile(home() / "b00_00000000.eml", MenuMail("second"));
        fs::create_directories(home() / "clubs");
        fs::create_directories(keep());
        testsupport::StartMainWindow(main, data(), prompts, recording.services());
    }

    void TearDown() override {
        // Releases Ctrl if a test pressed it, so the held modifier does not carry into later
        // tests.
        if (ctrlDown)
            QTest::keyRelease(main->widget().windowHandle(), Qt::Key_Control);
    }

    fs::path data() const { return dir.path() / "data"; }
    fs::path home() const { return data() / "Mail/Recv/home"; }
    fs::path keep() const { return data() / "Mail/Recv/keep"; }
    // Resolves the account folder's id from its path; tests use it as the list id.
    int homeId() const { return main->FindFolderIdByPath(home().string()); }

    QMenu* Popup(int position) {
        // Finds the popup by object name; nullptr if no popup has that position.
        return main->widget().findChild<QMenu*>(QStringLiteral("menuBarPopup%1").arg(position));
    }
    // The popup as it opens, its items made for the window as it is now.
    QMenu* Open(int position) {
        QMenu* menu = Popup(position);
        // Opening the popup is what makes its items for the current state; the caller must hide it
        // again.
        menu->popup(QPoint(10, 10));
        return menu;
    }
    void ShowHomeWithFirstRowSelected() {
        // Selects the home folder's list and then its first row, so mail operations and history
        // act on that mail.
        main->run().view.currentFolderListId = homeId();
        main->SwitchToList(store::kViewMailFolder, true, true);
        main->ListControl(homeId())->SelectSingleRow(0);
    }
    std::vector<QAction*> Actions(QMenu* menu, const QString& namePrefix) {
        // Looks at the popup's own actions only, in menu order; actions inside submenus are not
        // included.
        std::vector<QAction*> found;
        for (QAction* action : menu->actions())
            if (action->objectName().startsWith(namePrefix))
                found.push_back(action);
        return found;
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices recording;
    std::unique_ptr<frame::MainWindow> main;
    bool ctrlDown = false;
};

} // namespace

TEST_F(MenuBarWindow, TheNinePopupsListTheirItemsUnderOneLineNames) {
    QMenuBar* bar = main->widget().menuBar();
    // One top-level action per popup position.
    ASSERT_EQ(bar->actions().size(), mainwnd::kMenuBarPopupCount);
    EXPECT_EQ(bar->actions().front()->text(), QString::fromUtf8("ﾌｧｲﾙ(&F)　"));
    for (int position = 0; position < mainwnd::kMenuBarPopupCount; ++position) {
        QMenu* menu = Open(position);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(node, nullptr);
        int commands = 0;
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* item = node->child(i);
            // Separators have no name and are not counted as commands.
            if (item->role() == QAccessible::Separator)
                continue;
            ++commands;
            const QString name = item->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << position << ":" << i;
            // Names must be single-line, so neither a tab-separated shortcut nor a line break may
            // leak into them.
            EXPECT_FALSE(name.contains('\t') || name.contains('\n')) << name.toStdString();
        }
        EXPECT_GT(commands, 1) << position;
        menu->hide();
    }
    QMenu* sendReceive = Open(mainwnd::kMenuSendReceive);
    QAction* receive = sendReceive->actions().front();
    // The receive item's object name is "menu" followed by its command id; its caption excludes
    // the shortcut, which is exposed separately as the accessible accelerator.
    EXPECT_EQ(receive->objectName(), QStringLiteral("menu1021"));
    EXPECT_EQ(receive->text(), QString::fromUtf8("受信する(&R)"));
    EXPECT_EQ(receive->shortcut(), QKeySequence(QStringLiteral("Alt+R")));
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(sendReceive)->child(0);
    EXPECT_EQ(item->text(QAccessible::Accelerator), QStringLiteral("Alt+R"));
    sendReceive->hide();

    // A handled item is not greyed; one the build cannot offer is.
    QMenu* utilities = Open(mainwnd::kMenuUtilities);
    EXPECT_TRUE(utilities->findChild<QAction*>(QStringLiteral("menu32958"))->isEnabled());
    EXPECT_TRUE(utilities->findChild<QAction*>(QStringLiteral("menu32876"))->isEnabled());
    QMenu* help = Open(mainwnd::kMenuHelp);
    EXPECT_TRUE(help->findChild<QAction*>(QStringLiteral("menu32776"))->isEnabled());
    EXPECT_FALSE(help->findChild<QAction*>(QStringLiteral("menu32787"))->isEnabled())
        << "a build without the online help's address offers none";
    help->hide();
    utilities->hide();
}

TEST_F(MenuBarWindow, EveryItemShowsTheCaptionAndKeyOfItsCommandsRow) {
    // Filled only by DescribeMenuBarCommands, and used here as the reference for captions and
    // keys.
    frame::CommandTable words; // the bar's own words, where an area gives its command none
    mainwnd::DescribeMenuBarCommands(words);
    int checked = 0;
    for (int position = 0; position < mainwnd::kMenuBarPopupCount; ++position) {
        QMenu* menu = Open(position);
        for (QAction* action : menu->findChildren<QAction*>()) {
            bool number = false;
            // mid(4) drops the "menu" prefix. Names that are not "menu" plus a number, folder
            // transfer items and the transfer header are skipped.
            const int id = action->objectName().mid(4).toInt(&number);
            if (!action->objectName().startsWith(QStringLiteral("menu")) || !number ||
                id >= mainwnd::kCmdFirstFolderTransferItem || id == mainwnd::kMenuTransferHeader)
                continue;
            const QString text = QString::fromStdString(words.MenuText(id));
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            // A table text such as "caption\tAlt+R" splits into the caption "caption" and the
            // shortcut Alt+R. Text without a tab gives an empty shortcut.
            EXPECT_EQ(action->text(), tab < 0 ? text : text.left(tab)) << id;
            EXPECT_EQ(action->shortcut(), tab < 0 ? QKeySequence() : QKeySequence(text.mid(tab + 1))) << id;
            ++checked;
        }
        menu->hide();
    }
    // Guards against the loop passing by checking only a few items.
    EXPECT_GT(checked, 60);
}

TEST_F(MenuBarWindow, TheMailOperationsPopupListsTheFoldersOnceAndCopiesWhileCtrlIsHeld) {
    ShowHomeWithFirstRowSelected();
    // Opened and hidden once first, so the second opening proves the folder items are not added
    // twice.
    QMenu* menu = Open(mainwnd::kMenuMailOperations);
    menu->hide();
    menu = Open(mainwnd::kMenuMailOperations);
    const std::vector<QAction*> folders = Actions(menu, QStringLiteral("menu630"));
    // The home folder itself is not listed as a destination; its nested folder and the other user
    // folder are, each with a leading full-width space.
    ASSERT_EQ(folders.size(), 2u) << "the nested folder and the user folder, once each";
    EXPECT_EQ(folders[0]->text(), QString::fromUtf8("　clubs"));
    EXPECT_EQ(folders[1]->text(), QString::fromUtf8("　keep"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("menu1000"))->text(), QString::fromUtf8("移動"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("menu231")), nullptr);
    menu->hide();
    Open(mainwnd::kMenuTools)->hide();
    // Opening the tools popup sets the menu target to the folder on show.
    EXPECT_EQ(main->run().view.menuTargetListId, homeId()) << "the tools act on the shown folder";

    // The key is pressed on the window handle before opening, so the popup builds its items in
    // copy mode.
    QTest::keyPress(main->widget().windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    ctrlDown = true;
    menu = Open(mainwnd::kMenuMailOperations);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("menu1000"))->text(), QString::fromUtf8("コピー"));
    // The last folder item is keep; triggering it copies the selected first mail.
    Actions(menu, QStringLiteral("menu630")).back()->trigger();
    menu->hide();
    // Polls until the copy appears in keep, since it does not happen within trigger().
    ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(keep() / "a00_00000000.eml"); }));
    EXPECT_TRUE(fs::exists(home() / "a00_00000000.eml")) << "a copy leaves the mail where it was";
}

TEST_F(MenuBarWindow, APopupOpeningWhileAContextMenuIsTrackedKeepsItsItems) {
    ShowHomeWithFirstRowSelected();
    QMenu* menu = Open(mainwnd::kMenuMailOperations);
    menu->hide();
    // Marks a context menu as being tracked and plants values that a normal popup opening would
    // reset.
    main->run().flags.popupMenuOpen = 1;
    main->run().view.menuTargetListId = 0;
    main->areas().transfer.transferCopies = true;
    Open(mainwnd::kMenuTools)->hide();
    menu = Open(mainwnd::kMenuMailOperations);
    EXPECT_EQ(main->run().view.menuTargetListId, 0) << "the context menu's target stays";
    EXPECT_TRUE(main->areas().transfer.transferCopies) << "so does its transfer mode";
    // Still exactly two folder items, so reusing the earlier opening's items does not duplicate
    // them.
    EXPECT_EQ(Actions(menu, QStringLiteral("menu630")).size(), 2u) << "the last opening's items, once";
    menu->hide();

    main->run().flags.popupMenuOpen = 0;
    Open(mainwnd::kMenuTools)->hide();
    // Once the flag is cleared, opening the tools popup sets the target to the shown folder again.
    EXPECT_EQ(main->run().view.menuTargetListId, homeId());
}

TEST_F(MenuBarWindow, AHistoryEntryChosenOpensWithoutMovingTheWayBack) {
    ShowHomeWithFirstRowSelected();
    // The selected row's display notes it in the history when it comes: it comes, and goes, first.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return !main->areas().display || !main->areas().display->IsMailDisplayBusy(); }));
    // The selection's own history entry arrives through the display and queued calls. Both must
    // finish before clearing, or that entry would slip in after ClearViewHistory.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    main->ClearViewHistory();
    const int listId = homeId();
    const std::string first = main->GetRowFilePath(listId, 0);
    const std::string second = main->GetRowFilePath(listId, 1);
    main->AddViewHistory(listId, "", first);
    // A subject with a CRLF inside is shown with each of those two characters replaced by "."; the
    // empty subject gets a fallback caption.
    main->AddViewHistory(listId, "件名\r\nの二行目", second);
    main->OnCommand(mainwnd::kCmdHistoryMenu);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Newest entry first, so index 1 is the entry for the first row.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("件名..の二行目"));
    EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("件名なし"));
    menu->actions()[1]->trigger();
    // Choosing an entry selects its row; the back button stays enabled.
    EXPECT_EQ(main->SelectedRows(listId), std::vector<int>{0});
    ASSERT_NE(main->Control(mainwnd::kBtnHistoryBack), nullptr);
    EXPECT_TRUE(main->Control(mainwnd::kBtnHistoryBack)->isEnabled()) << "the way back is still there";
}

TEST_F(MenuBarWindow, OnlyWebPagesOfTheFavouritesOpenInTheFirstWebTab) {
    // Three shortcuts: an https page, a local file and a script address in a subfolder. Only the
    // https one may open.
    WriteFile(data() / "Favorites/site.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    WriteFile(data() / "Favorites/local.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
    WriteFile(data() / "Favorites/news/paper.url", "[InternetShortcut]\r\nURL=javascript:alert(1)\r\n");
    main->OnCommand(reading::kWebFavorites);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The subfolder is listed before the links, as a submenu.
    ASSERT_EQ(menu->actions().size(), 3) << "the news folder, then the two links";
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("news"));
    QAction* local = menu->findChild<QAction*>(QStringLiteral("menu8001"));
    QAction* site = menu->findChild<QAction*>(QStringLiteral("menu8002"));
    ASSERT_TRUE(local && site);
    EXPECT_FALSE(local->isEnabled());
    // Non-web links are greyed, including those inside the submenu.
    EXPECT_FALSE(menu->actions()[0]->menu()->actions().front()->isEnabled());
    site->trigger();
    EXPECT_EQ(recording.webTabAddresses, std::vector<std::string>{"https://example.org/"});
    mainwnd::FavoritesController favorites(main->run(), *main);
    // Calling OpenFavorite directly with a non-web address also opens nothing; only the one https
    // address is recorded.
    favorites.OpenFavorite("file:///etc/passwd");
    favorites.OpenFavorite("data:text/html,x");
    EXPECT_EQ(recording.webTabAddresses.size(), 1u);
}

namespace {

// A controller whose help files live under a program folder in the temporary directory. Its opener
// records each URL and reports success. `online` is still empty when this controller is built, so
// its online-help command is disabled.
struct HelpWindow : MenuBarWindow {
    void SetUp() override {
        MenuBarWindow::SetUp();
        help = std::make_unique<mainwnd::HelpController>(main->run(), *main, helpFolder(), online,
                                                         [this](const QUrl& url) {
                                                             opened.push_back(url);
                                                             return true;
                                                         });
        help->RegisterCommands(commands);
    }
    fs::path helpFolder() const { return dir.path() / "program/help"; }

    std::string online;
    std::vector<QUrl> opened;
    std::unique_ptr<mainwnd::HelpController> help;
    frame::CommandTable commands;
};

} // namespace

TEST_F(HelpWindow, PagesOpenOrTheMissingOneIsNamed) {
    // With no help files written, the message names the full missing path and nothing opens.
    commands.Dispatch(mainwnd::kCmdShortcutList);
    EXPECT_EQ(prompts.LastMessage(),
              "ヘルプファイル(" + (helpFolder() / "fnc_shortcut.htm").string() + ")が見つかりませんでした");
    EXPECT_TRUE(opened.empty());
    WriteFile(helpFolder() / "fnc_shortcut.htm", "<html></html>");
    // help.htm is looked up in the program folder itself, one level above the help folder.
    WriteFile(helpFolder().parent_path() / "help.htm", "<html></html>");
    commands.Dispatch(mainwnd::kCmdShortcutList);
    commands.Dispatch(mainwnd::kCmdShowHelp);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), (helpFolder() / "fnc_shortcut.htm").string());
    EXPECT_EQ(opened[1].toLocalFile().toStdString(), (helpFolder().parent_path() / "help.htm").string());
    // With no online address the command stays disabled.
    EXPECT_TRUE(commands.IsDisabled(mainwnd::kCmdOnlineHelp, {}));
}

TEST_F(HelpWindow, TheViewsPageOpensInAFramePageOfTheWorkFolder) {
    // The view kind selects which page the help button opens.
    main->run().view.viewKind = store::kViewWebMail;
    commands.Dispatch(mainwnd::kBtnHelp);
    ASSERT_EQ(opened.size(), 1u);
    const fs::path frame = opened[0].toLocalFile().toStdString();
    EXPECT_EQ(frame.filename(), "helpf.htm");
    // The frame page is written outside the program folder and opened from there.
    EXPECT_FALSE(frame.string().starts_with(helpFolder().parent_path().string()))
        << "the program folder stays as it is";
    // The page is written in CP932 and converted back to UTF-8 to search it; it loads the view's
    // page into the frame named "view".
    const std::string page = platform::Cp932ToUtf8(testsupport::ReadFile(frame));
    EXPECT_NE(page.find("/help/fol_webmail.htm\" name=\"view\""), std::string::npos) << page;
    EXPECT_NE(page.find("Velmarquistヘルプ"), std::string::npos);
}

TEST_F(HelpWindow, TheHelpFontIsChosenInTheFontDialogAndWrittenIntoTheStyleSheet) {
    commands.Dispatch(mainwnd::kCmdHelpFont);
    // With no style sheet in the help folder, the change fails with a message.
    EXPECT_EQ(prompts.LastMessage(), "ヘルプファイルのフォント変更ができませんでした");

    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    WriteFile(helpFolder() / "fnc_style.css", "<STYLE>BODY{ font-family : \"Old Face\"; }</STYLE>");
    // A dialog answer of 0 is a cancel, which must leave the sheet as it was.
    prompts.answerDialog = [](QDialog&) { return 0; };
    commands.Dispatch(mainwnd::kCmdHelpFont);
    EXPECT_NE(testsupport::ReadFile(helpFolder() / "fnc_style.css").find("Old Face"), std::string::npos)
        << "cancel leaves the sheet";

    QString chosen;
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& fonts = dynamic_cast<QFontDialog&>(dialog);
        fonts.setCurrentFont(QFont(families.front()));
        // The family is read back from the dialog, so the check uses the family the dialog
        // actually holds.
        chosen = fonts.currentFont().family();
        return 1;
    };
    commands.Dispatch(mainwnd::kCmdHelpFont);
    const std::string sheet = platform::Cp932ToUtf8(testsupport::ReadFile(helpFolder() / "fnc_style.css"));
    // The chosen family replaces the old one inside the sheet's font-family rule.
    EXPECT_NE(sheet.find("font-family : \"" + chosen.toStdString() + "\""), std::string::npos) << sheet;
    EXPECT_EQ(prompts.LastMessage(),
              "ヘルプファイルのフォントを " + chosen.toStdString() + " に変更しました");
}

TEST_F(HelpWindow, TheOnlineHelpOpensTheBuildsAddress) {
    online = "https://help.example.org/velm";
    frame::CommandTable table;
    // Built here because the fixture's controller was made while the address was still empty.
    mainwnd::HelpController withAddress(main->run(), *main, helpFolder(), online, [this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    withAddress.RegisterCommands(table);
    EXPECT_FALSE(table.IsDisabled(mainwnd::kCmdOnlineHelp, {}));
    table.Dispatch(mainwnd::kCmdOnlineHelp);
    ASSERT_EQ(opened.size(), 1u);
    // The address opens as given, with nothing added.
    EXPECT_EQ(opened[0].toString().toStdString(), online);
}
