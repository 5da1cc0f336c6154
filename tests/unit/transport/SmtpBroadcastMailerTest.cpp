// The broadcast worker's send server over a scripted SMTP server: what each reply makes of a mail
// (sent, refused for good, put off, a broken session, an unanswered "."), the RSET after a refused
// transaction, and the journal hook that runs just before the final "." and can forbid it.

#include "transport/SmtpBroadcastMailer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeConnection.h"

namespace {

using addressbook::BroadcastMailer;
using Result = BroadcastMailer::Result;
using testsupport::FakeServer;

class NoPromptHost : public transport::SendServerHost {
public:
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

const char* const kEnvelope = "MAIL FROM:<me@example.jp>\r\nRCPT TO:<to@example.jp>\r\n";

struct MailCase {
    const char* name;
    std::vector<std::string> replies; // after the greeting and HELO; empty string: the server closes
    bool journalWritten;              // the hook's answer
    Result result;
    bool hookRan;
    std::string writtenAfterHelo;
};

TEST(SmtpBroadcastMailer, EachReplyDecidesWhatBecomesOfTheMail) {
    // The body's line is stuffed; the "." ends the data.
    const std::string data = std::string(kEnvelope) + "DATA\r\nSubject: x\r\n\r\n..dot\r\n";
    const std::string dot = data + "\r\n.\r\n";
    const std::vector<MailCase> cases = {
        {"accepted",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 queued\r\n"},
         true,
         Result::kSent,
         true,
         dot},
        {"recipient refused",
         {"250 ok\r\n", "550 no such user\r\n", "250 reset\r\n"},
         true,
         Result::kRefused,
         false,
         std::string(kEnvelope) + "RSET\r\n"},
        {"recipient put off",
         {"250 ok\r\n", "450 try later\r\n", "250 reset\r\n"},
         true,
         Result::kTryLater,
         false,
         std::string(kEnvelope) + "RSET\r\n"},
        {"server closing",
         {"421 closing\r\n"},
         true,
         Result::kBroken,
         false,
         "MAIL FROM:<me@example.jp>\r\n"},
        {"connection lost", {"250 ok\r\n", ""}, true, Result::kBroken, false, kEnvelope},
        {"data refused after the dot",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "554 spam\r\n"},
         true,
         Result::kRefused,
         true,
         dot},
        {"no reply to the dot",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", ""},
         true,
         Result::kUnsure,
         true,
         dot},
        // The last piece of the data carries the ".": none of it goes.
        {"journal not written: no dot",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n"},
         false,
         Result::kBroken,
         true,
         std::string(kEnvelope) + "DATA\r\n"},
    };
    for (const MailCase& c : cases) {
        FakeServer server;
        server.Reply("220 ready\r\n").Reply("250 hello\r\n");
        for (const std::string& reply : c.replies) {
            if (reply.empty())
                server.Close();
            else
                server.Reply(reply);
        }
        common::CMailAccount account;
        account.smtpServer = "smtp.example.jp";
        account.smtpPort = 25;
        NoPromptHost host;
        transport::SmtpBroadcastMailer mailer(0, account, host, server.Factory());
        mailer.smtp().SetLocalHostName("client.example.jp");
        ASSERT_EQ(mailer.Open(), "") << c.name;
        const std::size_t greeted = server.Written().size();
        bool hookRan = false;
        std::size_t writtenAtHook = 0;
        const auto outcome =
            mailer.Send({"me@example.jp", {"to@example.jp"}, "Subject: x\r\n\r\n.dot\r\n", {}}, [&] {
                hookRan = true;
                writtenAtHook = server.Written().size();
                return c.journalWritten;
            });
        EXPECT_EQ(outcome.result, c.result) << c.name << ": " << outcome.text;
        EXPECT_EQ(hookRan, c.hookRan) << c.name;
        EXPECT_EQ(server.Written().substr(greeted), c.writtenAfterHelo) << c.name;
        if (hookRan) { // nothing of the "." had gone yet
            EXPECT_EQ(server.Written().substr(greeted, writtenAtHook - greeted).find("\r\n.\r\n"),
                      std::string::npos)
                << c.name;
        }
    }
}

} // namespace
