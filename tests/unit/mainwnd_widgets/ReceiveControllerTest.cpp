// The receive command of the main window against a private dovecot: the run works on its own
// thread, the rows of the new mails reach the receive folder's list on the window's thread, the
// status line reports, and a second run finds nothing new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QAbstractButton>
#include <QEvent>

#include "app/MainWindowMaker.h"
#include "common/AppSettings.h"
#include "common/OptionBits.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/Codepage.h"
#include "platform/SoundPlayer.h"
#include "store/FolderTreeRows.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/QtApp.h"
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

// Each test gets a server with user u1 holding two mails and a data folder whose account 0
// receives from it on the plain port. SetUp returns early, writing no settings, when the fixture
// reports the server not ready.
class ReceiveControllerTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        m_server->AddMail("u1", "From: a@example.jp\r\nSubject: first\r\n\r\none\r\n");
        m_server->AddMail("u1", "From: b@example.jp\r\nSubject: second\r\n\r\ntwo\r\n");
        // StartServer runs after the user and mails are added; a fatal failure there ends SetUp
        // before any settings are written.
        ASSERT_NO_FATAL_FAILURE(StartServer());
        writeSettings();
    }

    // The account's settings and the option word `optionsWord`, checking every 5 minutes.
    void writeSettings(uint32_t optionsWord = common::kDefaultOptionsWord) {
        testsupport::DataFolderBuilder folder(m_dir / "data");
        common::CMailAccount& account = folder.Account(0, "main");
        account.popServer = "127.0.0.1";
        account.popAccount = "u1";
        account.popPassword = "pw1";
        account.options = common::kAccountReceives;
        account.popPort = m_server->plainPort();
        // Tests that pass their own word replace the default options entirely; `options` below
        // adds bits on top of the default.
        folder.settings.optionsWord = optionsWord;
        folder.settings.checkIntervalMinutes = 5;
        folder.WriteSettings();
    }
    // The option word with `bits` added to the defaults.
    static uint32_t options(uint32_t bits) { return common::kDefaultOptionsWord | bits; }

    // Every call makes a new window over the same data folder, so a later window sees what an
    // earlier one stored.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.dataFolder = m_dir / "data";
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    // Runs the receive command and waits for the run to end.
    static bool receive(CMain& main) {
        // WaitFor returns false if receiveBusy has not gone back to 0 in time, and the callers
        // assert on that.
        main.areas().receiving.OnReceive();
        return WaitFor([&] { return main.run().flags.receiveBusy == 0; });
    }

    testsupport::TempDir m_dir;
};

// The PATH of the process for one case: the folder of a fake sound player, or a folder without one.
class PathTo {
public:
    // An unset PATH is saved as an empty string; the destructor restores the saved value, so PATH
    // is changed only for the scope of one receive.
    explicit PathTo(const fs::path& folder) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~PathTo() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

} // namespace

TEST_F(ReceiveControllerTest, NewMailPlaysItsSoundThroughTheDesktopsPlayer) {
    const fs::path bin = m_dir / "bin";
    const fs::path record = m_dir / "played.txt";
    // The fake paplay writes each of its arguments on its own line into played.txt; owner_all
    // makes the script executable.
    WriteFile(bin / "paplay", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n");
    fs::permissions(bin / "paplay", fs::perms::owner_all);
    auto main = start();
    // The sound is set on the running settings after start, so only this window's run uses it.
    main->run().settings.newMailSound = (m_dir / "ding.oga").string();
    {
        PathTo path(bin);
        ASSERT_TRUE(receive(*main));
    }
    // The player can finish after the receive has ended, so the test waits for the record file
    // before reading it.
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(record).empty(); }));
    EXPECT_EQ(ReadFile(record), (m_dir / "ding.oga").string() + "\n");
    EXPECT_EQ(main->statusLine().find(platform::kNoSoundPlayerNote), std::string::npos) << main->statusLine();
}

