// Broadcast mail in the real program, on a private X display and through the accessibility bus,
// over a data folder as a new user has it: the preset account a first start offers, left
// unfinished, and below it the user's own account, which sends through the private submission
// service. The broadcast page opens from the folder tree, a CSV roster of three members is picked
// and copied into the send box, the preview greets a member by name through the sample body the
// program writes at its start, and 送信 empties the box into the sink through the user's account,
// one personal mail per member. A new mail written in the compose window then goes out the same
// way, and the tree's sent-items count follows it at once. The walk itself is broadcast_walk.py
// beside this file; this test makes the server, the data folder and the display and judges the
// driver's exit code.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "common/AtomicFile.h"
#include "common/PresetAccount.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/Submission.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWalkTimeoutMs = 15 * 60 * 1000;
const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "broadcast_walk.py";

} // namespace

TEST(BroadcastWalkTest, TheSampleBroadcastAndANewMailGoOnlyThroughTheUsersAccountAndCountAtOnce) {
    std::string missing = testsupport::MissingAccessibilityBusPrograms({"/usr/bin/xdotool"});
    if (!testsupport::Submission::Available())
        missing += " dovecot with submission and aiosmtpd (and a run as root)";
    VELM_SKIP_WHEN_MISSING(missing);
    testsupport::TestCa ca;
    ASSERT_TRUE(ca.ok());
    testsupport::Submission server(ca.serverCert(), ca.serverKey());
    server.AddUser("u1", "pw1");
    ASSERT_TRUE(server.Start("plain login")) << server.DovecotLog();

    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    testsupport::DataFolderBuilder folder(data);
    // The preset row comes first, as the first start put it there before the user added their own.
    ASSERT_TRUE(common::AddPresetAccount(folder.settings.accounts));
    common::CMailAccount& account = folder.Account(1, "home");
    account.senderName = "山田 太郎";
    account.senderAddress = "taro@example.jp";
    account.popServer = "127.0.0.1";
    account.popPort = server.pop3Port();
    account.popAccount = "u1";
    account.popPassword = "pw1";
    account.smtpServer = "127.0.0.1";
    account.smtpPort = server.plainPort();
    account.options = common::kAccountReceives | common::kAccountAuthBeforeSend;
    account.authKind = 0x1; // SMTP AUTH
    account.authAccount = "u1";
    account.smtpPassword = "pw1";
    folder.settings.broadcastIntervalSeconds = 0;
    folder.WriteSettings();
    // Only the roster: the body is the sample the program writes into "Doho/Text" as it starts.
    fs::create_directories(data / "Doho");
    ASSERT_TRUE(common::WriteFileAtomically(
        data / "Doho/会員.csv",
        platform::Utf8ToCp932("一郎,one@example.jp\r\n二郎,two@example.jp\r\n三郎,three@example.jp\r\n")));

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const testsupport::ProcessRun walk =
        testsupport::RunProcess({"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", kDriver.string(),
                                 "--program", VELM_PROGRAM, "--data", data.string(), "--logs",
                                 (dir / "logs").string(), "--sink", (server.root() / "sink").string()},
                                {.env = {{"DISPLAY", display.display()}}, .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    EXPECT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";
}
