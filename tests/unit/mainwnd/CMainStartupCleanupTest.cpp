// The start-up clean-up in the main window against a private dovecot: a trash mail older than
// "AutDelDust" goes from the trash and from its server, a newer one stays.

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include <utime.h>

#include <ctime>

#include "common/AccountRecords.h"
#include "mainwnd/CMain.h"
#include "mainwnd/logic/ControlIds.h"
#include "platform/Codepage.h"
#include "store/widgets/CColorList.h"
#include "support/Dovecot.h"
#include "support/RecordingPrompts.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

using namespace mainwnd;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

// Runs the whole path against a real server. It receives three mails, deletes two into the trash,
// ages one trash file, runs the clean-up, then waits for the trash and the server each to lose
// exactly one mail.
TEST(CMainStartupCleanupTest, OldTrashMailGoesFromTheTrashAndItsServer) {
    testsupport::EnsureQtApp();
    // Skips instead of failing where the server cannot be run.
    if (!testsupport::Dovecot::Available())
        GTEST_SKIP() << "dovecot is not installed, or this is no run as root";
    testsupport::TestCa ca;
    ASSERT_TRUE(ca.ok());
    testsupport::Dovecot server(ca.serverCert(), ca.serverKey());
    server.AddUser("u1", "pw1");
    for (const char* subject : {"first", "second", "third"})
        server.AddMail("u1", std::string("From: a@example.jp\r\nSubject: ") + subject + "\r\n\r\nbody\r\n");
    ASSERT_TRUE(server.Start()) << ReadFile(server.root() / "dovecot.log");

    testsupport::TempDir dir;
    // The ini file is written in code page 932. The account's flags include
    // kAccountDeleteWithTrash, and it points at the server's plain port.
    WriteFile(
        dir / "data/IniFile.txt",
        platform::Utf8ToCp932("Ver=1.30E\r\nSrvIdent00=main\r\nSvrPopName00=127.0.0.1\r\nSvrPopAcc00=u1\r\n"
                              "SvrPopPass00=pw1\r\nSrvFlag00=" +
                              std::to_string(0x1 | common::kAccountDeleteWithTrash) +
                              "\r\nSvrPopPort00=" + std::to_string(server.plainPort()) + "\r\n"));
    testsupport::RecordingPrompts prompts;
    StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = dir / "data";
    CMain main(options);
    main.OnInitDialog();
    // These answers are set after OnInitDialog, so they cover the receive, delete and clean-up
    // that follow: every question gets yes and the shift query gets no.
    prompts.answerQuestion = [](const std::string&) { return true; };
    prompts.answerShift = [] { return false; };
    store::ListPane* inbox = main.lists().folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    main.OnReceive();
    // Receiving finishes in the background, so receiveBusy is polled for up to 20000 ms before the
    // rows are counted.
    ASSERT_TRUE(WaitFor([&] { return main.flags().receiveBusy == 0; }, 20000));
    ASSERT_EQ(inbox->rows.Count(), 3);

    // The list is shown first so that its control exists. Rows 0 and 1 are then selected through
    // the Qt selection model, so delete takes two of the three mails.
    main.view().currentFolderListId = inbox->listId;
    main.SwitchToList(kViewMailFolder, true, false);
    store::CColorList* control = main.ListControl(inbox->listId);
    control->selectionModel()->clearSelection();
    for (int row : {0, 1})
        control->selectionModel()->select(control->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    main.OnCommand(kBtnDelete);
    store::ListPane* trash = main.FindList(store::kTrashListId);
    ASSERT_EQ(trash->rows.Count(), 2);

    // One trash mail was last written 8 days ago: it counts from then.
    const std::string oldPath = main.GetRowFilePath(store::kTrashListId, 0);
    // 8 * 86400 seconds is eight days, one day past the seven-day limit set below. The other trash
    // file keeps its fresh time.
    const std::time_t eightDaysAgo = std::time(nullptr) - 8 * 86400;
    utimbuf times{eightDaysAgo, eightDaysAgo};
    ASSERT_EQ(::utime(oldPath.c_str(), &times), 0);

    main.settings().autoDeleteTrashDays = 7;
    // The clean-up also ends asynchronously. The server started with 3 mails and loses only the
    // aged one, so the wait is for 1 trash row and 2 server mails.
    main.AutoDeleteTrashAndJunk();
    ASSERT_TRUE(WaitFor([&] { return trash->rows.Count() == 1 && server.CountMails("u1") == 2; }, 20000))
        << trash->rows.Count() << " " << server.CountMails("u1");
    // Row 0 now holds the newer file, the aged file is gone from disk, and the deletion queue is
    // expected to be drained.
    EXPECT_NE(main.GetRowFilePath(store::kTrashListId, 0), oldPath);
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_TRUE(main.deletionQueue().Empty());
    main.OnCancel();
}

} // namespace
