/*
 * Drives ConnectSendServer against two scripted servers, one for SMTP and one for POP, to pin down
 * how a send connection is opened and closed. The cases cover plain HELO, SMTP AUTH with the auth
 * account, POP-before-SMTP on the receive server or on a separate auth server, and the password
 * prompts that go with them. FakeSendHost plays the program's side: it answers prompts from a
 * queue and records what is asked, kept and stored. Each test builds fresh Servers, so scripted
 * replies and recorded traffic never carry over between cases.
 */
#include "transport/SendServer.h"

#include "support/FakeConnection.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

using testsupport::FakeServer;
using transport::ConnectSendServer;
using transport::CPOP3;
using transport::CSMTP;
using transport::PasswordAnswer;

namespace {

// The account number passed on every call; the host checks that the typed-password calls name it.
constexpr int kAccount = 3;
constexpr const char* kHelo = "HELO client.example.jp\r\n";

// Records what ConnectSendServer asks of the program; prompt answers are scripted.
class FakeSendHost : public transport::SendServerHost {
public:
    // Records each server asked for and takes the next scripted answer. With the queue empty it
    // answers kAborted, so a test that scripts too few answers ends in the abort path.
    PasswordAnswer AskPassword(const std::string& server) override {
        asked.push_back(server);
        if (answers.empty())
            return {PasswordAnswer::kAborted, {}, false};
        PasswordAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string GetTypedPassword(int account) override {
        EXPECT_EQ(account, kAccount);
        return typed;
    }
    // Updates typed as well as logging the value, so a later GetTypedPassword in the same test
    // returns it, like a password remembered for the run.
    void KeepTypedPassword(int account, const std::string& password) override {
        EXPECT_EQ(account, kAccount);
        typed = password;
        kept.push_back(password);
    }
    void StorePopPassword(int account, const std::string& password) override {
        stored.emplace_back(account, password);
    }

    std::deque<PasswordAnswer> answers;
    std::vector<std::string> asked;
    std::string typed;
    std::vector<std::string> kept;
    std::vector<std::pair<int, std::string>> stored;
};

// A confirmed prompt answer; `store` is the save choice.
PasswordAnswer Typed(std::string password, bool store = false) {
    return {PasswordAnswer::kConfirmed, std::move(password), store};
}

// kPlain has no auth bit. With kAuth, authKind picks the method, as the tests below show:
// kSmtpAuthKind for SMTP AUTH, kPopOnReceiveServer for a POP login on the receive server, and 0
// for a POP login on the separate auth server.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kAuth = common::kAccountAuthBeforeSend;
constexpr uint32_t kSmtpAuthKind = 0x1;
constexpr uint32_t kPopOnReceiveServer = 0x2;

// Every server, port, account and password differs, so the traffic shows which were used. The
// receive server gets alice and the POP password; the separate server and SMTP AUTH get bob and
// smtpPassword.
common::CMailAccount Account(uint32_t options, uint32_t authKind) {
    common::CMailAccount account;
    account.identName = "main";
    account.options = options;
    account.authKind = authKind;
    account.smtpServer = "smtp.example.jp";
    account.smtpPort = 25;
    account.popServer = "pop.example.jp";
    account.popPort = 110;
    account.popAccount = "alice";
    account.authServer = "auth.example.jp";
    account.authPort = 1110;
    account.authAccount = "bob";
    account.smtpPassword = "smtppw";
    return account;
}

// The two servers and their sessions, as a sender makes them.
struct Servers {
    // The sessions start with empty hosts; the host and port come from the account at connect
    // time, as the recorded opens show. smtpServer and popServer are declared before smtp and pop,
    // so their factories exist when this initializer runs.
    Servers() : smtp("", 25, smtpServer.Factory()), pop("", 110, "", "", popServer.Factory()) {
        smtp.SetLocalHostName("client.example.jp");
    }
    // Opens with kOpenSendServer; withPop false passes no POP session at all.
    std::string Open(const common::CMailAccount& account, bool noPrompt = false, bool withPop = true) {
        return ConnectSendServer(transport::kOpenSendServer, noPrompt, kAccount, account, smtp,
                                 withPop ? &pop : nullptr, host);
    }
    // The SMTP server greets and takes HELO.
    void SmtpAccepts() { smtpServer.Reply("220 ready\r\n").Reply("250 hello\r\n"); }
    // Greeting, USER accepted, PASS accepted; the refusing variant below answers PASS with -ERR.
    void PopAccepts() { popServer.Reply("+OK ready\r\n").Reply("+OK\r\n").Reply("+OK in\r\n"); }
    void PopRefusesPassword() { popServer.Reply("+OK ready\r\n").Reply("+OK\r\n").Reply("-ERR no\r\n"); }

