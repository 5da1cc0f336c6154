// The list filters in a whole window: unread only (9005) on the shown folder, then every mail
// again (9002), through the posted commands, with the caption line, the list control and the
// folder's files following.

#include <gtest/gtest.h>

#include <QLabel>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainControlIds.h"
#include "store/FolderSettings.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/ListFilterController.h"
#include "support/DataFolderBuilder.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;

class ListFilterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.Account(0, "home");
        folder.WriteSettings();
        fs::create_directories(inbox());
        // Three read mails and two unread ones.
        for (const char* name :
             {"a1_10000000.eml", "a2_00000000.eml", "a3_10000000.eml", "a4_00000000.eml", "a5_10000000.eml"})
            testsupport::WriteFile(inbox() / name,
                                   std::string("From: x@example.org\r\nSubject: ") + name +
                                       "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\n\r\nbody\r\n");
    }
    // The window is destroyed here, before the members' destructors run, so it is gone before the
    // temporary data folder member is removed.
    void TearDown() override { main.reset(); }

    // Receive folder of account 0. The tests read the folder's settings file from here, and each
    // row's file column names a file in it.
    fs::path inbox() const { return dir / "data/Mail/Recv/home"; }

    // The recording prompts go into the window, so the tests can read whatever it asks or tells
    // instead of a dialog showing.
    void Start() { testsupport::StartMainWindow(main, dir / "data", prompts); }

    // Posts a command, as a menu does, and waits until the shown folder has `rows` rows.
    bool Post(int command, int rows) {
        // The command goes through the window's queue rather than a direct OnCommand call, so the
        // row count is polled until it is handled. False means WaitFor gave up before the pane
        // reached `rows`.
        main->PostCommand(command);
        return WaitFor([&] { return pane->rows.Count() == rows; });
    }

    // The middle status control is read as a QLabel. Its text is the caption that the unread
    // filter sets and that showing every mail clears.
    QString StatusLine() { return static_cast<QLabel*>(main->Control(mainwnd::kStatusMiddle))->text(); }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    // Set by each test after Start, because the pane belongs to the started window. Post
    // dereferences it, so it must be set before the first Post.
    const store::ListPane* pane = nullptr;
};

TEST_F(ListFilterWindowTest, UnreadOnlyThenEveryMailAgain) {
    Start();
    // Account 0's receive folder is the list the window shows at start, as the next assertion
    // checks.
    pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(main->GetCurrentListId(), pane->listId);
    // Rows load after Start returns, so all five are awaited before any filter is posted.
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 5; }));

    ASSERT_TRUE(Post(store::kCmdShowUnreadOnly, 2));
    EXPECT_EQ(main->ListControl(pane->listId)->model()->rowCount(), 2);
    EXPECT_EQ(StatusLine(), QString::fromUtf8("未読メールのみ表示するリストです"));
    // viewMode becomes 1 in the pane's settings, and the next lines check that the same value was
    // written to the folder's settings file.
    EXPECT_EQ(pane->settings.viewMode, 1);
    store::FolderSettings saved;
    // The settings file is read through a SecretBox made for the same data folder.
    ASSERT_TRUE(store::LoadFolderSettings(inbox(), saved, common::SecretBox(dir / "data")));
    EXPECT_EQ(saved.viewMode, 1);
    EXPECT_EQ(main->run().flags.filtering, 0);

    // Every mail again brings back all 5 rows, empties the caption and resets viewMode to 0, both
    // in memory and in the saved settings.
    ASSERT_TRUE(Post(store::kCmdShowAllItems, 5));
    EXPECT_EQ(main->ListControl(pane->listId)->model()->rowCount(), 5);
    EXPECT_TRUE(StatusLine().isEmpty());
    EXPECT_EQ(pane->settings.viewMode, 0);
    ASSERT_TRUE(store::LoadFolderSettings(inbox(), saved, common::SecretBox(dir / "data")));
    EXPECT_EQ(saved.viewMode, 0);
}

TEST_F(ListFilterWindowTest, AFilteredFolderComesBackAfterARestartAndClearingKeepsTheNewStates) {
    Start();
    pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 5; }));
    ASSERT_TRUE(Post(store::kCmdShowUnreadOnly, 2));
    // One of the two unread mails read while the filter is on.
    main->SelectOnlyRow(pane->listId, 0);
    main->OnCommand(store::kBtnRead);
    ASSERT_EQ(pane->UnreadRowCount(), 1);
    // Unread only again: the read mail leaves the rows shown, and only "list.txt" keeps it.
    ASSERT_TRUE(Post(store::kCmdShowUnreadOnly, 1));
    // The end is awaited through the EndConfirm file disappearing. Only then is the window
    // destroyed and a second one started on the same data folder.
    main->RequestEnd();
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(dir / "data/EndConfirm"); }));
    main.reset();

    Start();
    pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(pane, nullptr);
    // After the restart the folder opens filtered again: one row, with viewMode 1.
    ASSERT_TRUE(WaitFor([&] { return pane->rows.Count() == 1; }));
    EXPECT_EQ(pane->settings.viewMode, 1);
    EXPECT_EQ(pane->UnreadRowCount(), 1);
    ASSERT_TRUE(Post(store::kCmdShowAllItems, 5));
    // Still one unread with all 5 rows shown, so the read state set before the restart survived.
    EXPECT_EQ(pane->UnreadRowCount(), 1);
    // Every row listed after clearing names a file that exists in the receive folder.
    for (int row = 0; row < pane->rows.Count(); ++row)
        EXPECT_TRUE(fs::exists(inbox() / pane->rows.Cell(row, pane->columns.fileColumn))) << row;
}

TEST_F(ListFilterWindowTest, TheCommandsCarryTheirMenuTextsAndKeys) {
    Start();
    // Commands are looked up by id in the window's command table. Find gives null for an id it
    // does not hold.
    const frame::CommandRow* all = main->commands().Find(store::kCmdShowAllItems);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->caption, "全てのメールを表示する(&M)");
    EXPECT_EQ(all->shortcut, "Alt+F1");
    const frame::CommandRow* month = main->commands().Find(store::kCmdShowSentWithinMonth);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->shortcut, "Alt+F7");
    // A folder takes every filter; the trash none.
    const frame::ButtonState state;
    EXPECT_FALSE(main->commands().IsDisabled(store::kCmdShowUnreadOnly, state));
    EXPECT_FALSE(main->commands().IsDisabled(store::kCmdShowSentToday, state));
    // The same default button state reports these commands disabled once the trash list is shown.
    main->SwitchToList(store::kViewTrash, true, false);
    EXPECT_TRUE(main->commands().IsDisabled(store::kCmdShowUnreadOnly, state));
    EXPECT_TRUE(main->commands().IsDisabled(store::kCmdShowSentWithinMonth, state));
}

} // namespace
