// What the window shows right after a receive, with no click in between: the tree's count of the
// folder that received, the shown list's rows and the status bar's counts.

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <string>

#include "common/AccountRecords.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace {

using testsupport::WaitFor;

// Twenty mails wait on the server before the start. After one receive, the tree cell, the list's
// rows and the status text are each checked against this same count.
constexpr int kMails = 20;

// Each message carries n in its sender, subject and Message-ID, so the messages differ and none
// can be taken for a duplicate of another. Lines end in CRLF as on the wire.
std::string Mail(int n) {
    return "From: sender" + std::to_string(n) + "@example.org\r\nTo: taro@example.jp\r\nSubject: mail " +
           std::to_string(n) + "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\nMessage-ID: <m" +
           std::to_string(n) + "@example.org>\r\n\r\nbody\r\n";
}

// The text in `column` of the tree row whose first column reads `name`; empty when none.
QString TreeCell(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name,
                 int column) {
    // The walk is depth first. A row's first column is compared, then its whole subtree is
    // searched before the next sibling, and the first match found wins.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == name)
            return model.index(row, column, parent).data().toString();
        // An empty result from a subtree counts as no match there. A matching row whose asked-for
        // cell is itself empty therefore looks the same as a miss.
        const QString below = TreeCell(model, index, name, column);
        if (!below.isEmpty())
            return below;
    }
    return {};
}

class ReceiveRefreshTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        DovecotFixture::SetUp();
        // Without a ready server, set-up stops before the user and the mails are added, and
        // m_server is not touched.
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        for (int n = 1; n <= kMails; ++n)
            m_server->AddMail("u1", Mail(n));
        StartServer();
    }

    // The window goes first, while the server and the data folder under dir still exist.
    void TearDown() override { main.reset(); }

    void Start() {
        common::CMailAccount& account = folder.Account(0, "home");
        account.popServer = "127.0.0.1";
        account.popAccount = "u1";
        account.popPassword = "pw1";
        account.popPort = m_server->plainPort();
        // A plain assignment, so this bit is the only option the account has.
        account.options = common::kAccountReceives;
        // The settings go to disk before the window starts, because the start reads the account
        // from the data folder.
        folder.WriteSettings();
        testsupport::StartMainWindow(main, dir / "data", prompts);
    }

    bool Receive() {
        main->OnCommand(mainwnd::kBtnReceive);
        // The command only starts the receive. The wait ends when receiveBusy is back to zero, and
        // the result is false when WaitFor gives up first.
        return WaitFor([&] { return main->run().flags.receiveBusy == 0; });
    }

    // The right part of the status bar is a QLabel, and its text holds the counts.
    QString StatusCount() { return static_cast<QLabel*>(main->Control(mainwnd::kStatusRight))->text(); }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(ReceiveRefreshTest, TheTreeTheListAndTheStatusFollowAtOnce) {
    Start();
    const store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    // The start shows the first account's folder.
    ASSERT_EQ(main->GetCurrentListId(), inbox->listId);
    EXPECT_EQ(StatusCount(), "受信メールがありません");
    const QAbstractItemModel& tree = *main->folderTree()->model();
    // Column 1 of the account's tree row shows the folder's count as text, here "0" before any
    // receive.
    EXPECT_EQ(TreeCell(tree, {}, "home", 1), "0");

    ASSERT_TRUE(Receive());
    // Nothing is clicked or waited for between the receive and these reads, so each view must
    // already have refreshed itself. The status line is printed when the row count is wrong.
    ASSERT_EQ(inbox->rows.Count(), kMails) << main->statusLine();
    EXPECT_EQ(TreeCell(tree, {}, "home", 1), QString::number(kMails));
    EXPECT_EQ(main->ListControl(inbox->listId)->model()->rowCount(), kMails);
    EXPECT_NE(StatusCount(), "受信メールがありません");
    EXPECT_TRUE(StatusCount().contains(QString::number(kMails))) << StatusCount().toStdString();
}

} // namespace
