/*
 * Tests for CSMTP that script a FakeServer's replies in advance, then drive Connect, Transmit,
 * SendMail, Disconnect and Cancel. Each test checks the exact bytes the server received, the error
 * text the session left behind, and whether the connection is still open. The order of Reply calls
 * must match the order in which the session reads replies, so each test queues its script before
 * making the call that consumes it. The groups cover the greeting and HELO/EHLO, choice of AUTH
 * mechanism, the envelope and dot stuffing, file output, hostile replies, deadlines, cancellation
 * and a communication log with credentials masked.
 */
#include "transport/CSMTP.h"

#include "common/Base64.h"
#include "common/CommLog.h"
#include "mime/CMailMessage.h"
#include "support/DotStuffing.h"
#include "support/FakeConnection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

using testsupport::FakeServer;
using transport::CSMTP;

namespace {

// Connect(false) is expected to send this HELO line; the name in it is the one MakeSession passes
// to SetLocalHostName.
constexpr const char* kHelo = "HELO client.example.jp\r\n";
// Connect(true), which also authenticates, is expected to send this EHLO line in place of HELO.
constexpr const char* kEhlo = "EHLO client.example.jp\r\n";

// Every connection comes from server.Factory(), so the session only ever talks to the scripted
// fake. The user and password defaults feed the AUTH expectations computed later in this file.
std::unique_ptr<CSMTP> MakeSession(FakeServer& server, int port = 25, const char* user = "alice",
                                   const char* password = "s3cret") {
    auto smtp = std::make_unique<CSMTP>("smtp.example.jp", port, server.Factory());
    smtp->SetAccount("smtp.example.jp", port, user, password);
    smtp->SetLocalHostName("client.example.jp");
    return smtp;
}

// A session greeted with HELO; the script continues with `server`'s later items.
std::unique_ptr<CSMTP> Greeted(FakeServer& server) {
    // Both replies are queued before the session exists, and Connect(false) consumes both. Any
    // Reply a test adds afterwards is therefore the first thing Transmit reads.
    server.Reply("220 ready\r\n").Reply("250 hello\r\n");
    auto smtp = MakeSession(server);
    // This is EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_EQ(smtp->Connect(false), CSMTP::kConnected);
    return smtp;
}

// A message whose header and body are already built, as Transmit() gets it from SendMail().
struct Message : mime::CMailMessage {
    // The fields are filled in directly, so Transmit sends m_header followed by the body as given,
    // without building anything. The default body ends in CRLF so the Data() expectations line up.
    explicit Message(std::string body = "Hello\r\n") {
        m_envelopeSender = "me@example.jp";
        m_to = "to@example.jp";
        m_header = "Subject: test\r\n\r\n";
        m_body = std::move(body);
    }
};

// What the server must see after DATA for `header` and an already stuffed body.
std::string Data(const std::string& stuffedBody, const std::string& header = "Subject: test\r\n\r\n") {
    // The terminator is appended whether or not the body already ends in CRLF. For body
    // "Hello\r\n" the server sees "Subject: test\r\n\r\nHello\r\n\r\n.\r\n".
    return header + stuffedBody + "\r\n.\r\n";
}

} // namespace

TEST(CSMTPConnect, HeloExactBytesOnlyOnceThenQuit) {
    FakeServer server;
    auto smtp = Greeted(server);
    EXPECT_EQ(smtp->GetErrorText(), "OK");
    EXPECT_EQ(server.Written(), kHelo);
    // Opens() records each Open the session makes, with the host, port and TLS flag it passed.
    ASSERT_EQ(server.Opens().size(), 1u);
    EXPECT_EQ(server.Opens()[0].host, "smtp.example.jp");
    EXPECT_EQ(server.Opens()[0].port, 25);

    // Connected already: nothing is sent or opened again.
    EXPECT_EQ(smtp->Connect(false), CSMTP::kAlreadyConnected);
    EXPECT_EQ(server.Written(), kHelo);

    server.Reply("221 bye\r\n");
    // A 221 answer to QUIT gives 1, and the connection is closed afterwards, so OpenNow() counts
    // none.
    EXPECT_EQ(smtp->Disconnect(), 1);
    EXPECT_EQ(server.Written(), std::string(kHelo) + "QUIT\r\n");
    EXPECT_EQ(server.OpenNow(), 0);
    // Not connected: no QUIT, answers 1.
    EXPECT_EQ(smtp->Disconnect(), 1);
    EXPECT_EQ(server.Written(), std::string(kHelo) + "QUIT\r\n");

    // The same session opens again.
    server.Reply("220 again\r\n").Reply("250 hello\r\n").Reply("500 what\r\n");
    EXPECT_EQ(smtp->Connect(false), CSMTP::kConnected);
    EXPECT_EQ(server.Opens().size(), 2u);
    EXPECT_EQ(smtp->Disconnect(), 0);
    // A refused command's error text is the code, a colon, a fixed message, a space and a newline,
    // then the server's reply exactly as received, CRLF included.
    EXPECT_EQ(smtp->GetErrorText(), "500:SMTPｻｰﾊﾞ-の接続が終了しませんでした \n500 what\r\n");
}

