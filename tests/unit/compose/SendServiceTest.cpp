// Sending one send item without a window: the status texts of a session, the result of a failed
// one, a cancel, and the output-file mode (no connection; an unwritable file is a failure).

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/Base64.h"
#include "common/CommLog.h"
#include "common/PathUtil.h"
#include "compose/SendService.h"
#include "support/FakeConnection.h"
#include "support/TempDir.h"

namespace {

using testsupport::FakeServer;

// Never prompts: each password question is answered as closed and counted in asked, and typed and
// stored passwords are dropped.
class NoPromptHost : public transport::SendServerHost {
public:
    transport::PasswordAnswer AskPassword(const std::string&) override {
        ++asked;
        return {transport::PasswordAnswer::kClosed, "", false};
    }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
    int asked = 0;
};

// A Bcc recipient, a non-ASCII body and a body line starting with a dot, so one send shows the
// envelope-only Bcc, the non-ASCII fact and dot doubling.
common::SendItemRecord Record() {
    common::SendItemRecord record;
    record.replyKind = 4;
    record.from = "山田 <taro@example.jp>";
    record.to = "hanako@example.jp";
    record.bcc = "hidden@example.jp";
    record.subject = "件名";
    record.body = "本文\r\n.dot\r\n";
    return record;
}

// Points the connection factory at the fake server, so the session's bytes go to the canned
// replies in order.
compose::SendEnvironment Env(const FakeServer& server) {
    compose::SendEnvironment env;
    env.account.identName = "main";
    env.account.smtpServer = "smtp.example.jp";
    env.account.smtpPort = 25;
    env.factory = server.Factory();
    return env;
}

TEST(SendMailItem, ReportsEachStepAndSends) {
    FakeServer server;
    // Replies in session order: greeting, hello, a 250 for the sender and one for each of the two
    // recipients, 354 for the data, the queued reply and the reply to QUIT.
    server.Reply("220 ready\r\n")
        .Reply("250 hello\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("354 go\r\n")
        .Reply("250 queued\r\n")
        .Reply("221 bye\r\n");
    NoPromptHost host;
    std::vector<std::string> texts;
    const compose::SendResult result = compose::SendMailItem(
        Record(), Env(server), host, [&texts](const std::string& t) { texts.push_back(t); }, nullptr);
    EXPECT_TRUE(result.success) << result.errorText;
    EXPECT_EQ(result.errorText, "");
    EXPECT_EQ(result.sent, 1);
    EXPECT_TRUE(result.bodyHasNonAscii);
    // A successful session reports exactly these three status texts, in this order.
    EXPECT_EQ(texts, (std::vector<std::string>{compose::kConnectingText, compose::kSendingText,
                                               compose::kSentText}));
    const std::string written = server.Written();
    EXPECT_NE(written.find("RCPT TO:<hidden@example.jp>"), std::string::npos);
    EXPECT_EQ(written.find("Bcc:"), std::string::npos); // the envelope only
    // The body line ".dot" goes on the wire as "..dot", so it cannot end the data early.
    EXPECT_NE(written.find("\r\n..dot\r\n"), std::string::npos);
}

TEST(SendMailItem, AFailedSessionIsReportedAndNotSent) {
    FakeServer server;
    // The sender is refused after the hello. The error carries the failure prefix and the server's
    // code, the last status text is the sending one, and QUIT is still written.
    server.Reply("220 ready\r\n").Reply("250 hello\r\n").Reply("550 no such sender\r\n").Reply("221 bye\r\n");
    NoPromptHost host;
    std::vector<std::string> texts;
    const compose::SendResult result = compose::SendMailItem(
        Record(), Env(server), host, [&texts](const std::string& t) { texts.push_back(t); }, nullptr);
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.errorText.starts_with(compose::kSendFailedPrefix)) << result.errorText;
    EXPECT_NE(result.errorText.find("550"), std::string::npos);
    EXPECT_EQ(texts.back(), compose::kSendingText);
    EXPECT_NE(server.Written().find("QUIT"), std::string::npos); // the session is still closed

    // No send server at all: the account's own text, before any connection.
    compose::SendEnvironment env = Env(server);
    // With no server name, the account's own error text comes back before any connection; an empty
    // status function and a null cancel are accepted.
    env.account.smtpServer.clear();
    EXPECT_EQ(compose::SendMailItem(Record(), env, host, {}, nullptr).errorText, "送信サーバーが未設定です");
}

TEST(SendMailItem, CancelStopsAStalledSession) {
    FakeServer server;
    // Stall leaves the session waiting for a reply that never comes, so only the cancel can end
    // it.
    server.Stall();
    NoPromptHost host;
    compose::SendCancel cancel;
    std::thread canceller;
    const compose::SendResult result = compose::SendMailItem(
        Record(), Env(server), host,
        [&](const std::string& text) {
            // The window cancels from its own thread while the session waits.
            if (text == compose::kConnectingText)
                canceller = std::thread([&cancel] { cancel.Cancel(); });
        },
        &cancel);
    canceller.join();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorText, compose::kSendCancelledText);
    // A send cancelled before it began opens no connection.
    FakeServer unused;
    // The same SendCancel stays cancelled, so this second send stops before it begins and the
    // unused server sees no open.
    EXPECT_EQ(compose::SendMailItem(Record(), Env(unused), host, {}, &cancel).errorText,
              compose::kSendCancelledText);
    EXPECT_TRUE(unused.Opens().empty());
}

