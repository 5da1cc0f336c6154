// A new user's walk through the real program, on a private X display and only through the
// accessibility bus, as a screen reader user or an assistive tool drives it: set up an account
// against a private dovecot from an empty data folder, receive, reply, send a mail with a text
// file attached, quit and start again, while a second copy runs on another data folder. The walk
// itself is walk.py beside this file (Python with pyatspi); this test sets up the servers and the
// display and judges the driver's exit code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/Submission.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUser[] = "hanako";
constexpr char kPassword[] = "walk-secret-7";
constexpr int kServerMails = 20;
// The mails whose texts must come through every step unchanged.
constexpr int kEmojiMail = 7;
constexpr int kAccentMail = 13;
// The driver's waits are bounded one by one; this bounds the whole walk.
constexpr int kWalkTimeoutMs = 25 * 60 * 1000;

const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "walk.py";

// Mail `number` as the POP3 server hands it out: one has an emoji in its subject ("漢字請求書 📄"),
// one comes from "Müller"; both encoded as mail programs send them.
std::string ServerMail(int number) {
    const std::string n = std::to_string(number);
    const std::string two = (number < 10 ? "0" : "") + n;
    const std::string from = number == kAccentMail ? "=?utf-8?q?M=C3=BCller?= <mueller@example.de>"
                                                   : "Sender " + n + " <sender" + n + "@example.jp>";
    const std::string subject =
        number == kEmojiMail ? "=?utf-8?b?5ryi5a2X6KuL5rGC5pu4IPCfk4Q=?=" : "Report " + two;
    return "From: " + from + "\r\nTo: " + kUser + "@example.jp\r\nSubject: " + subject +
           "\r\nMessage-ID: <walk" + n + "@example.jp>\r\nDate: Mon, 14 Dec 2026 10:" + two +
           ":00 +0900\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\nこんにちは。本文 " +
           n + " です。\r\n";
}

// What the walk needs besides the servers; empty when everything is there.
std::string MissingPrograms() {
    std::string missing = testsupport::MissingAccessibilityBusPrograms();
    if (!testsupport::Submission::Available())
        missing += " dovecot with POP3 and submission and aiosmtpd (and a run as root)";
    return missing;
}

} // namespace

TEST(AccessibilityWalkTest, ANewUserSetsUpReceivesRepliesSendsAnAttachmentAndStartsAgain) {
    VELM_SKIP_WHEN_MISSING(MissingPrograms());
    testsupport::TestCa ca;
    ASSERT_TRUE(ca.ok());
    testsupport::Submission server(ca.serverCert(), ca.serverKey());
    server.AddUser(kUser, kPassword);
    for (int number = 1; number <= kServerMails; ++number)
        server.AddMail(kUser, ServerMail(number));
    ASSERT_TRUE(server.Start("plain login")) << server.DovecotLog();

    testsupport::TempDir dir;
    const fs::path attachment = dir / "メモ.txt";
    testsupport::WriteFile(attachment, "添付のメモです。\nGrüße aus Tōkyō ✓\n");
    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();

    std::vector<std::string> command = {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3",
                                        kDriver.string()};
    const std::vector<std::pair<std::string, std::string>> options = {
        {"program", VELM_PROGRAM},
        {"data-a", (dir / "dataA").string()},
        {"data-b", (dir / "dataB").string()},
        {"pop3-port", std::to_string(server.pop3Port())},
        {"smtp-port", std::to_string(server.plainPort())},
        {"user", kUser},
        {"password", kPassword},
        {"attachment", attachment.string()},
        {"sink", (server.root() / "sink").string()},
        {"logs", (dir / "logs").string()}};
    for (const auto& [name, value] : options) {
        command.push_back("--" + name);
        command.push_back(value);
    }
    const testsupport::ProcessRun walk = testsupport::RunProcess(
        command, {.env = {{"DISPLAY", display.display()}}, .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    EXPECT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";
    EXPECT_EQ((walk.out + walk.err).find(kPassword), std::string::npos) << "no password in the output";
}