TEST_F(ReceiveControllerTest, WithoutASoundPlayerTheStatusLineSaysSoAfterTheResult) {
    auto main = start();
    {
        // The folder does not exist, so no player can be found on PATH.
        PathTo path(m_dir / "nothing");
        ASSERT_TRUE(receive(*main));
    }
    const std::string& line = main->statusLine();
    const size_t result = line.find("2 件の新規メールを受信しました");
    ASSERT_NE(result, std::string::npos) << line;
    // The search starts at the result's position, so the note must come after the result text.
    EXPECT_NE(line.find(platform::kNoSoundPlayerNote, result), std::string::npos) << line;
}

TEST_F(ReceiveControllerTest, TheReceiveCommandStoresTheNewMailsAndListsThem) {
    auto main = start();
    ASSERT_TRUE(receive(*main));
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->rows.Count(), 2);
    EXPECT_NE(main->statusLine().find("2 件の新規メールを受信しました"), std::string::npos)
        << main->statusLine();
    EXPECT_EQ(main->areas().receiving.receiveButtonCaption(), "受信&R");
    // While a receive runs its button offers to stop it, and says so to a screen reader.
    auto* button = qobject_cast<QAbstractButton*>(main->Control(mainwnd::kBtnReceive));
    ASSERT_NE(button, nullptr);
    // SetReceivingLook is called directly, without a run, to check both captions of the button.
    main->areas().receiving.SetReceivingLook(true);
    EXPECT_EQ(button->text(), QString::fromUtf8("中止(&R)"));
    EXPECT_TRUE(button->accessibleName().startsWith(QString::fromUtf8("中止")))
        << button->accessibleName().toStdString();
    main->areas().receiving.SetReceivingLook(false);
    EXPECT_EQ(button->text(), QString::fromUtf8("受信&R"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(inbox->folderPath))
        files += entry.path().extension() == ".eml";
    EXPECT_EQ(files, 2);

    ASSERT_TRUE(receive(*main));
    EXPECT_EQ(inbox->rows.Count(), 2) << "a second run fetches nothing";
    // The second run leaves the same two rows, and the status line holds only the no-new-mail
    // message.
    EXPECT_EQ(main->statusLine(), "新しく到着したメールはありません");
}

namespace {

// Calls `step` each time the watched widget is hidden.
class ReceiveProgressHideWatch : public QObject {
public:
    explicit ReceiveProgressHideWatch(std::function<void()> step) : m_step(std::move(step)) {}
    // Returns false so the hide event still reaches the bar.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::HideToParent)
            m_step();
        return false;
    }

private:
    std::function<void()> m_step;
};

} // namespace

// The progress bar goes at the run's last step, which the run waits on: a receive asked for right
// then finds the last run not ended yet. It is claimed at once and starts from that run's end;
// the window never waits for the run, which waits for the window in turn.
TEST_F(ReceiveControllerTest, AReceiveAskedAsTheLastRunEndsStartsFromItsEnd) {
    auto main = start();
    QWidget* bar = main->Control(mainwnd::kProgressBar);
    ASSERT_NE(bar, nullptr);
    int asked = 0;
    int claimed = 0;
    // The guard asks only once, and only when receiveBusy is already 0 as the bar hides; hides
    // seen while a run is still busy are skipped.
    ReceiveProgressHideWatch watch([&] {
        if (asked > 0 || main->run().flags.receiveBusy != 0)
            return;
        ++asked;
        main->areas().receiving.OnReceive();
        // 1 here shows the second receive was claimed at once instead of being refused or
        // deferred.
        claimed = main->run().flags.receiveBusy;
    });
    bar->installEventFilter(&watch);
    main->areas().receiving.OnReceive();
    ASSERT_TRUE(WaitFor([&] {
        // The second run finds nothing new, because the first run already fetched both mails.
        return asked == 1 && main->run().flags.receiveBusy == 0 &&
               main->statusLine() == "新しく到着したメールはありません";
    })) << main->statusLine();
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(main->run().lists.folders().FindReceiveFolderByAccount(0)->rows.Count(), 2);
    EXPECT_EQ(main->areas().receiving.receiveButtonCaption(), "受信&R");
    // The filter is removed so the bar keeps no pointer to `watch` after the test.
    bar->removeEventFilter(&watch);
}

