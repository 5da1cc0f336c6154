// Deleting from the trash deletes on the server, against a private dovecot: a purged mail waits
// until its server confirmed the DELE and the QUIT, a failed session keeps it for the next try
// (and a receive meanwhile does not fetch it again), and an account that deletes on receipt is
// not contacted. The session runs on the receive worker: a silent server leaves the window
// answering, and the receive button stops the session with the mail still queued.

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include "app/MainWindowMaker.h"
#include "common/AccountRecords.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/Codepage.h"
#include "store/DeletionQueue.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/TrashController.h"
#include "support/DataFolderBuilder.h"
#include "support/Dovecot.h"
#include "support/DovecotFixture.h"
#include "support/Ports.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/SilentServer.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::FileNamesIn;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

constexpr int kReceiveFlag = 0x1;

class CMainServerDeleteTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        for (const char* subject : {"first", "second", "third"})
            m_server->AddMail("u1",
                              std::string("From: a@example.jp\r\nSubject: ") + subject + "\r\n\r\nbody\r\n");
        ASSERT_NO_FATAL_FAILURE(StartServer());
    }

    void start(int accountFlags) {
        testsupport::DataFolderBuilder folder(m_dir / "data");
        common::CMailAccount& account = folder.Account(0, "main");
        account.popServer = "127.0.0.1";
        account.popAccount = "u1";
        account.popPassword = "pw1";
        account.options = static_cast<uint32_t>(accountFlags);
        account.popPort = m_server->plainPort();
        folder.WriteSettings();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        prompts.answerQuestion = [](const std::string&) { return true; };
        prompts.answerShift = [] { return false; };
        inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
        ASSERT_NE(inbox, nullptr);
    }

    bool receive() {
        main->areas().receiving.OnReceive();
        return WaitFor([&] { return main->run().flags.receiveBusy == 0; });
    }

    void showAndSelect(int viewKind, int listId, std::vector<int> rows) {
        if (viewKind == kViewMailFolder)
            main->run().view.currentFolderListId = listId;
        main->SwitchToList(viewKind, true, false);
        store::CColorList* control = main->ListControl(listId);
        control->selectionModel()->clearSelection();
        for (int row : rows)
            control->selectionModel()->select(control->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    int trashRows() { return main->FindList(store::kTrashListId)->rows.Count(); }

    // The queue's sessions have ended (their end delivered to the window).
    bool deletionEnded() {
        return WaitFor([&] { return !main->areas().trash.IsDeletingOnServers(); });
    }

    testsupport::TempDir m_dir;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<CMain> main;
    store::ListPane* inbox = nullptr;
};

} // namespace

TEST_F(CMainServerDeleteTest, APurgedMailGoesFromTheServerOnlyOnceItConfirmed) {
    start(kReceiveFlag | common::kAccountDeleteWithTrash);
    ASSERT_TRUE(receive());
    ASSERT_EQ(inbox->rows.Count(), 3);

    // Two to the trash, one of them back.
    showAndSelect(kViewMailFolder, inbox->listId, {0, 1});
    main->OnCommand(store::kBtnDelete);
    ASSERT_EQ(inbox->rows.Count(), 1);
    ASSERT_EQ(trashRows(), 2);
    EXPECT_EQ(m_server->CountMails("u1"), 3) << "the trash tells the server nothing";
    showAndSelect(kViewTrash, store::kTrashListId, {0});
    main->OnCommand(store::kCmdRestoreFromTrash);
    ASSERT_EQ(inbox->rows.Count(), 2);
    ASSERT_EQ(trashRows(), 1);

    // The session fails (nobody listens at the port): the mail is held and not fetched again.
    const int goodPort = main->run().settings.accounts[0].popPort;
    testsupport::ClosedPort closed;
    main->run().settings.accounts[0].popPort = closed.port();
    showAndSelect(kViewTrash, store::kTrashListId, {0});
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(trashRows(), 0);
    ASSERT_TRUE(deletionEnded());
    EXPECT_EQ(prompts.LastMessage(), "サーバーからの削除に失敗しました\nmain");
    ASSERT_EQ(main->areas().trash.deletionQueue().Entries().size(), 1u);
    EXPECT_EQ(m_server->CountMails("u1"), 3);
    main->run().settings.accounts[0].popPort = goodPort;
    ASSERT_TRUE(receive());
    EXPECT_EQ(inbox->rows.Count(), 2) << "a held mail counts as received";
    EXPECT_EQ(main->statusLine(), "新しく到着したメールはありません");

    // A new start finds it still queued; this time the server deletes it.
    main->OnCancel();
    main.reset();
    start(kReceiveFlag | common::kAccountDeleteWithTrash);
    ASSERT_EQ(main->areas().trash.deletionQueue().Entries().size(), 1u);
    prompts.messages.clear();
    main->areas().trash.QueueServerDeletion({}, 2);
    ASSERT_TRUE(deletionEnded());
    EXPECT_TRUE(prompts.LastMessage().empty()) << prompts.LastMessage();
    EXPECT_EQ(m_server->CountMails("u1"), 2) << "one mail fewer on the server";
    EXPECT_TRUE(main->areas().trash.deletionQueue().Empty());
    EXPECT_TRUE(FileNamesIn(main->areas().trash.deletionQueue().holdFolder()).empty())
        << "and only now gone here";
    ASSERT_TRUE(receive());
    EXPECT_EQ(inbox->rows.Count(), 2);
    EXPECT_EQ(main->statusLine(), "新しく到着したメールはありません");
}