    FakeServer smtpServer;
    FakeServer popServer;
    CSMTP smtp;
    CPOP3 pop;
    FakeSendHost host;
};

} // namespace

// With no SMTP server name, nothing is opened and no prompt is shown; the message comes back as
// the result.
TEST(ConnectSendServer, EmptySendServerTouchesNothing) {
    Servers s;
    common::CMailAccount account = Account(kAuth, 0);
    account.smtpServer.clear();
    EXPECT_EQ(s.Open(account), "送信サーバーが未設定です");
    EXPECT_EQ(s.smtpServer.Made(), 0);
    EXPECT_EQ(s.popServer.Made(), 0);
    EXPECT_TRUE(s.host.asked.empty());
}

// Modes 0 and 3 return an empty result and open no connection.
TEST(ConnectSendServer, OtherModesDoNothing) {
    Servers s;
    EXPECT_EQ(ConnectSendServer(0, false, kAccount, Account(kPlain, 0), s.smtp, &s.pop, s.host), "");
    EXPECT_EQ(ConnectSendServer(3, false, kAccount, Account(kPlain, 0), s.smtp, &s.pop, s.host), "");
    EXPECT_EQ(s.smtpServer.Made(), 0);
}

TEST(ConnectSendServer, WithoutAuthenticationGreetsWithHelo) {
    Servers s;
    s.SmtpAccepts();
    EXPECT_EQ(s.Open(Account(kPlain, 0)), "");
    EXPECT_EQ(s.smtpServer.Written(), kHelo);
    ASSERT_EQ(s.smtpServer.Opens().size(), 1u);
    EXPECT_EQ(s.smtpServer.Opens()[0].host, "smtp.example.jp");
    EXPECT_EQ(s.popServer.Made(), 0);

    Servers failing;
    // A 421 to the greeting makes the open fail and return a message.
    failing.smtpServer.Reply("421 busy\r\n");
    EXPECT_EQ(failing.Open(Account(kPlain, 0)), "サーバーが応答を返しませんでした\n");
}

TEST(ConnectSendServer, SmtpAuthenticationUsesTheAuthCredentials) {
    Servers s;
    // Authenticating sends EHLO in place of HELO; the 250 reply offers PLAIN and 235 accepts it.
    s.smtpServer.Reply("220 ready\r\n").Reply("250 AUTH PLAIN\r\n").Reply("235 ok\r\n");
    EXPECT_EQ(s.Open(Account(kAuth, kSmtpAuthKind)), "");
    EXPECT_EQ(s.smtpServer.Written(),
              "EHLO client.example.jp\r\nAUTH PLAIN AGJvYgBzbXRwcHc=\r\n"); // \0bob\0smtppw
    EXPECT_EQ(s.popServer.Made(), 0);
    EXPECT_TRUE(s.host.asked.empty());

    Servers refused;
    refused.smtpServer.Reply("220 ready\r\n")
        .Reply("250 AUTH PLAIN\r\n")
        .Reply("535 no\r\n")
        .Reply("221 bye\r\n");
    // A 535 refusal fails with a message that names the SMTP server.
    EXPECT_EQ(refused.Open(Account(kAuth, kSmtpAuthKind)),
              "smtp.example.jpの認証に失敗しました \nSMTP認証に失敗しました");
}

TEST(ConnectSendServer, PopBeforeSmtpOnTheReceiveServer) {
    Servers s;
    common::CMailAccount account = Account(kAuth, kPopOnReceiveServer);
    account.popPassword = "stored";
    s.PopAccepts();
    s.SmtpAccepts();
    EXPECT_EQ(s.Open(account), "");
    // The stored POP password is used without asking, and the POP login happens before the SMTP
    // greeting.
    EXPECT_EQ(s.popServer.Written(), "USER alice\r\nPASS stored\r\n");
    ASSERT_EQ(s.popServer.Opens().size(), 1u);
    EXPECT_EQ(s.popServer.Opens()[0].host, "pop.example.jp");
    EXPECT_EQ(s.popServer.Opens()[0].port, 110);
    EXPECT_EQ(s.smtpServer.Written(), kHelo);
    EXPECT_TRUE(s.host.asked.empty());
    EXPECT_TRUE(s.host.stored.empty());

    // Mode 2 closes both sessions.
    s.smtpServer.Reply("221 bye\r\n");
    s.popServer.Reply("+OK bye\r\n");
    EXPECT_EQ(
        ConnectSendServer(transport::kCloseSendServer, false, kAccount, account, s.smtp, &s.pop, s.host), "");
    // Closing adds QUIT to each session's traffic.
    EXPECT_EQ(s.smtpServer.Written(), std::string(kHelo) + "QUIT\r\n");
    EXPECT_EQ(s.popServer.Written(), "USER alice\r\nPASS stored\r\nQUIT\r\n");
}

TEST(ConnectSendServer, PopBeforeSmtpOnASeparateServer) {
    Servers s;
    common::CMailAccount account = Account(kAuth, 0);
    account.popPassword = "stored";
    s.PopAccepts();
    s.SmtpAccepts();
    EXPECT_EQ(s.Open(account), "");
    // authKind 0 logs in to the auth server as bob with the SMTP password, not the stored POP
    // password.
    EXPECT_EQ(s.popServer.Written(), "USER bob\r\nPASS smtppw\r\n");
    ASSERT_EQ(s.popServer.Opens().size(), 1u);
    EXPECT_EQ(s.popServer.Opens()[0].host, "auth.example.jp");
    EXPECT_EQ(s.popServer.Opens()[0].port, 1110);

    // The failure names the server tried, or says that the separate server has no name.
    Servers failing;
    // When the open fails, the message names the server tried; once authServer is empty, the
    // message changes and SMTP is never opened.
    failing.popServer.FailNextOpen();
    EXPECT_EQ(failing.Open(account), "auth.example.jpの認証に失敗しました \nサーバーへの接続ができません");
    account.authServer.clear();
    Servers unnamed;
    unnamed.popServer.FailNextOpen();
    EXPECT_EQ(unnamed.Open(account), "認証サーバー名が未設定です");
    EXPECT_EQ(unnamed.smtpServer.Made(), 0);

    // The SMTP failure after the POP login names the POP server.
    Servers smtpFails;
    smtpFails.PopAccepts();
    smtpFails.smtpServer.Reply("220 ready\r\n").Reply("550 no relay\r\n");
    // With noPrompt and no password, PASS goes out empty and is accepted; the 550 to HELO then
    // comes back with the reply text appended after the POP server's name.
    EXPECT_EQ(smtpFails.Open(Account(kAuth, kPopOnReceiveServer), true),
              "pop.example.jpの認証に失敗しました \n550:SMTPｻｰﾊﾞｰｴﾗｰ \n550 no relay\r\n");
}

TEST(ConnectSendServer, PromptIsShownAgainOnAnEmptyPassword) {
    Servers s;
    // Two empty answers, then a real one: each empty password brings the prompt back, three asks
    // in all. The typed value is kept for the run but not stored, because the save choice is off.
    s.host.answers = {Typed(""), Typed("")};
    s.host.answers.push_back(Typed("typed"));
    s.PopAccepts();
    s.SmtpAccepts();
    EXPECT_EQ(s.Open(Account(kAuth, kPopOnReceiveServer)), "");
    EXPECT_EQ(s.host.asked, (std::vector<std::string>{"pop.example.jp", "pop.example.jp", "pop.example.jp"}));
    EXPECT_EQ(s.popServer.Written(), "USER alice\r\nPASS typed\r\n");
    EXPECT_EQ(s.host.typed, "typed");
    EXPECT_TRUE(s.host.stored.empty());
}

TEST(ConnectSendServer, LeavingThePromptAbortsTheSend) {
    // Both ways of leaving the prompt return kSendAbortedText before either server is contacted;
    // the answer's password and save choice are dropped.
    for (PasswordAnswer::Choice choice : {PasswordAnswer::kAborted, PasswordAnswer::kClosed}) {
        Servers s;
        s.host.answers = {{choice, "ignored", true}};
        EXPECT_EQ(s.Open(Account(kAuth, kPopOnReceiveServer)), transport::kSendAbortedText);
        EXPECT_EQ(s.popServer.Made(), 0);
        EXPECT_EQ(s.smtpServer.Made(), 0);
        EXPECT_TRUE(s.host.kept.empty());
        EXPECT_TRUE(s.host.stored.empty());
    }
}

TEST(ConnectSendServer, PasswordsTypedBeforeOrNoneWithoutThePrompt) {
    // A password typed earlier in the run is used without a prompt; with noPrompt and nothing
    // typed, the login goes ahead with an empty PASS.
    Servers earlier;
    earlier.host.typed = "earlier";
    earlier.PopAccepts();
    earlier.SmtpAccepts();
    EXPECT_EQ(earlier.Open(Account(kAuth, kPopOnReceiveServer)), "");
    EXPECT_EQ(earlier.popServer.Written(), "USER alice\r\nPASS earlier\r\n");
    EXPECT_TRUE(earlier.host.asked.empty());

    Servers noPrompt;
    noPrompt.PopAccepts();
    noPrompt.SmtpAccepts();
    EXPECT_EQ(noPrompt.Open(Account(kAuth, kPopOnReceiveServer), true), "");
    EXPECT_EQ(noPrompt.popServer.Written(), "USER alice\r\nPASS \r\n");
    EXPECT_TRUE(noPrompt.host.asked.empty());
}

// The save choice stores the password under the account only after both the POP login and the SMTP
// connection succeed. If SMTP fails, the password is still kept for the run but not stored.
TEST(ConnectSendServer, SaveChoiceStoresOnlyAfterALoginAndASmtpConnection) {
    Servers saved;
    saved.host.answers = {Typed("typed", true)};
    saved.PopAccepts();
    saved.SmtpAccepts();
    EXPECT_EQ(saved.Open(Account(kAuth, kPopOnReceiveServer)), "");
    EXPECT_EQ(saved.host.stored, (std::vector<std::pair<int, std::string>>{{kAccount, "typed"}}));

    Servers smtpFailed;
    smtpFailed.host.answers = {Typed("typed", true)};
    smtpFailed.PopAccepts();
    smtpFailed.smtpServer.FailNextOpen();
    EXPECT_NE(smtpFailed.Open(Account(kAuth, kPopOnReceiveServer)), "");
    EXPECT_TRUE(smtpFailed.host.stored.empty());
    EXPECT_EQ(smtpFailed.host.typed, "typed");

    // A refused POP password goes on to the SMTP server, which lets the mail through here; the
    // refused password is neither saved nor kept for this run.
    Servers refused;
    refused.host.answers = {Typed("wrong", true)};
    refused.PopRefusesPassword();
    refused.SmtpAccepts();
    EXPECT_EQ(refused.Open(Account(kAuth, kPopOnReceiveServer)), "");
    EXPECT_EQ(refused.smtpServer.Written(), kHelo);
    EXPECT_TRUE(refused.host.stored.empty());
    // A refused password is dropped from the run as well, so it is not reused.
    EXPECT_EQ(refused.host.typed, "");

    // The same for a password typed earlier in the run.
    Servers refusedEarlier;
    refusedEarlier.host.typed = "earlier";
    refusedEarlier.PopRefusesPassword();
    refusedEarlier.SmtpAccepts();
    EXPECT_EQ(refusedEarlier.Open(Account(kAuth, kPopOnReceiveServer)), "");
    EXPECT_EQ(refusedEarlier.host.typed, "");
}

// Without a POP session the POP-before-SMTP setting has no effect: only HELO is sent and no prompt
// is shown.
TEST(ConnectSendServer, WithoutAPopSessionOnlyGreets) {
    Servers s;
    s.SmtpAccepts();
    EXPECT_EQ(s.Open(Account(kAuth, kPopOnReceiveServer), false, false), "");
    EXPECT_EQ(s.smtpServer.Written(), kHelo);
    EXPECT_EQ(s.popServer.Made(), 0);
    EXPECT_TRUE(s.host.asked.empty());
}
