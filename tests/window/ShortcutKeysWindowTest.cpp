// The keyboard table in a whole window, keys typed into the focused control: a new mail, a receive
// from the private dovecot (and none while the receive button is disabled), a list filter, view
// switches and back to the last view, the quick search, Tab between the tree and the list, and
// Delete into the trash.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "common/AccountRecords.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "platform/Codepage.h"
#include "reading/WebMailIds.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/TempDir.h"
#include "support/UrlCatcher.h"
#include "support/Waits.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;

std::string Mail(const std::string& subject) {
    return "From: sender@example.org\r\nTo: taro@example.jp\r\nSubject: " + subject +
           "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\nMessage-ID: <" + subject +
           "@example.org>\r\n\r\nbody\r\n";
}

// A window on one account's folder, the keys typed as the keyboard types them.
class ShortcutKeysWindowTest : public ::testing::Test {
protected:
    // SetUp makes sure a QApplication exists before any widget is built. TearDown destroys the
    // window at the end of each test, before any member of the fixture is torn down.
    void SetUp() override { testsupport::EnsureQtApp(); }
    void TearDown() override { main.reset(); }

    // This is the receive folder of the account named "home" under the data folder. Mails written
    // here before Start are the ones the window loads into pane's rows.
    fs::path inbox() const { return dir / "data/Mail/Recv/home"; }

    // The settings are written first, so that the window started next finds the accounts added
    // through folder.Account.
    void Start() {
        folder.WriteSettings();
        testsupport::StartMainWindow(main, dir / "data", prompts, services.services());
        // An ASSERT inside StartMainWindow only returns from that helper. Checking HasFatalFailure
        // here keeps a failed start from reaching main-> below.
        if (HasFatalFailure())
            return;
        // pane is the receive list of account 0, and the tests read its rows and listId. It
        // belongs to the window's lists, so it is only usable while main is alive.
        pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
        ASSERT_NE(pane, nullptr);
    }

    // The key goes where the keyboard sends it: the window's focused control.
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key is sent to whichever control holds the focus, so the window's own routing
        // decides what it does. When nothing has the focus, the key goes to the window itself.
        QWidget* focus = main->widget().focusWidget();
        QTest::keyClick(focus ? focus : &main->widget(), key, modifiers);
    }

    QWidget* Focused() { return main->widget().focusWidget(); }

    // Members are built in declaration order. dir must therefore come before folder, whose
    // initializer uses dir.
    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices services;
    std::unique_ptr<frame::MainWindow> main;
    const store::ListPane* pane = nullptr;
};

TEST_F(ShortcutKeysWindowTest, CtrlNOpensAComposeWindow) {
    folder.Account(0, "home");
    Start();
    Type(Qt::Key_N, Qt::ControlModifier);
    // WaitFor returns whether the condition came true, so ASSERT stops the test before opened[0]
    // is read when no compose request was recorded.
    ASSERT_TRUE(WaitFor([&] { return services.opened.size() == 1; }));
    // The message on this expectation is what ties the reply kind 4 to a new mail.
    EXPECT_EQ(services.opened[0].replyKind, 4) << "a new mail";
}

TEST_F(ShortcutKeysWindowTest, AltF2ShowsOnlyTheUnreadMailsOfTheFolder) {
    folder.Account(0, "home");
    // The three files differ only in the digits after the underscore. The test expects exactly one
    // of them to pass the filter.
    for (const char* name : {"a1_10000000.eml", "a2_00000000.eml", "a3_10000000.eml"})
        testsupport::WriteFile(inbox() / name, Mail(name));
    Start();
    // The rows are filled after the window starts, not during Start. The test waits for all three
    // rows before filtering, so the drop to 1 comes from the key.
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 3; }));
    Type(Qt::Key_F2, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 1; }));
    EXPECT_EQ(pane->settings.viewMode, 1);
}

TEST_F(ShortcutKeysWindowTest, ViewKeysSwitchAndCtrlShiftXGoesBack) {
    folder.Account(0, "home");
    // A second account gives a folder other than the first, so that going back can be told apart
    // from going to the first folder.
    folder.Account(1, "work");
    Start();
    const store::ListPane* work = main->run().lists.folders().FindReceiveFolderByAccount(1);
    ASSERT_NE(work, nullptr);
    // The "work" folder is made current and shown in the mail folder view. This gives Ctrl+Shift+X
    // a previous view to return to.
    store::SelectCurrentFolder(main->run().lists, main->run().view, work->listId);
    main->SwitchToList(store::kViewMailFolder, true, true);

    Type(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    // The switch to the pending view is checked at once, without waiting, so the key is expected
    // to switch synchronously.
    EXPECT_EQ(main->run().view.viewKind, store::kViewPending);
    Type(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return main->run().view.viewKind == store::kViewMailFolder; }));
    // Going back restores the folder as well as the view kind: "work", not the first folder.
    EXPECT_EQ(main->GetCurrentListId(), work->listId);

    Type(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->GetCurrentListId(), pane->listId) << "the first folder";
    EXPECT_EQ(main->run().view.currentFolderIndex, 0);
}