TEST_F(CMainServerDeleteTest, AnAccountThatDeletesOnReceiptIsNotContacted) {
    start(kReceiveFlag | common::kAccountDeleteReceived | common::kAccountDeleteWithTrash);
    ASSERT_TRUE(receive());
    ASSERT_EQ(inbox->rows.Count(), 3);
    showAndSelect(kViewMailFolder, inbox->listId, {0});
    main->OnCommand(store::kBtnDelete);
    // Any contact would fail here and say so.
    testsupport::ClosedPort closed;
    main->run().settings.accounts[0].popPort = closed.port();
    showAndSelect(kViewTrash, store::kTrashListId, {0});
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(trashRows(), 0);
    EXPECT_TRUE(prompts.LastMessage().empty()) << prompts.LastMessage();
    EXPECT_TRUE(main->areas().trash.deletionQueue().Empty());
}

TEST_F(CMainServerDeleteTest, ASilentServerLeavesTheWindowAnsweringAndAStopKeepsTheMailQueued) {
    start(kReceiveFlag | common::kAccountDeleteWithTrash);
    ASSERT_TRUE(receive());
    ASSERT_EQ(inbox->rows.Count(), 3);
    showAndSelect(kViewMailFolder, inbox->listId, {0});
    main->OnCommand(store::kBtnDelete);
    ASSERT_EQ(trashRows(), 1);
    const std::string idleCaption = main->areas().receiving.receiveButtonCaption();

    // The server takes the connection and never says a word: the window goes on answering.
    const int goodPort = main->run().settings.accounts[0].popPort;
    testsupport::SilentServer silent;
    main->run().settings.accounts[0].popPort = silent.port();
    showAndSelect(kViewTrash, store::kTrashListId, {0});
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(trashRows(), 0) << "the mail waits in the queue, not in the trash";
    ASSERT_TRUE(main->areas().trash.IsDeletingOnServers());
    // The session may start only once the receive's end has reached the window.
    ASSERT_TRUE(WaitFor([&] { return silent.ClientCame(0); }));
    EXPECT_EQ(main->statusLine(), "サーバー(main)から削除中...");
    EXPECT_NE(main->areas().receiving.receiveButtonCaption(), idleCaption) << "the button stops it";
    bool answered = false;
    QMetaObject::invokeMethod(
        &main->widget(), [&] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    EXPECT_TRUE(main->areas().trash.IsDeletingOnServers()) << "while the session still waits";

    // The receive button stops it as it stops a run: nothing said, the mail still queued.
    main->areas().receiving.OnReceive();
    main->areas().receiving.OnReceive();
    ASSERT_TRUE(deletionEnded());
    EXPECT_TRUE(prompts.LastMessage().empty()) << prompts.LastMessage();
    EXPECT_EQ(main->run().flags.receiveBusy, 0);
    EXPECT_EQ(main->areas().receiving.receiveButtonCaption(), idleCaption);
    ASSERT_EQ(main->areas().trash.deletionQueue().Entries().size(), 1u);
    EXPECT_EQ(m_server->CountMails("u1"), 3);

    // A refused login keeps it too, and says so.
    main->run().settings.accounts[0].popPort = goodPort;
    main->run().settings.accounts[0].popPassword = "wrong";
    main->areas().trash.QueueServerDeletion({}, 2);
    ASSERT_TRUE(deletionEnded());
    EXPECT_EQ(prompts.LastMessage(), "サーバーからの削除に失敗しました\nmain");
    ASSERT_EQ(main->areas().trash.deletionQueue().Entries().size(), 1u);
    EXPECT_EQ(m_server->CountMails("u1"), 3);

    // The next run deletes it.
    prompts.messages.clear();
    main->run().settings.accounts[0].popPassword = "pw1";
    main->areas().trash.QueueServerDeletion({}, 2);
    ASSERT_TRUE(deletionEnded());
    EXPECT_TRUE(prompts.LastMessage().empty()) << prompts.LastMessage();
    EXPECT_EQ(m_server->CountMails("u1"), 2);
    EXPECT_TRUE(main->areas().trash.deletionQueue().Empty());
}
