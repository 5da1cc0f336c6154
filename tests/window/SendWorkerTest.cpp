// The compose window's send worker: the status texts and the result arrive on the window's
// thread in order while the session runs on its own, and Cancel ends a session that waits.

#include <gtest/gtest.h>

#include <QThread>

#include <vector>

#include "compose/widgets/SendWorker.h"
#include "support/FakeConnection.h"
#include "support/QtApp.h"

namespace {

// Answers every password callback with an empty value and keeps nothing it is given, so no
// password dialog takes part in these tests.
struct NoPromptHost : transport::SendServerHost {
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

// Every test sends this same record; only the server behind the environment changes.
common::SendItemRecord Record() {
    common::SendItemRecord record;
    record.replyKind = 4;
    record.from = "taro@example.jp";
    record.to = "hanako@example.jp";
    record.subject = "件名";
    record.body = "本文";
    return record;
}

// The account names a port-25 host, but the connection is made through the fake server's factory,
// so the session talks to the scripted replies.
compose::SendEnvironment Env(const testsupport::FakeServer& server) {
    compose::SendEnvironment env;
    env.account.smtpServer = "smtp.example.jp";
    env.account.smtpPort = 25;
    env.factory = server.Factory();
    return env;
}

// onWindowThread starts true and is ANDed with the thread check on each delivery, so a single
// signal delivered off the application's thread leaves it false for the rest of the test.
struct Seen {
    QStringList texts;
    bool done = false, success = false;
    QString error;
    bool onWindowThread = true;
    void Watch(compose::SendWorker& worker) {
        QObject::connect(&worker, &compose::SendWorker::statusText, [this](const QString& text) {
            onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
            texts << text;
        });
        QObject::connect(&worker, &compose::SendWorker::finished, [this](bool ok, const QString& text) {
            onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
            done = true;
            success = ok;
            error = text;
        });
    }
};

} // namespace

TEST(SendWorker, ReportsOnTheWindowThreadInOrder) {
    testsupport::EnsureQtApp();
    testsupport::FakeServer server;
    // Seven replies, one per step of an SMTP send: greeting, hello, sender, recipient, the 354
    // go-ahead for the message, the 250 after it, and the 221 goodbye.
    server.Reply("220 ready\r\n")
        .Reply("250 hello\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("354 go\r\n")
        .Reply("250 queued\r\n")
        .Reply("221 bye\r\n");
    NoPromptHost host;
    compose::SendWorker worker;
    Seen seen;
    seen.Watch(worker);
    ASSERT_TRUE(worker.Start(Record(), Env(server), host));
    ASSERT_TRUE(testsupport::WaitFor([&] { return seen.done; }));
    EXPECT_TRUE(seen.success) << seen.error.toStdString();
    // Exactly three status texts must arrive, in this order; a missing, extra or reordered text
    // fails the comparison.
    EXPECT_EQ(seen.texts, (QStringList{QStringLiteral("SMTPｻｰﾊﾞｰへ接続中..."), QStringLiteral("ﾒｰﾙ送信中..."),
                                       QStringLiteral("ﾒｰﾙ送信しました")}));
    EXPECT_TRUE(seen.onWindowThread);
}

TEST(SendWorker, CancelEndsAWaitingSession) {
    testsupport::EnsureQtApp();
    testsupport::FakeServer server;
    // The server stalls for 60 seconds, so the session stays waiting on it and only Cancel can end
    // it within the test.
    server.Stall(std::chrono::seconds(60));
    NoPromptHost host;
    compose::SendWorker worker;
    Seen seen;
    seen.Watch(worker);
    ASSERT_TRUE(worker.Start(Record(), Env(server), host));
    EXPECT_FALSE(worker.Start(Record(), Env(server), host)); // one send at a time
    // Cancel is issued only after the first status text, so the session has already begun when it
    // is cancelled.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !seen.texts.isEmpty(); }));
    worker.Cancel();
    ASSERT_TRUE(testsupport::WaitFor([&] { return seen.done; }));
    EXPECT_FALSE(seen.success);
    // A cancelled send reports failure, with the cancel text as its error.
    EXPECT_EQ(seen.error, QStringLiteral("ﾒｰﾙ送信をキャンセルしました"));
}

// The compose window keeps one worker: a send asked for as the last one's end is reported starts
// at once, with nothing waiting for the last one's thread.
TEST(SendWorker, SendsAgainFromTheEndOfTheLastSend) {
    testsupport::EnsureQtApp();
    testsupport::FakeServer refusing;
    // The greeting is answered with 554, so the first send fails at once.
    refusing.Reply("554 no service\r\n");
    testsupport::FakeServer accepting;
    accepting.Reply("220 ready\r\n")
        .Reply("250 hello\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("354 go\r\n")
        .Reply("250 queued\r\n")
        .Reply("221 bye\r\n");
    NoPromptHost host;
    compose::SendWorker worker;
    std::vector<bool> results;
    bool restarted = false;
    // Start is called from inside the handler for the first finished signal, while that send is
    // still reporting its end; restarted records whether this Start was accepted.
    QObject::connect(&worker, &compose::SendWorker::finished, [&](bool ok, const QString&) {
        results.push_back(ok);
        if (results.size() == 1)
            restarted = worker.Start(Record(), Env(accepting), host);
    });
    ASSERT_TRUE(worker.Start(Record(), Env(refusing), host));
    ASSERT_TRUE(testsupport::WaitFor([&] { return results.size() == 2; }));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // The accepting server received a DATA command, so the second send got as far as the message
    // itself.
    EXPECT_NE(accepting.Written().find("DATA\r\n"), std::string::npos);
}
