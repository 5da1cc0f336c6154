// The start-up clean-up in the main window against a private dovecot: a trash mail older than
// "AutDelDust" goes from the trash and from its server, a newer one stays.

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include <utime.h>

#include <ctime>

#include "app/MainWindowMaker.h"
#include "common/AccountRecords.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/Codepage.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/TrashController.h"
#include "support/DataFolderBuilder.h"
#include "support/Dovecot.h"
#include "support/DovecotFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

// The Qt application has to exist before any window is made, so EnsureQtApp runs ahead of the
// dovecot fixture's own set-up. Users, mails and the server start are left to the test body.
class CMainStartupCleanupTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        DovecotFixture::SetUp();
    }
};

TEST_F(CMainStartupCleanupTest, OldTrashMailGoesFromTheTrashAndItsServer) {
    testsupport::Dovecot& server = *m_server;
    server.AddUser("u1", "pw1");
    for (const char* subject : {"first", "second", "third"})
        server.AddMail("u1", std::string("From: a@example.jp\r\nSubject: ") + subject + "\r\n\r\nbody\r\n");
    // The three mails are in the mailbox before the server starts, so the first receive below
    // fetches all three. ASSERT_NO_FATAL_FAILURE stops the test if the start failed inside the
    // helper.
    ASSERT_NO_FATAL_FAILURE(StartServer());

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder(dir / "data");
    common::CMailAccount& account = folder.Account(0, "main");
    account.popServer = "127.0.0.1";
    account.popAccount = "u1";
    account.popPassword = "pw1";
    account.options = common::kAccountReceives | common::kAccountDeleteWithTrash;
    account.popPort = server.plainPort();
    folder.WriteSettings();
    testsupport::RecordingPrompts prompts;
    frame::StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = dir / "data";
    auto made = app::MakeMainWindow(options);
    CMain& main = *made;
    testsupport::StartRun(main);
    // From here on, questions are answered yes and the shift query no, so any confirmation asked
    // during the deletion below goes through.
    prompts.answerQuestion = [](const std::string&) { return true; };
    prompts.answerShift = [] { return false; };
    store::ListPane* inbox = main.run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    // The receive runs on a worker. receiveBusy falling back to 0 marks its end, and only then do
    // the three inbox rows exist.
    main.areas().receiving.OnReceive();
    ASSERT_TRUE(WaitFor([&] { return main.run().flags.receiveBusy == 0; }));
    ASSERT_EQ(inbox->rows.Count(), 3);

    main.run().view.currentFolderListId = inbox->listId;
    main.SwitchToList(kViewMailFolder, true, false);
    store::CColorList* control = main.ListControl(inbox->listId);
    control->selectionModel()->clearSelection();
    // Rows 0 and 1 go to the trash and one stays in the inbox. The trash then holds two mails, and
    // one of them is aged below.
    for (int row : {0, 1})
        control->selectionModel()->select(control->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    main.OnCommand(store::kBtnDelete);
    store::ListPane* trash = main.FindList(store::kTrashListId);
    ASSERT_EQ(trash->rows.Count(), 2);

    // One trash mail was last written 8 days ago: it counts from then.
    const std::string oldPath = main.GetRowFilePath(store::kTrashListId, 0);
    // 8 × 86400 seconds is eight whole days, one more than the seven-day limit set below. The
    // other trash file, written just now, stays inside the limit.
    const std::time_t eightDaysAgo = std::time(nullptr) - 8 * 86400;
    utimbuf times{eightDaysAgo, eightDaysAgo};
    // Both access and modification times are set. A non-zero return would leave the file with its
    // fresh time, and the clean-up would have nothing to remove.
    ASSERT_EQ(::utime(oldPath.c_str(), &times), 0);

    // The limit is set on the running settings, so the call below sees 7 without a restart.
    main.run().settings.autoDeleteTrashDays = 7;
    main.areas().trash.AutoDeleteTrashAndJunk();
    // All three must hold at once: one trash row left, the server down from three mails to two,
    // and the server session over. The counts are printed if the wait times out.
    ASSERT_TRUE(WaitFor([&] {
        return trash->rows.Count() == 1 && server.CountMails("u1") == 2 &&
               !main.areas().trash.IsDeletingOnServers();
    })) << trash->rows.Count()
        << " " << server.CountMails("u1");
    // The row left is the newer mail and the old file is gone from disk. An empty queue means the
    // server deletion finished.
    EXPECT_NE(main.GetRowFilePath(store::kTrashListId, 0), oldPath);
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_TRUE(main.areas().trash.deletionQueue().Empty());
    main.OnCancel();
}

} // namespace
