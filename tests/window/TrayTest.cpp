// The window in the tray: hiding to it (or minimising without a tray host), the tip during and
// after a receive from a private dovecot, the left click that restores, a close that hides when
// the settings say so, the tray menu's exit and a second copy's hand-off. The tray is a recording
// stand-in; the window is the whole program's.

#include <gtest/gtest.h>

#include <QMainWindow>

#include <memory>
#include <string>

#include "app/WindowControllers.h"
#include "common/AccountRecords.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/TrayIcon.h"
#include "mainwnd/MainCommandIds.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace {

using frame::TrayLook;
using testsupport::WaitFor;

// Keeps what the window last asked of the tray so each test can check it. `available` sets what
// IsAvailable answers, so a test can run as if there were no tray host. The callbacks the tests
// call (onExit, onReceive, onLeftClick) are not declared here, so they come from frame::TrayIcon.
struct RecordingTray : frame::TrayIcon {
    bool available = true;
    bool shown = false;
    // Only Show changes look and tip. Remove clears just `shown`, so after a restore both still
    // hold the last values shown.
    TrayLook look = TrayLook::kProgram;
    std::string tip;

    bool IsAvailable() const override { return available; }
    void Show(TrayLook shownLook, const std::string& shownTip) override {
        shown = true;
        look = shownLook;
        tip = shownTip;
    }
    void Remove() override { shown = false; }
};

// A window of the whole program on a fresh data folder, with the recording tray.
struct TrayWindow {
    // The extra option bits are written into the settings file before Open, so the window reads
    // them when it starts. For example, kOptionCloseToTray is set this way for the close test.
    explicit TrayWindow(bool trayHost, uint32_t extraOptions = 0) {
        testsupport::EnsureQtApp();
        folder.settings.optionsWord |= extraOptions;
        folder.WriteSettings();
        Open(trayHost);
    }

