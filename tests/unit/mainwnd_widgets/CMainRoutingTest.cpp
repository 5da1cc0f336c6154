// The main window's routing: the folder-back walk, posted receive requests checked before use,
// right clicks, Escape and the key numbers the keyboard table reads.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "app/MainWindowMaker.h"
#include "common/MailItem.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/ShortcutDispatch.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "mainwnd/widgets/VirtualKeys.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Each test starts a window over Box, with two mails and an empty Archive folder, and shows Box as
// the current mail folder. boxPane points into the run's folder list and stays valid only while
// main lives.
class CMainRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        box = m_dir / "data/Mail/Recv/Box";
        WriteFile(box / "a00_00000000.eml", "From: a@example.jp\r\nSubject: first\r\n\r\nbody\r\n");
        WriteFile(box / "b00_00000000.eml", "From: b@example.jp\r\nSubject: second\r\n\r\nbody\r\n");
        fs::create_directories(m_dir / "data/Mail/Recv/Archive");
        frame::StartOptions options;
        options.dataFolder = m_dir / "data";
        main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        boxPane = main->run().lists.folders().FindFolderByPath(box.string());
        // The view switch below reads both the list id and the folder's ordinal to choose the
        // folder.
        main->run().view.currentFolderListId = boxPane->listId;
        main->run().view.currentFolderIndex = boxPane->ordinal;
        // This is the run's first view switch. The back test relies on it being the only view
        // shown so far.
        main->SwitchToList(kViewMailFolder, true, false);
    }

    // Finds rows by the start of their file name rather than by position, and gives -1 when no row
    // matches.
    int rowOf(const std::string& prefix) {
        for (int row = 0; row < boxPane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(boxPane->listId, row)).filename().string().starts_with(prefix))
                return row;
        return -1;
    }

    TempDir m_dir;
    fs::path box;
    std::unique_ptr<CMain> main;
    store::ListPane* boxPane = nullptr;
};

} // namespace

TEST_F(CMainRoutingTest, BackReturnsToTheLastOtherViewAndStopsAtTheOldest) {
    EXPECT_FALSE(main->CanGoBack()) << "only the mail-folder view was shown";
    main->SwitchToList(kViewTrash, false, false);
    main->SwitchToList(kViewSent, false, false);
    ASSERT_TRUE(main->CanGoBack());
    // Each back step returns to the view before the current one: Sent goes back to Trash, then
    // Trash to the mail folder.
    main->OnCommand(kBtnFolderBack);
    EXPECT_EQ(main->run().view.viewKind, kViewTrash);
    main->OnCommand(kBtnFolderBack);
    EXPECT_EQ(main->run().view.viewKind, kViewMailFolder);
    EXPECT_EQ(main->run().view.currentFolderListId, boxPane->listId) << "the folder of that switch";
    EXPECT_FALSE(main->CanGoBack());
    // At the oldest view a further back step leaves the view as it is.
    main->OnCommand(kBtnFolderBack);
    EXPECT_EQ(main->run().view.viewKind, kViewMailFolder);
}

TEST_F(CMainRoutingTest, APostedReceiveRequestOutsideTheFiftyAccountsIsIgnored) {
    // An account index from another thread is checked before the account table is touched.
    for (int value : {-1, 50, 1 << 20}) {
        main->OnEditResult(2, value);
        EXPECT_FALSE(main->run().flags.receiveBusy) << value;
    }
}