TEST_F(ReceiveControllerTest, ANewStartFindsTheMailsItReceivedBefore) {
    {
        auto main = start();
        ASSERT_TRUE(receive(*main));
        // OnCancel closes the first window inside the scope, before a new window is started over
        // the same data.
        main->OnCancel();
    }
    auto main = start();
    ASSERT_TRUE(receive(*main));
    EXPECT_EQ(main->run().lists.folders().FindReceiveFolderByAccount(0)->rows.Count(), 2);
    EXPECT_EQ(main->statusLine(), "新しく到着したメールはありません");
}

TEST_F(ReceiveControllerTest, CheckingAtStartReceivesOnceEvenWithoutPeriodicChecks) {
    writeSettings(options(common::kOptionReceiveAtStart));
    auto main = start();
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    ASSERT_TRUE(WaitFor([&] { return inbox->rows.Count() == 2 && main->run().flags.receiveBusy == 0; }));
    // With only receive-at-start set, the single start check leaves the timer stopped.
    EXPECT_FALSE(main->areas().receiving.receiveTimer().isActive()) << "no periodic check follows";
}

TEST_F(ReceiveControllerTest, ThePeriodicCheckOnlyWaitsForItsNextTurnWhileSomethingIsBusy) {
    writeSettings(options(common::kOptionReceiveAtStart | common::kOptionReceivePeriodically));
    auto main = start();
    // sendBusy is raised right after start, so the start check finds the window busy. It only arms
    // the next period, 5 minutes times 60000 ms, and fetches nothing.
    main->run().flags.sendBusy = 1;
    ASSERT_TRUE(WaitFor([&] { return main->areas().receiving.receiveTimer().interval() == 5 * 60000; }));
    EXPECT_TRUE(main->areas().receiving.receiveTimer().isActive());
    EXPECT_EQ(main->run().lists.folders().FindReceiveFolderByAccount(0)->rows.Count(), 0);
    EXPECT_EQ(main->run().flags.receiveBusy, 0);
}

TEST_F(ReceiveControllerTest, TheTimerReceivesAtStartAndThenWaitsForTheNextPeriod) {
    writeSettings(options(common::kOptionReceiveAtStart | common::kOptionReceivePeriodically));
    auto main = start();
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_TRUE(WaitFor([&] { return inbox->rows.Count() == 2 && main->run().flags.receiveBusy == 0; }));
    ASSERT_TRUE(WaitFor([&] { return main->areas().receiving.receiveTimer().isActive(); }));
    // The interval comes from checkIntervalMinutes 5 written in the settings.
    EXPECT_EQ(main->areas().receiving.receiveTimer().interval(), 5 * 60000)
        << "the run's end arms the next period";
}

TEST_F(ReceiveControllerTest, ADoubleClickOnAnAccountsReceiveFolderReceivesThatAccount) {
    auto main = start();
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(main->folderTree(), nullptr);
    const store::TreeItemStore& tree = main->folderTree()->tree();
    // The trash row is no account's folder: nothing starts.
    main->areas().tree.OnFolderTreeDblClk(store::FindTreeRow(tree, store::kTrashListId));
    // processEvents lets any queued start run before the test checks that nothing began.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->run().flags.receiveBusy, 0);
    EXPECT_EQ(inbox->rows.Count(), 0);

    // Double-clicking the account's receive folder starts a receive for that account and fills its
    // list with both mails.
    main->areas().tree.OnFolderTreeDblClk(store::FindTreeRow(tree, inbox->listId));
    ASSERT_TRUE(WaitFor([&] { return inbox->rows.Count() == 2 && main->run().flags.receiveBusy == 0; }));
    EXPECT_EQ(inbox->rows.Count(), 2);
}