// Keys the table leaves reach the focused field; Enter there searches and keeps the focus.
TEST_F(ShortcutKeysWindowTest, TheQuickSearchFieldTakesItsKeysAndEnterSearches) {
    folder.Account(0, "home");
    testsupport::WriteFile(inbox() / "a1_10000000.eml", Mail("alpha"));
    testsupport::WriteFile(inbox() / "a2_10000000.eml", Mail("beta"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 2; }));
    // Control returns a plain widget. A failed cast yields null, and the ASSERT after it catches
    // that.
    auto* search = qobject_cast<QLineEdit*>(main->Control(mainwnd::kQuickSearchEdit));
    ASSERT_NE(search, nullptr);
    Type(Qt::Key_E, Qt::ControlModifier);
    // The focus must be in the field, because the letters below are clicked straight onto
    // Focused().
    ASSERT_EQ(Focused(), search);

    // No modifier is given, so the field receives lower-case letters. Together with the stray x
    // this builds "xbeta".
    for (Qt::Key key : {Qt::Key_X, Qt::Key_B, Qt::Key_E, Qt::Key_T, Qt::Key_A})
        QTest::keyClick(Focused(), key, Qt::NoModifier);
    EXPECT_EQ(search->text(), "xbeta");
    Type(Qt::Key_Home);
    // Home and then Delete remove the leading x. In the list, the Delete key moves mails to the
    // trash, so this shows the window leaves Delete to the field.
    Type(Qt::Key_Delete);
    EXPECT_EQ(search->text(), "beta") << "Delete in the field is the field's";

    Type(Qt::Key_Return);
    // Only the mail with the subject "beta" matches, so exactly one row ends up selected, and it
    // is the a2 file.
    ASSERT_TRUE(WaitFor([&] { return main->SelectedRows(pane->listId).size() == 1; }));
    EXPECT_EQ(fs::path(main->GetRowFilePath(pane->listId, main->SelectedRows(pane->listId)[0])).filename(),
              "a2_10000000.eml");
    EXPECT_EQ(Focused(), search);
}

// Enter in the web view's address combo goes to the web tabs (the web-mail window's tests type
// an address there); in a window without them, the key goes on to the combo's own edit.
TEST_F(ShortcutKeysWindowTest, EnterInTheAddressComboWithoutWebTabsGoesOnToTheCombo) {
    folder.Account(0, "home");
    Start();
    // The web mail view is where the address combo lives. This window has no web tabs, which is
    // the case under test.
    main->SwitchToList(store::kViewWebMail, true, false);
    auto* combo = qobject_cast<QComboBox*>(main->Control(reading::kWebAddressCombo));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    int returns = 0;
    // The returnPressed signals are counted. One count means the key reached the combo's edit
    // exactly once.
    QObject::connect(combo->lineEdit(), &QLineEdit::returnPressed, [&] { ++returns; });
    combo->lineEdit()->setFocus();
    // setFocus may leave the focus on the combo or on its inner edit, so either one is accepted
    // before typing.
    ASSERT_TRUE(combo->isAncestorOf(Focused()) || Focused() == combo);

    Type(Qt::Key_Return);
    EXPECT_EQ(returns, 1);
}

TEST_F(ShortcutKeysWindowTest, TabMovesBetweenTheTreeAndTheList) {
    folder.Account(0, "home");
    testsupport::WriteFile(inbox() / "a1_10000000.eml", Mail("a1"));
    Start();
    QWidget* tree = main->Control(mainwnd::kFolderTree);
    QWidget* list = main->ListControl(pane->listId);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(list, nullptr);
    tree->setFocus();
    ASSERT_EQ(Focused(), tree);

    // The third press checks that Tab keeps cycling between these two controls and does not wander
    // to the other controls of the window.
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focused(), list);
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focused(), tree);
    Type(Qt::Key_Tab);
    EXPECT_EQ(Focused(), list);
}