    // Can run again after main.reset() and a rewrite of the settings, as the receive test does.
    // Each call builds a new window, gets a new tray from the factory and repoints `tray` at it.
    void Open(bool trayHost) {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        // The window calls this factory and owns the tray it returns. Capturing `this` lets the
        // test keep a raw pointer to that tray, usable only while `main` lives.
        options.trayIcon = [this, trayHost](QWidget*) {
            auto made = std::make_unique<RecordingTray>();
            made->available = trayHost;
            tray = made.get();
            return made;
        };
        main = frame::MakeMainWindow(options);
        // Kept in a field instead of asserted, because ASSERT_* cannot be used in a constructor;
        // each test asserts `started` first.
        started = testsupport::StartRun(*main);
        // Sized and shown so that isVisible and isMinimized report real changes after the
        // commands.
        main->widget().resize(900, 600);
        main->widget().show();
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    RecordingTray* tray = nullptr;
    bool started = false;
};

// With no tray host the hide command falls back to minimising: the tray is never shown and inTray
// stays 0.
TEST(TrayTest, WithoutATrayHostHidingMinimises) {
    TrayWindow window(false);
    ASSERT_TRUE(window.started);
    window.main->OnCommand(mainwnd::kCmdMinimizeToTray);
    EXPECT_TRUE(window.main->widget().isMinimized());
    EXPECT_FALSE(window.tray->shown);
    EXPECT_EQ(window.main->run().flags.inTray, 0);
}

TEST(TrayTest, HidingDuringAReceiveSaysSoAtOnceAndASecondCopyBringsTheWindowBack) {
    TrayWindow window(true);
    ASSERT_TRUE(window.started);
    // A busy receive is set by hand, so hiding shows the receiving look and tip at once without a
    // server. It is cleared again before the hand-off.
    window.main->run().flags.receiveBusy = 1;
    window.main->OnCommand(mainwnd::kCmdMinimizeToTray);
    EXPECT_FALSE(window.main->widget().isVisible());
    EXPECT_EQ(window.main->run().flags.inTray, 1);
    EXPECT_TRUE(window.tray->shown);
    EXPECT_EQ(window.tray->look, TrayLook::kReceiving);
    EXPECT_EQ(window.tray->tip, "受信中です");
    window.main->run().flags.receiveBusy = 0;

    // The text a second copy sends. "show" makes the window visible, removes the tray icon and
    // clears inTray.
    window.main->HandleInstanceMessage("show");
    EXPECT_TRUE(window.main->widget().isVisible());
    EXPECT_FALSE(window.tray->shown);
    EXPECT_EQ(window.main->run().flags.inTray, 0);
}

TEST(TrayTest, ACloseHidesWhenTheSettingsSaySoAndTheTrayMenuEndsTheRun) {
    TrayWindow window(true, common::kOptionCloseToTray);
    ASSERT_TRUE(window.started);
    // close() goes through the window's close handling. With kOptionCloseToTray set, the window
    // hides to the tray and shows the plain tip instead of ending.
    window.main->widget().close();
    EXPECT_FALSE(window.main->widget().isVisible());
    EXPECT_TRUE(window.tray->shown);
    EXPECT_EQ(window.tray->tip, "Velmarquist");
    EXPECT_EQ(window.main->run().flags.closing, 0) << "the run goes on in the tray";

    // The tray menu's exit is a real end: closing becomes 1, the icon is removed and inTray is
    // cleared.
    window.tray->onExit();
    EXPECT_EQ(window.main->run().flags.closing, 1);
    EXPECT_FALSE(window.tray->shown);
    EXPECT_EQ(window.main->run().flags.inTray, 0);
    // The end saved the settings without the bit that made this close a real end.
    EXPECT_EQ(window.main->run().settings.optionsWord2 & common::kOption2ReallyEnd, 0u);
}

// Adds nothing. ServerReady, m_server and StartServer all come from the fixture.
class TrayReceiveTest : public testsupport::DovecotFixture {};

TEST_F(TrayReceiveTest, TheTipCountsTheNewMailAndALeftClickRestores) {
    // Without a usable server the test returns early and checks nothing.
    if (!ServerReady())
        return;
    m_server->AddUser("u1", "pw1");
    // Two mails with distinct subjects and Message-IDs, so the receive counts 2 new mails for the
    // tip.
    for (int n = 1; n <= 2; ++n)
        m_server->AddMail("u1", "From: a@example.org\r\nTo: u1@example.jp\r\nSubject: mail " +
                                    std::to_string(n) + "\r\nMessage-ID: <t" + std::to_string(n) +
                                    "@example.org>\r\n\r\nbody\r\n");
    StartServer();
    // The window is made first only for its data folder. It is then dropped, the account is
    // written into that folder, and the window is opened again so its run starts with the account.
    auto window = std::make_unique<TrayWindow>(true);
    window->main.reset();
    common::CMailAccount& account = window->folder.Account(0, "home");
    account.popServer = "127.0.0.1";
    account.popAccount = "u1";
    account.popPassword = "pw1";
    // The server's unencrypted port, matching an account with only kAccountReceives set.
    account.popPort = m_server->plainPort();
    account.options = common::kAccountReceives;
    window->folder.WriteSettings();
    window->Open(true);
    ASSERT_TRUE(window->started);

    window->main->OnCommand(mainwnd::kCmdMinimizeToTray);
    ASSERT_TRUE(window->tray->shown);
    EXPECT_EQ(window->tray->tip, "Velmarquist");
    // The tray menu's receive; the run ends with the count of what came meanwhile.
    window->tray->onReceive();
    // Waits until the new-mail look is shown and receiveBusy is back to 0. If the wait times out,
    // the tip is printed.
    ASSERT_TRUE(WaitFor([&] {
        return window->tray->look == TrayLook::kNewMail && window->main->run().flags.receiveBusy == 0;
    })) << window->tray->tip;
    // The window's status line is printed on failure, to show how the receive ended.
    EXPECT_EQ(window->tray->tip, "2 件の新着ﾒｰﾙがあります") << window->main->statusLine();
    EXPECT_EQ(window->tray->look, TrayLook::kNewMail);
    EXPECT_FALSE(window->main->widget().isVisible());

    // A left click on the icon restores the window just as the "show" hand-off does.
    window->tray->onLeftClick();
    EXPECT_TRUE(window->main->widget().isVisible());
    EXPECT_FALSE(window->tray->shown);
    EXPECT_EQ(window->main->run().flags.inTray, 0);
}

} // namespace
