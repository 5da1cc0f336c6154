// The tray on a real X display: the program's window in a process of this test, on a private Xvfb,
// first without a tray host (hiding minimises), then with one (trayer): hiding docks the icon, a
// receive from a private dovecot while hidden sets the tip to the count of new mails, and a real
// left click on the docked icon brings the window back.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QSystemTrayIcon>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/WindowControllers.h"
#include "common/AccountRecords.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/DovecotFixture.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;

constexpr const char* kTrayHost = "/usr/bin/trayer";
constexpr const char* kPointer = "/usr/bin/xdotool";

// The display of this program's application, made before it and kept for the whole process.
testsupport::XvfbDisplay& Display() {
    return testsupport::ApplicationDisplay();
}

class TrayHostTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        for (const char* tool : {testsupport::XvfbDisplay::kProgram, kTrayHost, kPointer}) {
            if (!fs::exists(tool)) {
                ASSERT_FALSE(testsupport::RunByCi()) << "missing " << tool;
                GTEST_SKIP() << "missing " << tool;
            }
        }
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        ASSERT_TRUE(Display().ok()) << Display().Log();
        ::setenv("DISPLAY", Display().display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The icon goes to the X tray host, not to a notifier service a session bus may offer.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        testsupport::EnsureQtApp();
        m_server->AddUser("u1", "pw1");
        for (int n = 1; n <= 2; ++n)
            m_server->AddMail("u1", "From: a@example.org\r\nTo: u1@example.jp\r\nSubject: tray " +
                                        std::to_string(n) + "\r\nMessage-ID: <tray" + std::to_string(n) +
                                        "@example.org>\r\n\r\nbody\r\n");
        StartServer();
    }

    void TearDown() override { main.reset(); }

    void Start() {
        testsupport::DataFolderBuilder folder(dir / "data");
        common::CMailAccount& account = folder.Account(0, "home");
        account.popServer = "127.0.0.1";
        account.popAccount = "u1";
        account.popPassword = "pw1";
        account.popPort = m_server->plainPort();
        account.options = common::kAccountReceives;
        folder.WriteSettings();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        main->widget().resize(800, 500);
        main->widget().show();
        ASSERT_TRUE(WaitFor([&] { return main->widget().isVisible(); }));
    }

    QSystemTrayIcon* Icon() const { return main->widget().findChild<QSystemTrayIcon*>(); }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(TrayHostTest, WithoutAHostTheWindowMinimisesWithOneItDocksCountsAndComesBackOnAClick) {
    if (!ServerReady())
        return;
    Start();
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    main->OnCommand(mainwnd::kCmdMinimizeToTray);
    EXPECT_TRUE(WaitFor([&] { return main->widget().isMinimized(); }));
    EXPECT_EQ(main->run().flags.inTray, 0);
    main->widget().showNormal();

    testsupport::Process host({kTrayHost, "--edge", "top", "--align", "left", "--widthtype", "pixel",
                               "--width", "200", "--height", "32"},
                              {.env = {{"DISPLAY", Display().display()}}, .output = dir / "trayer.log"});
    ASSERT_TRUE(WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
        << testsupport::ReadFile(dir / "trayer.log");

    main->OnCommand(mainwnd::kCmdMinimizeToTray);
    EXPECT_EQ(main->run().flags.inTray, 1);
    EXPECT_FALSE(main->widget().isVisible());
    ASSERT_NE(Icon(), nullptr);
    EXPECT_TRUE(Icon()->isVisible());
    EXPECT_EQ(Icon()->toolTip(), "Velmarquist");
    // Docked: the host gave the icon its place on the screen.
    ASSERT_TRUE(WaitFor([&] { return Icon()->geometry().isValid() && Icon()->geometry().width() > 0; }));

    main->OnCommand(mainwnd::kCmdTrayReceive);
    ASSERT_TRUE(WaitFor([&] {
        return Icon()->toolTip() == "2 件の新着ﾒｰﾙがあります" && main->run().flags.receiveBusy == 0;
    })) << Icon()->toolTip().toStdString();
    EXPECT_FALSE(main->widget().isVisible());

    const QPoint centre = Icon()->geometry().center();
    testsupport::ProcessRun click =
        testsupport::RunProcess({kPointer, "mousemove", "--sync", std::to_string(centre.x()),
                                 std::to_string(centre.y()), "click", "1"},
                                {.env = {{"DISPLAY", Display().display()}}});
    ASSERT_EQ(click.exitCode, 0) << click.err;
    EXPECT_TRUE(WaitFor([&] { return main->widget().isVisible(); }));
    EXPECT_EQ(main->run().flags.inTray, 0);
    EXPECT_FALSE(Icon()->isVisible());
}

} // namespace