TEST_F(CMainRoutingTest, RightClicksAndEscapeAreRoutedBeforeTheControls) {
    // The delete button's right click becomes the delete-all menu's command and ends there.
    frame::PopupItems shown;
    // Stands in for the popup: it records the items and returns 0, so no menu command is chosen.
    main->areas().contextMenus->SetChooser([&](const frame::PopupItems& items, const QPoint&, bool centred) {
        EXPECT_TRUE(centred) << "the delete-all menu is centred on the pointer";
        shown = items;
        return 0;
    });
    EXPECT_TRUE(main->OnControlRightClick(store::kBtnDelete));
    // The menu appears after the click handler returns, so the test waits until the chooser is
    // called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, testsupport::kHangTimeoutMs));
    EXPECT_NE(frame::FindPopupItem(shown, 20340), nullptr);
    int posted = 0;
    // The favourites button's right click opens its popup as the button itself does.
    ASSERT_TRUE(
        main->commands().Add(reading::kWebFavorites, "test", [&] { posted = reading::kWebFavorites; }));
    EXPECT_TRUE(main->OnControlRightClick(reading::kWebFavorites));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return posted == reading::kWebFavorites; }, testsupport::kHangTimeoutMs));
    // The row-down button selects the last row.
    EXPECT_TRUE(main->OnControlRightClick(kBtnNextItem));
    // With two mails the last row is 1, which is Count() - 1.
    EXPECT_EQ(boxPane->lastSelectedRow, boxPane->rows.Count() - 1);
    // A control of nobody's routing lets the click go on.
    EXPECT_FALSE(main->OnControlRightClick(kStatusLeft));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is taken by the router and stops there. Shift alone is not taken, so that key goes on
    // to the control.
    EXPECT_TRUE(main->RouteKeyPress(escape));
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(main->RouteKeyPress(shift));
}

TEST(VirtualKeys, QtKeysBecomeTheNumbersOfTheKeyboardTable) {
    const struct {
        int qtKey;
        int key;
    } cases[] = {
        {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},
        {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},
        {Qt::Key_F1, kKeyF1},
        {Qt::Key_F7, kKeyF1 + 6},
        {Qt::Key_Tab, kKeyTab},
        {Qt::Key_Backtab, kKeyTab},
        {Qt::Key_Return, kKeyEnter},
        {Qt::Key_Enter, kKeyEnter},
        {Qt::Key_Home, kKeyHome},
        {Qt::Key_Left, kKeyLeft},
        {Qt::Key_Up, kKeyUp},
        {Qt::Key_Right, kKeyRight},
        {Qt::Key_Down, kKeyDown},
        {Qt::Key_Delete, kKeyDelete},
        {Qt::Key_Escape, kKeyEscape},
        {Qt::Key_Shift, kKeyShift},
        {Qt::Key_Control, kKeyControl},
        {Qt::Key_Alt, kKeyAlt},
        // Punctuation whose Qt codes are the numbers of other keys is none of the table's.
        {Qt::Key_Period, 0},
        {Qt::Key_Dollar, 0},
        {Qt::Key_ParenLeft, 0},
        {Qt::Key_Apostrophe, 0},
        {Qt::Key_Insert, 0},
    };
    // On a failure the Qt code is printed in hex.
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qtKey), c.key) << std::hex << c.qtKey;
}

// "." has the Qt code of the Delete key's number.
TEST_F(CMainRoutingTest, APeriodTypedInAListIsNoDelete) {
    // A focused list with one selected row is the state a Delete key acts on, so a period mistaken
    // for Delete would remove a mail here.
    main->ListControl(boxPane->listId)->setFocus();
    static_cast<frame::MainWindowPort&>(*main).SelectOnlyRow(boxPane->listId, 0);
    QKeyEvent period(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, ".");
    EXPECT_FALSE(main->RouteKeyPress(period));
    // Queued calls run out before the count, so a delete posted by the key would already show.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_EQ(boxPane->rows.Count(), 2);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The real Delete key is still taken by the router.
    EXPECT_TRUE(main->RouteKeyPress(del));
}

TEST_F(CMainRoutingTest, TheMailFontGrowsAndShrinksByOneButNeverBelowThree) {
    // The height is negative. Larger makes it -5, and four smaller steps go -4, -3, then stay at
    // -3.
    main->run().settings.mailFont.height = -4;
    main->OnCommand(reading::kMailFontLarger);
    EXPECT_EQ(main->run().settings.mailFont.height, -5) << "one larger in size, keeping the sign";
    const QWidget* textView = main->Control(reading::kTextView);
    ASSERT_NE(textView, nullptr);
    // The pixel size is 5, the size of -5 without its sign.
    EXPECT_EQ(textView->font().pixelSize(), 5) << "the text view takes the new font";
    for (int i = 0; i < 4; ++i)
        main->OnCommand(reading::kMailFontSmaller);
    EXPECT_EQ(main->run().settings.mailFont.height, -3);
}