TEST(CSMTPConnect, OnlyTheTlsPortAsksForTls) {
    // Each row holds the port, the value given to SetTlsPort (0 means it is not called) and the
    // expected TLS flag. Port 465 is TLS without any setting, and 2465 becomes TLS only after
    // SetTlsPort.
    for (auto [port, tlsPort, tls] :
         {std::tuple{465, 0, true}, {25, 0, false}, {587, 0, false}, {2465, 2465, true}}) {
        FakeServer server;
        server.Reply("220 ready\r\n").Reply("250 hello\r\n");
        auto smtp = MakeSession(server, port);
        if (tlsPort)
            smtp->SetTlsPort(tlsPort);
        EXPECT_EQ(smtp->Connect(false), CSMTP::kConnected) << port;
        ASSERT_EQ(server.Opens().size(), 1u);
        EXPECT_EQ(server.Opens()[0].port, port);
        EXPECT_EQ(server.Opens()[0].tls, tls) << port;
        // The greeting is read over TLS as well, so HELO goes out right after it.
        EXPECT_EQ(server.Written(), kHelo);
    }
}

// Every case scripts the server before the session is made. The plain and TLS paths report
// different texts for the same kind of failure, such as no socket or a refused connection.
TEST(CSMTPConnect, FailuresAnswerZeroWithTheirText) {
    using platform::ConnectionError;
    struct Case {
        const char* name;
        int port;
        std::function<void(FakeServer&)> script;
        const char* error;
        const char* written;
    };
    const Case cases[] = {
        {"NoSocketPlain", 25, [](FakeServer& s) { s.RefuseToMake(); }, "ソケット作成に失敗しました", ""},
        {"NoSocketTls", 465, [](FakeServer& s) { s.RefuseToMake(); }, "ソケットの作成に失敗しました", ""},
        {"RefusedPlain", 25, [](FakeServer& s) { s.FailNextOpen(); }, "サーバーに接続できませんでした", ""},
        {"RefusedTls", 465, [](FakeServer& s) { s.FailNextOpen(ConnectionError::kCertificate); },
         "サーバーへの接続ができません", ""},
        {"UnresolvedTls", 465, [](FakeServer& s) { s.FailNextOpen(ConnectionError::kResolve); },
         "サーバーへの接続に失敗しました", ""},
        {"GreetingRefused", 25, [](FakeServer& s) { s.Reply("554 go away\r\n"); },
         "サーバーが応答を返しませんでした", ""},
        {"TlsGreetingRefused", 465, [](FakeServer& s) { s.Reply("554 go away\r\n"); },
         "サーバーが応答を返しませんでした", ""},
        {"TlsGreetingMissing", 465, [](FakeServer& s) { s.Close(); }, "サーバーへの接続ができません", ""},
        {"GreetingTimedOut", 25, [](FakeServer& s) { s.Fail(ConnectionError::kTimeout); },
         "サーバーが応答を返しませんでした", ""},
        {"GreetingCutShort", 25, [](FakeServer& s) { s.Reply("220 rea").Close(); },
         "サーバーが応答を返しませんでした", ""},
        {"HeloRefused", 25, [](FakeServer& s) { s.Reply("220 ready\r\n").Reply("501 bad name\r\n"); },
         "501:SMTPｻｰﾊﾞｰｴﾗｰ \n501 bad name\r\n", kHelo},
        {"HeloUnanswered", 25, [](FakeServer& s) { s.Reply("220 ready\r\n").Close(); }, "ソケットエラー",
         kHelo},
    };
    // A fresh FakeServer per case keeps one script's unread replies from reaching the next case.
    for (const Case& c : cases) {
        FakeServer server;
        c.script(server);
        auto smtp = MakeSession(server, c.port);
        // Only HeloRefused and HeloUnanswered get as far as writing anything. In every case
        // OpenNow() must be 0 afterwards, so a failed Connect leaves no connection open.
        EXPECT_EQ(smtp->Connect(false), CSMTP::kFailed) << c.name;
        EXPECT_EQ(smtp->GetErrorText(), c.error) << c.name;
        // A refused greeting gets no QUIT: the connection is just closed.
        EXPECT_EQ(server.Written(), c.written) << c.name;
        EXPECT_EQ(server.OpenNow(), 0) << c.name;
    }
}

// The greeting is split inside its code and between CR and LF. The EHLO reply splits the word AUTH
// across two reads. The session must join these before it parses lines, or it would miss AUTH
// PLAIN and fail the Connect.
TEST(CSMTPConnect, RepliesAreReadToTheirLastLineWhateverTheSplit) {
    FakeServer server;
    server.Reply("22")
        .Reply("0-first line\r\n220")
        .Reply(" second line\r")
        .Reply("\n")
        // The AUTH line arrives in a later read than the start of the reply.
        .Reply("250-smtp.example.jp\r\n250-SIZE 1000\r\n250-AU")
        .Reply("TH PLAIN\r\n250 8BITMIME\r\n")
        .Reply("235 ok\r\n");
    auto smtp = MakeSession(server);
    EXPECT_EQ(smtp->Connect(true), CSMTP::kConnected) << smtp->GetErrorText();
    // The explicit length 13 keeps both NULs: 1 + 5 for "alice" + 1 + 6 for "s3cret". Built from
    // the literal alone, the string would stop at the first NUL.
    EXPECT_EQ(server.Written(), std::string(kEhlo) + "AUTH PLAIN " +
                                    common::Base64Encode(std::string("\0alice\0s3cret", 13)) + "\r\n");
}

