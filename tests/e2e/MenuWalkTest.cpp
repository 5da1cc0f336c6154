// The menus, the folder commands, export and import and the keys of the real program, on a private
// X display and through the accessibility bus: the menu bar's popups, the folder tree's right
// clicks, the folder commands worked through their dialogs, mails exported, imported and pasted,
// and the window's keys. The walk itself is menu_walk.py beside this file; this test makes the
// POP3 server, the data folder and the display and judges the driver's exit code.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "common/SecretBox.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/Submission.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

constexpr int kWalkTimeoutMs = 15 * 60 * 1000;
const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "menu_walk.py";
constexpr int kHomeMails = 10;
constexpr int kServerMails = 3;

std::string Mail(const std::string& from, const std::string& subject, const std::string& body,
                 const std::string& id) {
    return "From: " + from + "\r\nTo: home@example.jp\r\nSubject: " + subject + "\r\nMessage-ID: <" + id +
           "@example.jp>\r\nDate: Mon, 14 Dec 2026 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           body + "\r\n";
}

} // namespace

TEST(MenuWalkTest, MenusFolderCommandsExportImportAndKeysThroughTheBus) {
    std::string missing =
        testsupport::MissingAccessibilityBusPrograms({"/usr/bin/xdotool", "/usr/bin/mpack"});
    if (!testsupport::Submission::Available())
        missing += " dovecot with POP3 (and a run as root)";
    VELM_SKIP_WHEN_MISSING(missing);
    testsupport::TestCa ca;
    ASSERT_TRUE(ca.ok());
    testsupport::Submission server(ca.serverCert(), ca.serverKey());
    server.AddUser("home", "pw-home");
    for (int n = 1; n <= kServerMails; ++n)
        server.AddMail("home", Mail("Server <server@example.jp>", "Server " + std::to_string(n), "届いた本文",
                                    "server" + std::to_string(n)));
    ASSERT_TRUE(server.Start("plain login")) << server.DovecotLog();

    // Accounts "home" (receiving from the server, with a sub-folder) and "work"; the user folder
    // "Archive" with a nested folder whose mail has a row in the trash; an empty user folder
    // "Keep" with a forwarding address (not forwarding yet); rows in the trash and the junk folder; a
    // directory outside the data folder to register.
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    const fs::path recv = data / "Mail/Recv";
    testsupport::DataFolderBuilder folder(data);
    folder.settings.runCount = 1; // no preset account
    common::CMailAccount& home = folder.Account(0, "home");
    home.senderAddress = "home@example.jp";
    home.options = common::kAccountReceives;
    home.popServer = "127.0.0.1";
    home.popPort = server.pop3Port();
    home.popAccount = "home";
    home.popPassword = "pw-home";
    folder.Account(1, "work").senderAddress = "work@example.jp";
    folder.WriteSettings();
    // The last two of home's mails are stored sealed, as the option to scramble mail files keeps them.
    const common::SecretBox secrets(data);
    for (int n = 0; n < kHomeMails; ++n) {
        const std::string number = std::to_string(100 + n);
        const std::string text = Mail("Sender " + number + " <s" + number + "@example.jp>",
                                      "Report " + number, "本文 " + number + " です。", "home" + number);
        const bool sealed = n >= kHomeMails - 2;
        WriteFile(recv / "home" / ("m" + number + (sealed ? "_00100000.eml" : "_00000000.eml")),
                  sealed ? secrets.ScrambleText(text) : text);
    }
    fs::create_directories(recv / "home/sub");
    fs::create_directories(recv / "work");
    WriteFile(recv / "Archive/Old/m300_00000000.eml", Mail("old@example.jp", "Old", "old", "old300"));
    WriteFile(data / "Mail/Dust/Archive/Old/t400_00000000.eml",
              Mail("gone@example.jp", "Gone", "deleted", "gone400"));
    store::FolderSettings keep;
    keep.forwarding.forwardTo = "far@example.org";
    folder.WriteFolderSettings(recv / "Keep", keep);
    WriteFile(data / "Mail/Spam/home/j500_00000000.eml", Mail("junk@example.jp", "Junk", "junk", "junk500"));
    fs::create_directories(dir / "outside/Box");

    // A second data folder at the limit of 50 folders: the account "home" with one mail and 49
    // user folders.
    testsupport::DataFolderBuilder full(dir / "full");
    full.settings.runCount = 1;
    full.Account(0, "home").senderAddress = "home@example.jp";
    full.WriteSettings();
    WriteFile(dir / "full/Mail/Recv/home/m100_00000000.eml", Mail("a@example.jp", "Only", "only", "only100"));
    for (int n = 1; n < 50; ++n)
        fs::create_directories(dir / "full/Mail/Recv" / ((n < 10 ? "F0" : "F") + std::to_string(n)));

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const testsupport::ProcessRun walk = testsupport::RunProcess(
        {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", kDriver.string(), "--program", VELM_PROGRAM,
         "--data", data.string(), "--logs", (dir / "logs").string(), "--work", dir.path().string(), "--full",
         (dir / "full").string()},
        {.env = {{"DISPLAY", display.display()}}, .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    EXPECT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";
}