TEST(SendMailItem, OutputFileModeWritesTheMailWithoutAConnection) {
    testsupport::TempDir dir;
    FakeServer server;
    NoPromptHost host;
    common::SendItemRecord record = Record();
    record.exportPath = (dir / "out.eml").string();
    // The old contents are non-empty, so their absence below shows the file was replaced rather
    // than kept.
    testsupport::WriteFile(record.exportPath, "old contents that are longer than nothing");
    std::vector<std::string> texts;
    compose::SendResult result = compose::SendMailItem(
        record, Env(server), host, [&texts](const std::string& t) { texts.push_back(t); }, nullptr);
    EXPECT_TRUE(result.success) << result.errorText;
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(server.Opens().empty());
    const std::string text = common::ReadWholeFile(record.exportPath).value_or("");
    EXPECT_TRUE(text.starts_with("From: ")) << text;
    EXPECT_NE(text.find("\r\n\r\n"), std::string::npos);
    // In output-file mode the dot line stays single, no status text is reported and no connection
    // is opened.
    EXPECT_NE(text.find("\r\n.dot\r\n"), std::string::npos); // no dot doubling in a file
    EXPECT_EQ(text.find("old contents"), std::string::npos);

    // A path inside a missing folder cannot be written, and the failure text names the file.
    record.exportPath = (dir / "no-such-folder" / "out.eml").string();
    result = compose::SendMailItem(record, Env(server), host, {}, nullptr);
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.errorText.find("out.eml"), std::string::npos);
}

} // namespace

namespace {

TEST(SendMailItem, TheLogOfASendNeverHoldsThePassword) {
    testsupport::TempDir dir;
    FakeServer server;
    server.Reply("220 ready\r\n")
        .Reply("250-hello\r\n250 AUTH PLAIN\r\n")
        .Reply("235 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("354 go\r\n")
        .Reply("250 queued\r\n")
        .Reply("221 bye\r\n");
    compose::SendEnvironment env = Env(server);
    // Auth before send with the auth kind set here makes the session answer the server's AUTH
    // PLAIN offer with the stored password; logFolder turns on the log that logFile names.
    env.account.options = common::kAccountAuthBeforeSend;
    env.account.authKind = 0x1;
    env.account.authAccount = "u1";
    env.account.smtpPassword = "secret-pw";
    env.logFolder = dir.path();
    NoPromptHost host;
    const compose::SendResult result = compose::SendMailItem(Record(), env, host, {}, nullptr);
    ASSERT_TRUE(result.success) << result.errorText;
    EXPECT_NE(server.Written().find("AUTH PLAIN"), std::string::npos);
    ASSERT_FALSE(result.logFile.empty());
    const std::string log = common::ReadWholeFile(result.logFile).value_or("");
    EXPECT_NE(log.find(common::kCommLogMask), std::string::npos); // the secret line, masked
    EXPECT_NE(log.find("235 ok"), std::string::npos);
    EXPECT_EQ(log.find("secret-pw"), std::string::npos);
    // These are the PLAIN credential with and without the authorization id, so neither base64 form
    // of the password may reach the log.
    EXPECT_EQ(log.find(common::Base64Encode(std::string("u1\0u1\0secret-pw", 15))), std::string::npos);
    EXPECT_EQ(log.find(common::Base64Encode(std::string("\0u1\0secret-pw", 13))), std::string::npos);
}

} // namespace