// ParseAuthMechanisms returns a bitmask of the mechanisms it knows on a single EHLO line. It
// accepts "AUTH " and "AUTH=", either case, and "250-" or "250 ". Unknown mechanisms, lines
// without AUTH, a 220 line and an empty line all yield 0.
TEST(CSMTPAuth, ParseAuthMechanismsReadsEachFormOfTheLine) {
    using namespace transport;
    const struct {
        const char* line;
        unsigned mechanisms;
    } cases[] = {
        {"250-AUTH LOGIN PLAIN CRAM-MD5", kSmtpAuthLogin | kSmtpAuthPlain | kSmtpAuthCramMd5},
        {"250 AUTH=LOGIN", kSmtpAuthLogin},
        {"250-auth plain", kSmtpAuthPlain},
        {"250 AUTH PLAIN", kSmtpAuthPlain},
        {"250-AUTH DIGEST-MD5 GSSAPI", 0},
        {"250-SIZE 1000", 0},
        {"250-8BITMIME", 0},
        {"220 AUTH LOGIN", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseAuthMechanisms(c.line), c.mechanisms) << c.line;
}

// The cases fix the order of preference: CRAM-MD5 when it is offered, then LOGIN before PLAIN even
// when the server lists PLAIN first. Each written string is everything sent after EHLO.
TEST(CSMTPAuth, EachMechanismSendsItsExactLines) {
    struct Case {
        const char* name;
        const char* ehlo;
        std::vector<std::string> replies;
        const char* user;
        const char* password;
        std::string written;
    };
    const Case cases[] = {
        // The example exchange of RFC 2195.
        {"CramMd5FirstOfAll",
         "250-smtp.example.jp\r\n250-AUTH LOGIN PLAIN CRAM-MD5\r\n250 HELP\r\n",
         {"334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n", "235 ok\r\n"},
         "tim",
         "tanstaaftanstaaf",
         "AUTH CRAM-MD5\r\ndGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n"},
        {"LoginBeforePlain",
         "250-smtp.example.jp\r\n250 AUTH PLAIN LOGIN\r\n",
         {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"},
         "alice",
         "s3cret",
         "AUTH LOGIN\r\nYWxpY2U=\r\nczNjcmV0\r\n"},
        {"OlderFormLoginOnly",
         "250-smtp.example.jp\r\n250-AUTH=LOGIN\r\n250 OK\r\n",
         {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"},
         "alice",
         "s3cret",
         "AUTH LOGIN\r\nYWxpY2U=\r\nczNjcmV0\r\n"},
        {"PlainAlone",
         "250 AUTH PLAIN\r\n",
         {"235 ok\r\n"},
         "alice",
         "s3cret",
         "AUTH PLAIN AGFsaWNlAHMzY3JldA==\r\n"},
    };
    for (const Case& c : cases) {
        FakeServer server;
        server.Reply("220 ready\r\n").Reply(c.ehlo);
        for (const std::string& reply : c.replies)
            server.Reply(reply);
        auto smtp = MakeSession(server, 25, c.user, c.password);
        EXPECT_EQ(smtp->Connect(true), CSMTP::kConnected) << c.name << ": " << smtp->GetErrorText();
        // kEhlo is a const char*, so adding c.written (a std::string) builds the full expected
        // stream.
        EXPECT_EQ(server.Written(), kEhlo + c.written) << c.name;
        // Unread() of 0 means every queued reply was consumed, so the exchange took exactly as
        // many round trips as scripted.
        EXPECT_EQ(server.Unread(), 0u) << c.name;
    }
}

// A trailing 221 is queued so the QUIT sent after the failure has an answer. The written field
// shows that at most one AUTH command goes out before QUIT, even when other mechanisms were
// offered.
TEST(CSMTPAuth, FailureQuitsAndNeverTriesAnotherMechanism) {
    struct Case {
        const char* name;
        std::vector<std::string> replies; // after the greeting
        std::string written;              // between EHLO and QUIT
    };
    // With no AUTH line, or only unknown mechanisms, nothing is sent between EHLO and QUIT. The
    // session gives up without trying an AUTH command.
    const Case cases[] = {
        {"NoAuthLine", {"250-smtp.example.jp\r\n250 8BITMIME\r\n"}, ""},
        {"OnlyUnknownMechanisms", {"250 AUTH GSSAPI\r\n"}, ""},
        {"MechanismRefused", {"250 AUTH CRAM-MD5 LOGIN PLAIN\r\n", "504 not now\r\n"}, "AUTH CRAM-MD5\r\n"},
        {"PasswordRefused",
         {"250 AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "535 no\r\n"},
         "AUTH LOGIN\r\nYWxpY2U=\r\nczNjcmV0\r\n"},
        {"BadChallenge", {"250 AUTH CRAM-MD5\r\n", "334 ***\r\n"}, "AUTH CRAM-MD5\r\n"},
    };
    for (const Case& c : cases) {
        FakeServer server;
        server.Reply("220 ready\r\n");
        for (const std::string& reply : c.replies)
            server.Reply(reply);
        server.Reply("221 bye\r\n");
        auto smtp = MakeSession(server);
        EXPECT_EQ(smtp->Connect(true), CSMTP::kFailed) << c.name;
        EXPECT_EQ(smtp->GetErrorText(), "SMTP認証に失敗しました") << c.name;
        EXPECT_EQ(server.Written(), kEhlo + c.written + "QUIT\r\n") << c.name;
        EXPECT_EQ(server.OpenNow(), 0) << c.name;
    }
}

// The time-out comes while the session waits for the answer to AUTH PLAIN. It yields the same
// authentication text as a refusal, and the connection is closed.
TEST(CSMTPAuth, UnreadableAuthReplyFails) {
    FakeServer server;
    server.Reply("220 ready\r\n").Reply("250 AUTH PLAIN\r\n").Fail(platform::ConnectionError::kTimeout);
    auto smtp = MakeSession(server);
    EXPECT_EQ(smtp->Connect(true), CSMTP::kFailed);
    EXPECT_EQ(smtp->GetErrorText(), "SMTP認証に失敗しました");
    EXPECT_EQ(server.OpenNow(), 0);
}

TEST(CSMTPTransmit, SendsEnvelopeInOrderAndTheDataStuffed) {
    FakeServer server;
    auto smtp = Greeted(server);
    // 251 accepts a recipient.
    server.Reply("250 sender ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("251 will forward\r\n")
        .Reply("250 ok\r\n")
        .Reply("250 ok\r\n")
        .Reply("250-ok\r\n250 ok\r\n")
        .Reply("354 go ahead\r\n")
        .Reply("250 queued\r\n");
    Message message(".hidden\r\nline\r\n");
    message.m_cc = "c1@example.jp, Carol <c2@example.jp>";
    message.m_bcc = "b@example.jp";
    // The list mixes commas and semicolons, a display name whose quoted part contains a comma, and
    // a trailing comma. The expected output shows the quoted comma does not split an address, and
    // the trailing comma adds no recipient.
    message.m_to = "t@example.jp; \"Two, Person\" <t2@example.jp>,";
    EXPECT_EQ(smtp->Transmit(message), 1) << smtp->GetErrorText();
    // RCPT lines follow the order Cc, Bcc, To, not the order the fields were set. Only the address
    // inside angle brackets is sent.
    EXPECT_EQ(server.Written(), std::string(kHelo) +
                                    "MAIL FROM:<me@example.jp>\r\n"
                                    "RCPT TO:<c1@example.jp>\r\n"
                                    "RCPT TO:<c2@example.jp>\r\n"
                                    "RCPT TO:<b@example.jp>\r\n"
                                    "RCPT TO:<t@example.jp>\r\n"
                                    "RCPT TO:<t2@example.jp>\r\n"
                                    "DATA\r\n" +
                                    Data("..hidden\r\nline\r\n"));
}

// Unlike Transmit, SendMail builds the header (a From: line and the Subject) from the message
// fields first.
TEST(CSMTPTransmit, SendMailBuildsTheMessageFirst) {
    FakeServer server;
    auto smtp = Greeted(server);
    server.Reply("250 ok\r\n").Reply("250 ok\r\n").Reply("354 go\r\n").Reply("250 ok\r\n");
    mime::CMailMessage message;
    message.m_envelopeSender = "me@example.jp";
    message.m_to = "to@example.jp";
    message.m_subject = "built";
    message.m_body = "no line end";
    EXPECT_TRUE(smtp->SendMail(message)) << smtp->GetErrorText();
    const std::string written = server.Written();
    EXPECT_NE(written.find("DATA\r\nFrom: "), std::string::npos);
    EXPECT_NE(written.find("Subject: built\r\n"), std::string::npos);
    // The built body gains a CRLF after "no line end", and Data's terminator follows it. A blank
    // line separates the header from the body.
    EXPECT_TRUE(written.ends_with("\r\n\r\nno line end\r\n\r\n.\r\n"));
}

// The scripted replies run out at the step under test. The Fail queued after them is only reached
// in ReplyTimedOut, where RCPT gets no answer.
TEST(CSMTPTransmit, RefusedStepsEndTheTransactionWithTheirText) {
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        const char* error;
        std::string lastWrite;
    };
    const Case cases[] = {
        {"SenderRefused",
         {"553 bad sender\r\n"},
         "553:SMTPｻｰﾊﾞｰｴﾗｰ \n553 bad sender\r\n",
         "MAIL FROM:<me@example.jp>\r\n"},
        {"RecipientRefused",
         {"250 ok\r\n", "550 no such user\r\n"},
         "550:SMTPｻｰﾊﾞｰｴﾗｰ \n550 no such user\r\n",
         "RCPT TO:<to@example.jp>\r\n"},
        {"DataRefused",
         {"250 ok\r\n", "250 ok\r\n", "451 later\r\n"},
         "451:SMTPｻｰﾊﾞｰがﾃﾞｰﾀ受信の準備ができていません \n451 later\r\n",
         "DATA\r\n"},
        {"MailRefused",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "552-too big\r\n552 really\r\n"},
         "552:SMTPｻｰﾊﾞｰｴﾗｰ \n552-too big\r\n552 really\r\n",
         Data("Hello\r\n")},
        {"ReplyTimedOut", {"250 ok\r\n"}, "ソケットエラー", "RCPT TO:<to@example.jp>\r\n"},
    };
    for (const Case& c : cases) {
        FakeServer server;
        auto smtp = Greeted(server);
        for (const std::string& reply : c.replies)
            server.Reply(reply);
        server.Fail(platform::ConnectionError::kTimeout);
        Message message;
        EXPECT_EQ(smtp->Transmit(message), 0) << c.name;
        EXPECT_EQ(smtp->GetErrorText(), c.error) << c.name;
        EXPECT_EQ(server.Writes().back(), c.lastWrite) << c.name;
        // The caller decides what comes next: the connection stays.
        EXPECT_EQ(server.OpenNow(), 1) << c.name;
    }
}

// A dot is doubled only at the start of a line, and a bare LF also starts a line. A final line
// without CRLF is still stuffed. For "a\r\n." the server sees "a\r\n..\r\n.\r\n".
TEST(CSMTPTransmit, DotStuffingCases) {
    const struct {
        const char* name;
        std::string body;
        std::string sent;
    } cases[] = {
        {"SingleDotLine", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n"},
        {"DotAndMore", "a\r\n.text\r\n", "a\r\n..text\r\n"},
        {"TwoDots", "..\r\n", "...\r\n"},
        {"FirstLine", ".first\r\n", "..first\r\n"},
        {"DotInsideALine", "a.b\r\n .\r\n", "a.b\r\n .\r\n"},
        {"AfterBareLineFeed", "a\n.\r\n", "a\n..\r\n"},
        {"LastLineWithoutEnd", "a\r\n.", "a\r\n.."},
        {"Empty", "", ""},
    };
    for (const auto& c : cases) {
        FakeServer server;
        auto smtp = Greeted(server);
        server.Reply("250 ok\r\n").Reply("250 ok\r\n").Reply("354 go\r\n").Reply("250 ok\r\n");
        Message message(c.body);
        EXPECT_EQ(smtp->Transmit(message), 1) << c.name;
        EXPECT_TRUE(server.Written().ends_with("DATA\r\n" + Data(c.sent))) << c.name;
    }
}

TEST(CSMTPTransmit, LargeBodyIsStreamedInPiecesStuffedAcrossTheirEdges) {
    // A run of "." lines straddles every piece edge of the sent bytes, so a dot line starts at
    // every position around it; long lines without a dot fill the rest.
    std::string body;
    const std::size_t piece = 64 * 1024;
    std::size_t dots = 0;
    for (std::size_t edge = piece; edge < 5 * piece; edge += piece) {
        // body.size() + dots is the stuffed length so far, since each dot line adds one byte when
        // stuffed. The first pass appends 65520 x's, so the ten dot lines (30 bytes, 40 once
        // stuffed) start 16 bytes before 65536. The second pass appends 131072 - 16 - (65550 + 10)
        // = 65496.
        body.append(edge - 16 - (body.size() + dots), 'x');
        for (int line = 0; line < 10; ++line, ++dots)
            body += "\r\n.";
    }
    body += "\r\n";
    FakeServer server;
    auto smtp = Greeted(server);
    server.Reply("250 ok\r\n").Reply("250 ok\r\n").Reply("354 go\r\n").Reply("250 ok\r\n");
    Message message(body);
    EXPECT_EQ(smtp->Transmit(message), 1);
    // DotStuffed computes the expected bytes independently of the session.
    EXPECT_TRUE(server.Written().ends_with("DATA\r\n" + Data(testsupport::DotStuffed(body))));
    std::size_t largest = 0;
    for (const std::string& write : server.Writes())
        largest = std::max(largest, write.size());
    // No single write may exceed one 64 KiB piece. With four command writes and at least five data
    // pieces, there must be more than eight writes.
    EXPECT_LE(largest, piece);
    EXPECT_GT(server.Writes().size(), 8u);
}

// Each case is rejected before MAIL is written, so only HELO reaches the server. A CR or LF in
// either address would otherwise let a caller add its own SMTP command.
TEST(CSMTPTransmit, RecipientsAreCheckedBeforeAnythingIsSent) {
    const struct {
        const char* name;
        const char* sender;
        const char* to;
        const char* error;
    } cases[] = {
        {"NoRecipient", "me@example.jp", "", "宛先が指定されていません"},
        {"OnlyEmptyItems", "me@example.jp", " , ;", "宛先が指定されていません"},
        {"LineFeedInRecipient", "me@example.jp", "<a@example.jp>\nRCPT TO:<evil@example.jp>",
         "宛先のアドレスに改行が含まれています"},
        {"CarriageReturnInRecipient", "me@example.jp", "ok@example.jp, B <b@ex\r\nample.jp>",
         "宛先のアドレスに改行が含まれています"},
        {"LineBreakInSender", "me@example.jp>\r\nRCPT TO:<evil@example.jp", "a@example.jp",
         "差出人のアドレスに改行が含まれています"},
    };
    for (const auto& c : cases) {
        FakeServer server;
        auto smtp = Greeted(server);
        Message message;
        message.m_envelopeSender = c.sender;
        message.m_to = c.to;
        EXPECT_EQ(smtp->Transmit(message), 0) << c.name;
        EXPECT_EQ(smtp->GetErrorText(), c.error) << c.name;
        EXPECT_EQ(server.Written(), kHelo) << c.name;
    }
}

// No Connect and no SetAccount are needed for this path. The empty m_to is accepted here as well.
TEST(CSMTPTransmit, OutputFileTakesTheMessageInsteadOfTheServer) {
    testsupport::TempDir folder;
    const std::filesystem::path file = folder / "out.eml";
    testsupport::WriteFile(file, "an older and much longer file that is replaced whole");
    FakeServer server;
    CSMTP smtp("smtp.example.jp", 25, server.Factory());
    Message message(".dot\r\nline\r\n");
    message.m_to = "";
    message.m_outputFile = file.string();
    EXPECT_EQ(smtp.Transmit(message), 1) << smtp.GetErrorText();
    // The file holds the header and the stuffed body but no CRLF.CRLF terminator. The older,
    // longer content is gone entirely, not partly overwritten.
    EXPECT_EQ(testsupport::ReadFile(file), "Subject: test\r\n\r\n..dot\r\nline\r\n");
    EXPECT_EQ(server.Made(), 0);
}

TEST(CSMTPTransmit, OutputFileFailuresAreFailures) {
    testsupport::TempDir folder;
    FakeServer server;
    CSMTP smtp("smtp.example.jp", 25, server.Factory());
    Message message;

    // The missing folder makes the open fail. The error text ends with a newline and the path as
    // given.
    const std::string missing = (folder / "no such folder" / "out.eml").string();
    message.m_outputFile = missing;
    EXPECT_EQ(smtp.Transmit(message), 0);
    EXPECT_EQ(smtp.GetErrorText(), "ファイルを作成できませんでした\n" + missing);

    // A device that is always full: the write fails after the file was opened.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    message.m_outputFile = "/dev/full";
    EXPECT_EQ(smtp.Transmit(message), 0);
    EXPECT_EQ(smtp.GetErrorText(), "ファイルの書き込みに失敗しました\n/dev/full");
    // This checks that the device is still a character device, not something Transmit replaced
    // with a regular file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_EQ(server.Made(), 0);
}

TEST(CSMTPTransmit, BrokenConnectionFailsTheTransmission) {
    FakeServer server;
    auto smtp = Greeted(server);
    server.Reply("250 ok\r\n").Reply("250 ok\r\n").Reply("354 go\r\n");
    // HELO, MAIL, RCPT and DATA go; the header write fails.
    server.FailWritesAfter(4);
    Message message;
    EXPECT_EQ(smtp->Transmit(message), 0);
    EXPECT_EQ(smtp->GetErrorText(), "ソケットエラー");
    // The QUIT cannot go either.
    EXPECT_EQ(smtp->Disconnect(), 0);
    // Disconnect reports the socket error with its own half-width spelling, not the text Transmit
    // used.
    EXPECT_EQ(smtp->GetErrorText(), "ｿｹｯﾄｴﾗｰ");
    EXPECT_EQ(server.OpenNow(), 0);
}

namespace {

// These are the expected texts for a reply that is too long, a reply no command asked for, and a
// reply that ran past its deadline.
const std::string kTooLong = "SMTPｻｰﾊﾞｰの応答が長すぎます";
const std::string kUnasked = "SMTPｻｰﾊﾞｰが求めていない応答を返しました";
const std::string kDeadline = "サーバーの応答が制限時間を超えました";

// `count` reply lines "250-x" and a last "250 end", as one read.
std::string ReplyLines(std::size_t count) {
    std::string reply;
    for (std::size_t i = 1; i < count; ++i)
        reply += "250-x\r\n";
    return reply + "250 end\r\n";
}

// A connection to a FakeServer whose server speaks while the data goes out: from the `after`-th
// write on, ReadArrived() finds `arrived` (nothing but a close when it is empty).
class OutOfTurnConnection : public platform::Connection {
public:
    OutOfTurnConnection(std::unique_ptr<platform::Connection> inner, int after, std::string arrived)
        : m_inner(std::move(inner)), m_after(after), m_arrived(std::move(arrived)) {}
    bool Open(const std::string& host, int port, bool tls) override { return m_inner->Open(host, port, tls); }
    long Read(char* buffer, std::size_t size) override { return m_inner->Read(buffer, size); }
    // m_writes counts every write, HELO included. With m_after of 5, data appears after HELO,
    // MAIL, RCPT, DATA and the first data piece.
    bool Write(std::string_view data) override {
        ++m_writes;
        return m_inner->Write(data);
    }
    long ReadArrived(char* buffer, std::size_t size) override {
        if (m_writes < m_after)
            return kNothingArrived;
        // m_arrived is handed out in chunks no larger than the caller's buffer. Once it is empty,
        // each later call returns 0.
        const std::size_t count = std::min(size, m_arrived.size());
        std::memcpy(buffer, m_arrived.data(), count);
        m_arrived.erase(0, count);
        return static_cast<long>(count);
    }
    void Close() override { m_inner->Close(); }
    void Cancel() override { m_inner->Cancel(); }
    platform::ConnectionError LastError() const override { return m_inner->LastError(); }
    std::string LastErrorDetail() const override { return m_inner->LastErrorDetail(); }

private:
    std::unique_ptr<platform::Connection> m_inner;
    int m_writes = 0;
    int m_after;
    std::string m_arrived;
};

} // namespace

TEST(CSMTPHostile, RepliesPastTheirLimitsEndTheSession) {
    struct Case {
        const char* name;
        bool authenticate;
        std::vector<std::string> replies;
        bool connects;
        std::string written;
    };
    // The longest line is 4 + 506 + 2 = 512 octets. The next case adds one x for 513, and the one
    // after never sends a line end at all.
    const std::string longest = "220 " + std::string(506, 'x') + "\r\n"; // 512 octets
    const Case cases[] = {
        {"GreetingOfTheLongestLine", false, {longest, "250 hello\r\n"}, true, kHelo},
        {"GreetingLineOneOctetLonger", false, {"220 x" + longest.substr(4)}, false, ""},
        {"GreetingLineThatNeverEnds", false, {"220 " + std::string(100000, 'x')}, false, ""},
        {"ThousandLines", false, {"220 ready\r\n", ReplyLines(1000)}, true, kHelo},
        {"EndlessContinuation", false, {"220 ready\r\n", ReplyLines(100000)}, false, kHelo},
        // A megabyte of challenge: the session stops reading it after the first read.
        {"HugeChallenge",
         true,
         {"220 ready\r\n", "250 AUTH CRAM-MD5\r\n", "334 " + std::string(1 << 20, 'A') + "\r\n"},
         false,
         std::string(kEhlo) + "AUTH CRAM-MD5\r\n"},
    };
    for (const Case& c : cases) {
        FakeServer server;
        for (const std::string& reply : c.replies)
            server.Reply(reply);
        auto smtp = MakeSession(server);
        if (c.connects) {
            EXPECT_EQ(smtp->Connect(c.authenticate), CSMTP::kConnected) << c.name << smtp->GetErrorText();
            continue;
        }
        EXPECT_EQ(smtp->Connect(c.authenticate), CSMTP::kFailed) << c.name;
        // Each overlong reply ends the session with kTooLong and without a QUIT. Fewer than 16
        // reads show the session stops reading early instead of draining the flood.
        EXPECT_EQ(smtp->GetErrorText(), kTooLong) << c.name;
        // Closed without a QUIT: what the server says next could not be told from the rest.
        EXPECT_EQ(server.Written(), c.written) << c.name;
        EXPECT_EQ(server.OpenNow(), 0) << c.name;
        EXPECT_LT(server.ReadSizes().size(), 16u) << c.name;
    }
}

TEST(CSMTPHostile, RepliesNoCommandAskedForFailTheMailAndEndTheSession) {
    struct Case {
        const char* name;
        std::vector<std::string> replies; // from the reply to MAIL on
        int speaksAfterWrite;             // 0: never between replies
        std::string arrived;
        std::string error;
        bool dotSent;
    };
    // dotSent is true only when the unasked-for reply comes after the final dot. In every other
    // case the session stops before sending the terminator.
    const Case cases[] = {
        {"EarlyReplyWithTheGoAhead",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n250 early\r\n", "554 refused\r\n"},
         0,
         "",
         kUnasked + "\n250 early",
         false},
        {"SecondReplyToMail", {"250 ok\r\n250 ok\r\n"}, 0, "", kUnasked + "\n250 ok", false},
        {"ExtraReplyAfterTheDot",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 ok\r\n554 refused\r\n"},
         0,
         "",
         kUnasked + "\n554 refused",
         true},
        // HELO, MAIL, RCPT, DATA and the first piece of the data (the header in it) went; the
        // third piece carries the final ".".
        {"ReplyWhileTheDataGoes",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "554 refused\r\n"},
         5,
         "250 early\r\n",
         kUnasked + "\n250 early",
         false},
        {"CloseWhileTheDataGoes",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 ok\r\n"},
         5,
         "",
         "ソケットエラー",
         false},
        {"ReplyBeforeTheDot",
         {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "554 refused\r\n"},
         6,
         "250 early\r\n",
         kUnasked + "\n250 early",
         false},
    };
    for (const Case& c : cases) {
        FakeServer server;
        server.Reply("220 ready\r\n").Reply("250 hello\r\n");
        for (const std::string& reply : c.replies)
            server.Reply(reply);
        server.Reply("221 bye\r\n");
        platform::ConnectionFactory fake = server.Factory();
        // 1 << 30 is far more writes than a session here makes, so ReadArrived never reports data
        // and only the scripted replies are in play.
        const int after = c.speaksAfterWrite ? c.speaksAfterWrite : 1 << 30;
        auto smtp =
            std::make_unique<CSMTP>("smtp.example.jp", 25, [&]() -> std::unique_ptr<platform::Connection> {
                return std::make_unique<OutOfTurnConnection>(fake(), after, c.arrived);
            });
        smtp->SetLocalHostName("client.example.jp");
        // An ASSERT failure inside this loop aborts the whole test, not just the current case.
        ASSERT_EQ(smtp->Connect(false), CSMTP::kConnected) << c.name;
        // Three pieces of body.
        Message message(std::string(3 * 64 * 1024 - 100, 'x'));
        EXPECT_EQ(smtp->Transmit(message), 0) << c.name;
        // The text is kUnasked, a newline, and the offending reply line without its CRLF. When the
        // server instead closes mid-data, the socket error text is reported.
        EXPECT_EQ(smtp->GetErrorText(), c.error) << c.name;
        EXPECT_EQ(server.Written().ends_with("\r\n.\r\n"), c.dotSent) << c.name;
        // The session ended without a QUIT, and a later Transmit goes nowhere.
        EXPECT_EQ(server.OpenNow(), 0) << c.name;
        const std::string written = server.Written();
        // After such a failure, a later Transmit returns 0 and Disconnect returns 1, and neither
        // writes anything.
        EXPECT_EQ(smtp->Transmit(message), 0) << c.name;
        EXPECT_EQ(smtp->Disconnect(), 1) << c.name;
        EXPECT_EQ(server.Written(), written) << c.name;
    }
}

TEST(CSMTPHostile, EveryReplyHasADeadline) {
    using namespace std::chrono_literals;
    // Each stall outlasts the deadline it meets: only the deadline tells it from a plain time-out.
    FakeServer greeting;
    // Two bytes of the greeting arrive before the 50 ms stall. The 5 ms deadline therefore covers
    // the whole reply, not only the wait for its first byte.
    greeting.Reply("22").Stall(50ms);
    auto smtp = MakeSession(greeting);
    smtp->SetCommandTime(5ms);
    EXPECT_EQ(smtp->Connect(false), CSMTP::kFailed);
    EXPECT_EQ(smtp->GetErrorText(), kDeadline);

    FakeServer dot;
    dot.Reply("220 ready\r\n").Reply("250 hello\r\n");
    // Only the start of the reply to the final dot arrives, then a stall of 3 s against a 1 s
    // deadline.
    dot.Reply("250 ok\r\n").Reply("250 ok\r\n").Reply("354 go\r\n").Reply("25").Stall(3s);
    smtp = MakeSession(dot);
    smtp->SetCommandTime(1s);
    ASSERT_EQ(smtp->Connect(false), CSMTP::kConnected);
    Message message;
    EXPECT_EQ(smtp->Transmit(message), 0);
    EXPECT_EQ(smtp->GetErrorText(), kDeadline);
    EXPECT_TRUE(dot.Written().ends_with("\r\n.\r\n"));
    EXPECT_EQ(smtp->Disconnect(), 1); // no QUIT into a stream out of step
    EXPECT_EQ(dot.OpenNow(), 0);
}

TEST(CSMTPDisconnect, UnreadableQuitReply) {
    FakeServer server;
    auto smtp = Greeted(server);
    // Close() ends the script, so the answer to QUIT cannot be read. Disconnect returns 0, yet the
    // connection is still closed.
    server.Close();
    EXPECT_EQ(smtp->Disconnect(), 0);
    EXPECT_EQ(smtp->GetErrorText(), "ｿｹｯﾄｴﾗｰ");
    EXPECT_EQ(server.OpenNow(), 0);
}

TEST(CSMTPDisconnect, DestructorQuits) {
    FakeServer server;
    // Destroying the temporary session returned by Greeted runs the destructor on a live
    // connection, and the destructor sends QUIT.
    Greeted(server).reset();
    EXPECT_EQ(server.Written(), std::string(kHelo) + "QUIT\r\n");
    EXPECT_EQ(server.OpenNow(), 0);
}

TEST(CSMTPCancel, EndsABlockedReadAndEveryLaterCommand) {
    FakeServer server;
    auto smtp = Greeted(server);
    // The Stall sits between the answer to MAIL and the answer to RCPT. The reply queued after it
    // is never read.
    server.Reply("250 ok\r\n").Stall().Reply("250 ok\r\n");
    int result = -1;
    Message message;
    std::thread sender([&] { result = smtp->Transmit(message); });
    // Waiting until the read is actually blocked makes Cancel interrupt it, rather than land
    // before the read starts.
    ASSERT_TRUE(server.WaitUntilStalled());
    smtp->Cancel();
    // The join comes before result is read, so the write from the sender thread is complete by
    // then.
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(smtp->GetErrorText(), "ソケットエラー");
    // Cancel persists: the later Transmit and Disconnect both return 0, and not even a QUIT is
    // written.
    EXPECT_EQ(smtp->Transmit(message), 0);
    EXPECT_EQ(smtp->Disconnect(), 0);
    EXPECT_EQ(server.Written(),
              std::string(kHelo) + "MAIL FROM:<me@example.jp>\r\nRCPT TO:<to@example.jp>\r\n");
}

TEST(CSMTPCancel, BeforeConnectNothingIsOpened) {
    FakeServer server;
    server.Reply("220 ready\r\n").Reply("250 hello\r\n");
    auto smtp = MakeSession(server);
    smtp->Cancel();
    // A Cancel made before Connect still holds, so Connect fails without opening any connection.
    EXPECT_EQ(smtp->Connect(false), CSMTP::kFailed);
    EXPECT_TRUE(server.Opens().empty());
}

TEST(CSMTPLog, NeverHoldsACredential) {
    testsupport::TempDir folder;
    ASSERT_TRUE(common::BeginCommLog(folder.path(), true));
    // Each session authenticates with a different mechanism, using the RFC 2195 user and password
    // so the CRAM-MD5 answer matches the known one.
    const std::vector<std::vector<std::string>> sessions = {
        {"250 AUTH CRAM-MD5\r\n", "334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n",
         "235 ok\r\n"},
        {"250 AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"},
        {"250 AUTH PLAIN\r\n", "235 ok\r\n"},
    };
    for (const auto& replies : sessions) {
        FakeServer server;
        server.Reply("220 ready\r\n");
        for (const std::string& reply : replies)
            server.Reply(reply);
        server.Reply("221 bye\r\n");
        auto smtp = MakeSession(server, 25, "tim", "tanstaaftanstaaf");
        EXPECT_EQ(smtp->Connect(true), CSMTP::kConnected);
        EXPECT_EQ(smtp->Disconnect(), 1);
    }
    common::EndCommLog();
    const std::string log = testsupport::ReadFile(folder / common::kCommLogFileName);

    // The 21 in the PLAIN credential is 1 + 3 for "tim" + 1 + 16 for the password. Neither the raw
    // secrets nor their Base64 forms may appear anywhere in the log.
    for (const std::string& secret :
         {std::string("tanstaaftanstaaf"), common::Base64Encode("tanstaaftanstaaf"),
          common::Base64Encode("tim"), std::string("dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw"),
          common::Base64Encode(std::string("\0tim\0tanstaaftanstaaf", 21))})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    for (const char* expected : {"Connect smtp.example.jp\r\n", "AUTH CRAM-MD5\r\n", "AUTH LOGIN\r\n",
                                 "235 ok\r\n", "QUIT\r\n", "Disconnect smtp.example.jp\r\n"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    // CRAM-MD5 answer, LOGIN user and password, PLAIN line: four masked lines.
    std::size_t masked = 0;
    // Searching again from at + 1 also finds overlapping matches. That way the LOGIN user and
    // password lines, which share the CRLF between them, count as two.
    for (std::size_t at = log.find("\r\n********\r\n"); at != std::string::npos;
         at = log.find("\r\n********\r\n", at + 1))
        ++masked;
    EXPECT_EQ(masked, 4u);
}

TEST(CSMTPLocalHostName, IsAPlainDomainName) {
    // The result depends on the machine. The test only checks that it is non-empty, at most 80
    // characters, and made of letters, digits, hyphens and dots.
    const std::string name = transport::SmtpLocalHostName();
    ASSERT_FALSE(name.empty());
    EXPECT_LE(name.size(), 80u);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-."),
              std::string::npos);
}