TEST_F(ShortcutKeysWindowTest, DeleteInTheListMovesTheSelectionToTheTrash) {
    folder.Account(0, "home");
    for (const char* name : {"a1_10000000.eml", "a2_10000000.eml", "a3_10000000.eml"})
        testsupport::WriteFile(inbox() / name, Mail(name));
    Start();
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 3; }));
    store::CColorList* list = main->ListControl(pane->listId);
    list->setFocus();
    // Row 1 is the middle one of the three. Its file name is read before the delete, because
    // afterwards the row holds a different mail.
    main->SelectOnlyRow(pane->listId, 1);
    const std::string chosen = fs::path(main->GetRowFilePath(pane->listId, 1)).filename().string();

    Type(Qt::Key_Delete);
    // The trash is looked up by its fixed list id. Its row count is checked in the same wait as
    // the inbox's, so both sides of the move are seen together.
    const store::ListPane* trash = main->FindList(store::kTrashListId);
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 2 && trash->rows.Count() == 1; }));
    EXPECT_FALSE(fs::exists(inbox() / chosen));
    // The mail keeps its file name and moves from Recv/home to Dust/home, the trash folder of the
    // same account.
    EXPECT_TRUE(fs::exists(dir / "data/Mail/Dust/home" / chosen));

    // On the tree, Delete is the tree's own key.
    main->Control(mainwnd::kFolderTree)->setFocus();
    Type(Qt::Key_Delete);
    // WaitForQueuedCalls lets any queued work run first. A delete started by the tree's key would
    // already have changed the row count.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_EQ(pane->rows.Count(), 2);
}

// The page opens beside the help menu in a frame page; its page is one the build put beside the
// program.
TEST_F(ShortcutKeysWindowTest, F1OnAFolderOpensTheFoldersHelpPage) {
    folder.Account(0, "home");
    Start();
    testsupport::UrlCatcher catcher;
    // The current folder id is set directly, then the view is switched, so the help lookup sees a
    // receive folder with the tree focused.
    main->run().view.currentFolderListId = pane->listId;
    main->SwitchToList(store::kViewMailFolder, true, true);
    main->Control(mainwnd::kFolderTree)->setFocus();

    Type(Qt::Key_F1);
    ASSERT_TRUE(WaitFor([&] { return !catcher.urls.empty(); }));
    // The page that was opened is a local file. Its bytes are CP932 text and are converted to
    // UTF-8 before the regex runs.
    const std::string page =
        platform::Cp932ToUtf8(testsupport::ReadFile(catcher.urls[0].toLocalFile().toStdString()));
    std::smatch view;
    // The capture is the file name of the frame named "view" under a help folder, with any
    // directories stripped.
    ASSERT_TRUE(std::regex_search(page, view,
                                  std::regex("<FRAME src=\"file://[^\"]*/help/([^\"/]+)\" name=\"view\">")))
        << page;
    EXPECT_EQ(view[1].str(), "fol_recv.htm");
    // The page named in the frame must exist as a regular file in the folder given by
    // VELM_BUILT_HELP_FOLDER.
    EXPECT_TRUE(fs::is_regular_file(fs::path(VELM_BUILT_HELP_FOLDER) / view[1].str()));
}

// A fixture with a mail server: it sets up one user with one mail, so a successful receive brings
// exactly one row.
class ShortcutReceiveTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        // The Qt application is ensured before the server fixture's own SetUp. When the server is
        // not ready, no user or mail is added.
        testsupport::EnsureQtApp();
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        m_server->AddMail("u1", Mail("m1"));
        StartServer();
    }
    void TearDown() override { main.reset(); }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(ShortcutReceiveTest, CtrlMReceivesOnlyWhileTheReceiveButtonIsEnabled) {
    common::CMailAccount& account = folder.Account(0, "home");
    account.popServer = "127.0.0.1";
    account.popAccount = "u1";
    account.popPassword = "pw1";
    // The account points at the local server's plain port. Its options are set to kAccountReceives
    // alone.
    account.popPort = m_server->plainPort();
    account.options = common::kAccountReceives;
    folder.WriteSettings();
    testsupport::StartMainWindow(main, dir / "data", prompts);
    const store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    QWidget& window = main->widget();
    // This does the same as Type in the other fixture: Ctrl+M goes to the focused control, or else
    // to the window.
    auto type = [&] {
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_M,
                        Qt::ControlModifier);
    };

    QWidget* button = main->Control(mainwnd::kBtnReceive);
    ASSERT_NE(button, nullptr);
    // Disabling the button by itself must block the key. Nothing else about the window changes
    // between the two presses.
    button->setEnabled(false);
    type();
    // Queued calls are drained, so a receive started by the key would have set receiveBusy or
    // brought a row before the checks.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_EQ(main->run().flags.receiveBusy, 0) << "no receive started";
    EXPECT_EQ(inbox->rows.Count(), 0);

    button->setEnabled(true);
    type();
    // Receiving is done when the one mail is listed and receiveBusy has gone back to 0. The status
    // line is printed if the wait fails.
    ASSERT_TRUE(WaitFor([&] { return inbox->rows.Count() == 1 && main->run().flags.receiveBusy == 0; }))
        << main->statusLine();
}

} // namespace
