/*
 * Runs a CPOP3 session against a FakeServer whose reply pieces are scripted in advance, and checks
 * the bytes written, the connections opened and closed, the return codes and the error text. A
 * session is made with MakeSession, logged in with Connect, and then driven through
 * SendCommandOnly (write only), SendCommand (write if given, then read one reply in the chosen
 * mode) or ReadMailReply (stream one mail), and finally Disconnect. The tests cover how replies
 * are cut and joined across pieces, including pipelined replies and dot-unstuffing, as well as
 * bounds on line length, deadlines and unasked bytes, Cancel from another thread, and masking of
 * the password in the communication log.
 */
#include "transport/CPOP3.h"

#include "common/CommLog.h"
#include "platform/Codepage.h"
#include "support/FakeConnection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using testsupport::FakeServer;
using transport::CPOP3;

namespace {

// The exact bytes a login writes; the checks on server.Written() compare against this text and
// against texts that start with it.
constexpr const char* kLogin = "USER alice\r\nPASS s3cret\r\n";

// The session connects through the fake server's factory, so opens, reads and writes all go to the
// script; the port defaults to 110.
std::unique_ptr<CPOP3> MakeSession(FakeServer& server, int port = 110) {
    return std::make_unique<CPOP3>("pop.example.jp", port, "alice", "s3cret", server.Factory());
}

// Greeting, USER and PASS all accepted.
FakeServer& ScriptLogin(FakeServer& server) {
    // Queues the three replies a login reads: the greeting, then the answers to USER and to PASS.
    return server.Reply("+OK ready\r\n").Reply("+OK\r\n").Reply("+OK logged in\r\n");
}

// Calls `check` for every cut of `text` into three pieces that are not empty, but the last.
void ForEachCut(const std::string& text, const std::function<void(std::size_t, std::size_t)>& check) {
    // `first` runs from 1 to size-1 and `second` from first+1 to size, so the first two pieces are
    // never empty and the last is empty when second equals size. For a text of 3 bytes the cuts
    // are (1,2), (1,3) and (2,3).
    for (std::size_t first = 1; first < text.size(); ++first) {
        for (std::size_t second = first + 1; second <= text.size(); ++second) {
            SCOPED_TRACE(std::to_string(first) + "," + std::to_string(second));
            check(first, second);
        }
    }
}

// A login, then `reply` in three pieces cut at `first` and `second`, the last joined by `next`.
void ScriptCutReply(FakeServer& server, const std::string& reply, std::size_t first, std::size_t second,
                    const std::string& next) {
    // `next` is joined onto the last piece, so the following reply arrives in the same read as the
    // tail of this one and has to be kept for the next read.
    ScriptLogin(server)
        .Reply(reply.substr(0, first))
        .Reply(reply.substr(first, second - first))
        .Reply(reply.substr(second) + next);
}

// A session that is logged in; the script continues with `server`'s later items.
std::unique_ptr<CPOP3> LoggedIn(FakeServer& server) {
    // Uses EXPECT rather than ASSERT because ASSERT can only be used in a function returning void.
    auto pop = MakeSession(server);
    EXPECT_EQ(pop->Connect(), CPOP3::kLoggedIn);
    return pop;
}

} // namespace

TEST(CPOP3Connect, LogsInWithExactBytesAndOnlyOnce) {
    FakeServer server;
    ScriptLogin(server);
    auto pop = MakeSession(server);
    // Before any exchange, the error text is the fixed "undefined error" text; after the login it
    // holds the last reply line.
    EXPECT_EQ(pop->GetErrorText(), "未定義のエラーです");

    EXPECT_EQ(pop->Connect(), CPOP3::kLoggedIn);
    EXPECT_EQ(server.Written(), kLogin);
    ASSERT_EQ(server.Opens().size(), 1u);
    EXPECT_EQ(server.Opens()[0].host, "pop.example.jp");
    EXPECT_EQ(server.Opens()[0].port, 110);
    EXPECT_EQ(pop->GetErrorText(), "+OK logged in\r\n");

    // Already logged in: nothing is sent or opened again.
    EXPECT_EQ(pop->Connect(), CPOP3::kLoggedIn);
    EXPECT_EQ(server.Written(), kLogin);
    EXPECT_EQ(server.Opens().size(), 1u);
}

TEST(CPOP3Connect, OnlyPort995AsksForTls) {
    // Ports 587 and 9950 show that only the exact port 995 opens with TLS.
    for (auto [port, tls] : {std::pair{995, true}, {110, false}, {587, false}, {9950, false}}) {
        FakeServer server;
        ScriptLogin(server);
        auto pop = MakeSession(server, port);
        EXPECT_EQ(pop->Connect(), CPOP3::kLoggedIn) << port;
        ASSERT_EQ(server.Opens().size(), 1u);
        EXPECT_EQ(server.Opens()[0].port, port);
        EXPECT_EQ(server.Opens()[0].tls, tls) << port;
    }
}

TEST(CPOP3Connect, FailuresAnswerTheirCodeAndText) {
    struct Case {
        const char* name;
        int port;
        std::function<void(FakeServer&)> script;
        int result;
        const char* error;
        const char* written;
    };
    // Failures on the greeting give a different error text on port 995 than on port 110, and only
    // a refused PASS returns kPasswordRefused instead of kNotConnected.
    const Case cases[] = {
        {"ErrGreeting", 110, [](FakeServer& s) { s.Reply("-ERR busy\r\n"); }, CPOP3::kNotConnected,
         "サーバーに接続できませんでした", ""},
        {"ClosedGreeting", 110, [](FakeServer& s) { s.Close(); }, CPOP3::kNotConnected, "ソケットエラー", ""},
        {"TlsErrGreeting", 995, [](FakeServer& s) { s.Reply("-ERR busy\r\n"); }, CPOP3::kNotConnected,
         "サーバーへの接続ができません", ""},
        {"TlsEmptyGreeting", 995, [](FakeServer& s) { s.Reply(""); }, CPOP3::kNotConnected,
         "サーバーへの接続ができません", ""},
        {"UserRefused", 110, [](FakeServer& s) { s.Reply("+OK\r\n").Reply("-ERR who?\r\n"); },
         CPOP3::kNotConnected, "ユーザー名が不正です", "USER alice\r\n"},
        {"PassRefused", 110, [](FakeServer& s) { s.Reply("+OK\r\n").Reply("+OK\r\n").Reply("-ERR no\r\n"); },
         CPOP3::kPasswordRefused, "ユーザー名とパスワードの組み合わせが不正です", kLogin},
        // A failed read is a failed command: USER and PASS go out once only.
        {"UserReadFails", 110, [](FakeServer& s) { s.Reply("+OK\r\n").Fail().Reply("+OK\r\n"); },
         CPOP3::kNotConnected, "ソケットエラー", "USER alice\r\n"},
        {"PassReadCut", 110,
         [](FakeServer& s) { s.Reply("+OK\r\n").Reply("+OK\r\n").Close().Reply("+OK\r\n"); },
         CPOP3::kPasswordRefused, "ソケットエラー", kLogin},
        {"UserWriteFails", 110, [](FakeServer& s) { s.Reply("+OK\r\n").FailWritesAfter(0); },
         CPOP3::kNotConnected, "ソケットエラー", ""},
        {"OpenFails", 110, [](FakeServer& s) { s.FailNextOpen(); }, CPOP3::kNotConnected,
         "サーバーへの接続ができません", ""},
        {"TlsHostUnknown", 995, [](FakeServer& s) { s.FailNextOpen(platform::ConnectionError::kResolve); },
         CPOP3::kNotConnected, "サーバーへの接続に失敗しました", ""},
        {"NoConnectionMade", 110, [](FakeServer& s) { s.RefuseToMake(); }, CPOP3::kNotConnected,
         "ソケットの作成に失敗しました", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        c.script(server);
        auto pop = MakeSession(server, c.port);
        EXPECT_EQ(pop->Connect(), c.result);
        EXPECT_EQ(pop->GetErrorText(), c.error);
        EXPECT_EQ(server.Written(), c.written); // never a QUIT or a second USER or PASS
        // Each failure must leave no connection open.
        EXPECT_EQ(server.OpenNow(), 0);
    }
}

TEST(CPOP3Connect, LowerCaseErrIsNoError) {
    FakeServer server;
    // Only "-ERR" in upper case counts as a refusal, so "-err" and "-errata" are accepted as the
    // answers to the greeting and to USER.
    server.Reply("-err but fine\r\n").Reply("-errata\r\n").Reply("+OK\r\n");
    auto pop = MakeSession(server);
    EXPECT_EQ(pop->Connect(), CPOP3::kLoggedIn);
}

TEST(CPOP3Disconnect, SendsQuitClosesAndCanConnectAgain) {
    FakeServer server;
    // Two logins are queued: the first QUIT is answered +OK, and the second session's QUIT is
    // answered -ERR.
    ScriptLogin(server).Reply("+OK bye\r\n");
    ScriptLogin(server).Reply("-ERR late\r\n");
    auto pop = LoggedIn(server);

    // Disconnect returns 1 when QUIT is answered +OK. It returns 0, and sets the error text, when
    // QUIT is answered -ERR; the connection is closed in both cases.
    EXPECT_EQ(pop->Disconnect(), 1);
    EXPECT_EQ(server.Written(), std::string(kLogin) + "QUIT\r\n");
    EXPECT_EQ(server.Closes(), 1);

    // Not logged in: nothing is sent.
    EXPECT_EQ(pop->Disconnect(), 1);
    EXPECT_EQ(server.Closes(), 1);

    EXPECT_EQ(pop->Connect(), CPOP3::kLoggedIn);
    EXPECT_EQ(server.Opens().size(), 2u);
    EXPECT_EQ(pop->Disconnect(), 0);
    EXPECT_EQ(pop->GetErrorText(), "終了処理中にエラーが発生しました");
    EXPECT_EQ(server.Written(), std::string(kLogin) + "QUIT\r\n" + kLogin + "QUIT\r\n");
    EXPECT_EQ(server.Closes(), 2);
}

TEST(CPOP3Disconnect, DestructorQuitsALoggedInSession) {
    FakeServer server;
    ScriptLogin(server).Reply("+OK\r\n");
    // Destroying the session while it is logged in sends QUIT and closes the connection.
    LoggedIn(server).reset();
    EXPECT_EQ(server.Written(), std::string(kLogin) + "QUIT\r\n");
    EXPECT_EQ(server.Closes(), 1);
}

TEST(CPOP3Stat, ParsesCountAndSize) {
    struct Case {
        const char* reply;
        int count;
        // The size is preset to 77 before each call, so a row that keeps 77 proves Stat left the
        // size untouched.
        int64_t size; // 77: left as it was
        const char* error;
    };
    // 5000000000 is past 32 bits, so the size must be kept in 64 bits. A count of 99999999999, a
    // reply with no numbers, -ERR and a closed connection all return -1; only the last two are
    // checked for error text.
    const Case cases[] = {
        {"+OK 5 12345\r\n", 5, 12345, nullptr},
        {"+OK 0 0\r\n", 0, 0, nullptr},
        {"+OK 2 320 \r\n", 2, 320, nullptr},
        {"+OK 1 5000000000\r\n", 1, 5000000000LL, nullptr},
        {"+OK\r\n", -1, 77, nullptr},
        {"+OK 99999999999 1\r\n", -1, 77, nullptr},
        {"-ERR 1 2\r\n", -1, 77, "ステータスが不正です"},
        {"", -1, 77, "ソケットエラー"}, // the server closed the connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        FakeServer server;
        ScriptLogin(server).Reply(c.reply);
        auto pop = LoggedIn(server);
        int64_t size = 77;
        EXPECT_EQ(pop->Stat(size), c.count);
        EXPECT_EQ(size, c.size);
        if (c.error) {
            EXPECT_EQ(pop->GetErrorText(), c.error);
        }
        EXPECT_EQ(server.Written(), std::string(kLogin) + "STAT\r\n");
    }
}

TEST(CPOP3Replies, SingleLineEndsAtItsLineEndAndKeepsWhatFollows) {
    FakeServer server;
    // The first reply "+OK 1 200\r\n" arrives over four reads, and the fourth read also carries
    // the whole second reply and the start of the third.
    ScriptLogin(server).Reply("+OK 1 ").Reply("20").Reply("0\r").Reply("\n+OK 2 300\r\n+OK").Reply(" 3\r\n");
    auto pop = LoggedIn(server);
    // Pipelined: the rest of a read is the start of the next replies, not lost and not a reply
    // of its own while it has no line end.
    ASSERT_TRUE(pop->SendCommandOnly("LIST 1\r\n"));
    ASSERT_TRUE(pop->SendCommandOnly("LIST 2\r\n"));
    ASSERT_TRUE(pop->SendCommandOnly("LIST 3\r\n"));
    std::string reply;
    // An empty command sends nothing and only reads the next reply already owed.
    ASSERT_TRUE(pop->SendCommand({}, reply, CPOP3::kSingleLine));
    EXPECT_EQ(reply, "+OK 1 200\r\n");
    ASSERT_TRUE(pop->SendCommand({}, reply, CPOP3::kSingleLine));
    EXPECT_EQ(reply, "+OK 2 300\r\n");
    ASSERT_TRUE(pop->SendCommand({}, reply, CPOP3::kSingleLine));
    EXPECT_EQ(reply, "+OK 3\r\n");
    EXPECT_EQ(server.Written(), std::string(kLogin) + "LIST 1\r\nLIST 2\r\nLIST 3\r\n");
}

TEST(CPOP3Replies, MultiLineJoinsPiecesWhereverTheTerminatorIsSplit) {
    // Multi-line mode returns the reply raw, so "..dot" stays stuffed; only ReadMailReply
    // unstuffs.
    const std::string body = "+OK\r\n1 abc\r\n..dot\r\n2 def\r\n.\r\n";
    ForEachCut(body, [&](std::size_t first, std::size_t second) {
        FakeServer server;
        ScriptCutReply(server, body, first, second, "+OK next\r\n");
        auto pop = LoggedIn(server);
        // Both commands go out before any read, so the "+OK next" that arrives with the terminator
        // answers the NOOP and is not unasked.
        ASSERT_TRUE(pop->SendCommandOnly("UIDL\r\n"));
        ASSERT_TRUE(pop->SendCommandOnly("NOOP\r\n"));
        std::string reply;
        ASSERT_TRUE(pop->SendCommand({}, reply, CPOP3::kMultiLine));
        ASSERT_EQ(reply, body);
        ASSERT_TRUE(pop->SendCommand({}, reply, CPOP3::kSingleLine));
        ASSERT_EQ(reply, "+OK next\r\n");
    });
}

TEST(CPOP3Replies, MultiLineEndsAtAnErrLineOrFailsWhenCut) {
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> script;
        bool ok;
        const char* reply;
    };
    // An -ERR first line ends a multi-line reply at its line end. A lower-case "-err" is no error,
    // so the reply waits for the "." line. A reply cut off before its terminator returns false.
    const Case cases[] = {
        {"EmptyList", [](FakeServer& s) { s.Reply("+OK\r\n.\r\n"); }, true, "+OK\r\n.\r\n"},
        {"ErrLine", [](FakeServer& s) { s.Reply("-ERR no such message\r\n").Reply("+OK\r\n"); }, true,
         "-ERR no such message\r\n"},
        {"ErrLineSplit", [](FakeServer& s) { s.Reply("-E").Reply("RR gone\r").Reply("\n"); }, true,
         "-ERR gone\r\n"},
        {"LowerCaseErrWaitsForTerminator", [](FakeServer& s) { s.Reply("-err x\r\n").Reply("a\r\n.\r\n"); },
         true, "-err x\r\na\r\n.\r\n"},
        {"ClosedBeforeTerminator", [](FakeServer& s) { s.Reply("+OK\r\nline\r\n").Close(); }, false, ""},
        {"FailedBeforeTerminator", [](FakeServer& s) { s.Reply("+OK\r\nline\r\n").Fail(); }, false, ""},
        {"ClosedBeforeFirstLine", [](FakeServer& s) { s.Reply("+OK").Close(); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        ScriptLogin(server);
        c.script(server);
        auto pop = LoggedIn(server);
        // The reply starts as "stale", so the empty reply expected on failure proves the session
        // cleared it.
        std::string reply = "stale";
        EXPECT_EQ(pop->SendCommand("RETR 1\r\n", reply, CPOP3::kMultiLine), c.ok);
        EXPECT_EQ(reply, c.reply);
        if (!c.ok) {
            EXPECT_EQ(pop->GetErrorText(), "ソケットエラー");
        }
    }
}

TEST(CPOP3Replies, ReadsInPiecesByMode) {
    FakeServer server;
    ScriptLogin(server).Reply("+OK\r\n.\r\n").Reply("+OK\r\n.\r\n");
    auto pop = LoggedIn(server);
    std::string reply;
    ASSERT_TRUE(pop->SendCommand("UIDL\r\n", reply, CPOP3::kMultiLine));
    // The last read size shows the mode: reads of 10000 bytes for kMultiLine and 2000 for
    // kMultiLineSmall.
    EXPECT_EQ(server.ReadSizes().back(), 10000u);
    ASSERT_TRUE(pop->SendCommand("UIDL\r\n", reply, CPOP3::kMultiLineSmall));
    EXPECT_EQ(server.ReadSizes().back(), 2000u);
}

TEST(CPOP3Replies, LargeMessageArrivesWholeAndEveryReplySizeIsReported) {
    // 30 MB of message lines, delivered as a server would: in pieces smaller than a read.
    const std::string line = "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    std::string message = "+OK 31000000 octets\r\n";
    while (message.size() < 30'000'000)
        message += line;
    message += ".\r\n";
    FakeServer server;
    ScriptLogin(server);
    for (std::size_t at = 0; at < message.size(); at += 8000)
        server.Reply(message.substr(at, 8000));

    auto pop = MakeSession(server);
    std::vector<int64_t> sizes;
    // onTransfer is called once per reply with the reply's full size: 11, 5 and 15 are the lengths
    // of "+OK ready\r\n", "+OK\r\n" and "+OK logged in\r\n", and then the whole message comes as a
    // single call, not one per 8000-byte piece.
    pop->onTransfer = [&](int64_t bytes) { sizes.push_back(bytes); };
    ASSERT_EQ(pop->Connect(), CPOP3::kLoggedIn);
    std::string reply;
    ASSERT_TRUE(pop->SendCommand("RETR 1\r\n", reply, CPOP3::kMultiLine));
    EXPECT_TRUE(reply == message); // not EXPECT_EQ: a failure would print 30 MB
    EXPECT_EQ(sizes, (std::vector<int64_t>{11, 5, 15, static_cast<int64_t>(message.size())}));
}

TEST(CPOP3Replies, NothingIsReadOrSentWithoutAConnection) {
    FakeServer server;
    auto pop = MakeSession(server);
    std::string reply;
    EXPECT_FALSE(pop->SendCommand("UIDL\r\n", reply, CPOP3::kMultiLine));
    int64_t size = 0;
    // Without Connect there is no connection, so SendCommand fails, Stat returns -1, and
    // server.Made() shows that no connection was even created.
    EXPECT_EQ(pop->Stat(size), -1);
    EXPECT_EQ(server.Made(), 0);
}

TEST(CPOP3Cancel, EndsABlockedReadAndEveryLaterCommand) {
    FakeServer server;
    ScriptLogin(server).Reply("+OK 900000 octets\r\npart").Stall().Reply("+OK\r\n");
    auto pop = LoggedIn(server);

    // Starts as true, so a false afterwards proves SendCommand returned false.
    bool answered = true;
    std::string reply = "stale";
    std::thread reader([&] { answered = pop->SendCommand("RETR 1\r\n", reply, CPOP3::kMultiLine); });
    // Waiting for the stall makes Cancel land while the read is blocked, rather than before RETR
    // is written.
    ASSERT_TRUE(server.WaitUntilStalled());
    pop->Cancel();
    reader.join();
    EXPECT_FALSE(answered);
    // The cancelled read leaves the reply empty.
    EXPECT_EQ(reply, "");
    EXPECT_GE(server.Cancels(), 1);

    // The session stays failed: no command goes out any more.
    int64_t size = 0;
    EXPECT_EQ(pop->Stat(size), -1);
    // Disconnect returns 0 and writes no QUIT after a cancel, but the connection is still closed
    // exactly once.
    EXPECT_EQ(pop->Disconnect(), 0);
    EXPECT_EQ(server.Written(), std::string(kLogin) + "RETR 1\r\n");
    EXPECT_EQ(server.Closes(), 1);
}

TEST(CPOP3Cancel, BeforeConnectNothingIsOpened) {
    FakeServer server;
    ScriptLogin(server);
    auto pop = MakeSession(server);
    // A Cancel made before Connect makes Connect fail without opening anything.
    pop->Cancel();
    EXPECT_EQ(pop->Connect(), CPOP3::kNotConnected);
    EXPECT_TRUE(server.Opens().empty());
}

TEST(CPOP3Log, HoldsTheSessionWithThePasswordMasked) {
    testsupport::TempDir folder;
    // Logging starts before both sessions and ends after them, so the file holds a successful
    // session and a refused one.
    ASSERT_TRUE(common::BeginCommLog(folder.path(), true));
    {
        FakeServer server;
        ScriptLogin(server).Reply("+OK bye\r\n");
        auto pop = LoggedIn(server);
        pop->Disconnect();
    }
    {
        FakeServer server;
        server.Reply("+OK\r\n").Reply("+OK\r\n").Reply("-ERR no\r\n");
        auto pop = MakeSession(server);
        EXPECT_EQ(pop->Connect(), CPOP3::kPasswordRefused);
    }
    common::EndCommLog();
    const std::string log = testsupport::ReadFile(folder / common::kCommLogFileName);

    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    // The log is written in CP932, so the Japanese parts of the expected text are converted before
    // the search.
    const std::string sentPass = "Send 15" + platform::Utf8ToCp932("ﾊﾞｲﾄ") + "\r\nPASS ********\r\n";
    std::size_t first = log.find(sentPass);
    ASSERT_NE(first, std::string::npos);
    // Searching again from first+1 finds the second masked PASS line, which comes from the refused
    // session.
    EXPECT_NE(log.find(sentPass, first + 1), std::string::npos);
    for (const char* expected : {"Connect pop.example.jp\r\n", "USER alice\r\n", "+OK logged in\r\n",
                                 "QUIT\r\n", "Disconnect pop.example.jp\r\n"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    const std::string refused =
        "Connect " + platform::Utf8ToCp932("ユーザー名とパスワードの組み合わせが不正です");
    EXPECT_NE(log.find(refused), std::string::npos);
}

namespace {

// What ReadMailReply gave for one RETR.
struct MailRead {
    // The defaults kFailed and -1 show when ReadMailReply left a field unset.
    CPOP3::MailReply result = CPOP3::MailReply::kFailed;
    std::string status;
    std::string mail;
    int64_t bytes = -1;
};

// Writes RETR, then streams the reply with ReadMailReply, appending each piece to `mail`;
// `announced` is the size the server gave for the mail.
MailRead ReadMail(CPOP3& pop, int64_t announced) {
    MailRead read;
    EXPECT_TRUE(pop.SendCommandOnly("RETR 1\r\n"));
    read.result = pop.ReadMailReply(
        read.status, [&](std::string_view piece) { read.mail += piece; }, announced, read.bytes);
    return read;
}

} // namespace

TEST(CPOP3Mail, ArrivesUnstuffedWhereverTheReplyIsSplit) {
    const std::string mail = "Subject: dots\r\n\r\n.\r\n..two\r\nx.\r\n\r\n.\r\nend\r\n";
    // The reply stuffs each line that begins with "." by adding another dot; "x." is not stuffed
    // because its dot does not start the line.
    const std::string reply =
        "+OK 48 octets\r\nSubject: dots\r\n\r\n..\r\n...two\r\nx.\r\n\r\n..\r\nend\r\n.\r\n";
    ForEachCut(reply, [&](std::size_t first, std::size_t second) {
        FakeServer server;
        ScriptCutReply(server, reply, first, second, "+OK next\r\n");
        auto pop = LoggedIn(server);
        std::vector<int64_t> sizes;
        pop->onTransfer = [&](int64_t bytes) { sizes.push_back(bytes); };
        // The NOOP is pipelined, so the bytes after the mail have a command to answer.
        ASSERT_TRUE(pop->SendCommandOnly("RETR 1\r\n"));
        ASSERT_TRUE(pop->SendCommandOnly("NOOP\r\n"));
        MailRead read;
        read.result = pop->ReadMailReply(
            read.status, [&](std::string_view piece) { read.mail += piece; }, 48, read.bytes);
        ASSERT_EQ(read.result, CPOP3::MailReply::kMail);
        ASSERT_EQ(read.status, "+OK 48 octets\r\n");
        ASSERT_EQ(read.mail, mail);
        // bytes is the unstuffed mail's length, 41, not the announced 48; a mail a little short of
        // its announced size is still accepted.
        ASSERT_EQ(read.bytes, static_cast<int64_t>(mail.size()));
        // One transfer report is made for the whole raw reply, including the status line and the
        // terminator.
        ASSERT_EQ(sizes, std::vector<int64_t>{static_cast<int64_t>(reply.size())});
        std::string next;
        ASSERT_TRUE(pop->SendCommand({}, next, CPOP3::kSingleLine));
        ASSERT_EQ(next, "+OK next\r\n");
    });
}

TEST(CPOP3Mail, ALargeMailIsHandedOnInPiecesAsItArrives) {
    const std::string line = "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    std::string body;
    while (body.size() < 5'000'000)
        body += line;
    FakeServer server;
    ScriptLogin(server).Reply("+OK\r\n");
    for (std::size_t at = 0; at < body.size(); at += 8000)
        server.Reply(body.substr(at, 8000));
    server.Reply(".\r\n");
    auto pop = LoggedIn(server);
    std::size_t pieces = 0;
    std::size_t largest = 0;
    std::size_t total = 0;
    std::string status;
    int64_t bytes = 0;
    ASSERT_TRUE(pop->SendCommandOnly("RETR 1\r\n"));
    EXPECT_EQ(pop->ReadMailReply(
                  status,
                  [&](std::string_view piece) {
                      ++pieces;
                      largest = std::max(largest, piece.size());
                      total += piece.size();
                  },
                  static_cast<int64_t>(body.size()), bytes),
              CPOP3::MailReply::kMail);
    EXPECT_EQ(total, body.size());
    EXPECT_GT(pieces, 10u);
    // More than ten pieces, none of them 300000 bytes, for a mail of about 5 MB.
    EXPECT_LT(largest, 300'000u) << "the mail is never held whole";
}

TEST(CPOP3Mail, RefusedAndBrokenReplies) {
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> script;
        int64_t announced;
        CPOP3::MailReply result;
        const char* error; // after a failure
        bool quits;        // Disconnect still sends QUIT
    };
    // A run of 1000 bytes with no line end, used both as mail lines and as a status line that
    // never ends.
    const std::string endless(1000, 'x');
    // Only a refusal and a mail short of an estimated size leave the session usable, so only they
    // send QUIT; in every other case the session is abandoned.
    const Case cases[] = {
        {"Refused", [](FakeServer& s) { s.Reply("-ERR no such message\r\n"); }, 10,
         CPOP3::MailReply::kRefused, nullptr, true},
        {"NeitherOkNorErr", [](FakeServer& s) { s.Reply("Hello\r\nline\r\n.\r\n"); }, 10,
         CPOP3::MailReply::kFailed, "サーバーの応答が不正です", false},
        {"RunsFarPastItsSize",
         [&](FakeServer& s) {
             // The announced size is 100, but 200 lines of 1002 bytes follow.
             s.Reply("+OK\r\n");
             for (int i = 0; i < 200; ++i)
                 s.Reply(endless + "\r\n");
         },
         100, CPOP3::MailReply::kFailed, "メールがサーバーの示したサイズを大きく超えました", false},
        // A server that did not stuff a lone "." line: the mail ends early, the rest follows.
        {"CutShort", [](FakeServer& s) { s.Reply("+OK\r\nSubject: x\r\n\r\n.\r\nthe rest\r\n.\r\n"); }, 1000,
         CPOP3::MailReply::kFailed, "メールがサーバーの示したサイズより短く終わりました", false},
        // A server that only estimates sizes: short, and nothing but the next reply follows.
        {"ShortOfAnEstimatedSize", [](FakeServer& s) { s.Reply("+OK\r\nSubject: x\r\n\r\n.\r\n"); }, 1000,
         CPOP3::MailReply::kMail, nullptr, true},
        {"StatusLineTooLong",
         [&](FakeServer& s) {
             // Five pieces of 1000 bytes with no line end: the status line runs past its limit.
             for (int i = 0; i < 5; ++i)
                 s.Reply(endless);
         },
         10, CPOP3::MailReply::kFailed, "サーバーの応答行が長すぎます", false},
        {"ClosedInTheMail", [](FakeServer& s) { s.Reply("+OK\r\nSubject: x\r\n").Close(); }, 10,
         CPOP3::MailReply::kFailed, "ソケットエラー", false},
        {"BytesAfterTheMailUnasked", [](FakeServer& s) { s.Reply("+OK\r\nab\r\n.\r\n+OK 2 3\r\n"); }, 4,
         CPOP3::MailReply::kFailed, "コマンドを送っていないのにサーバーからデータが届きました", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        ScriptLogin(server);
        c.script(server);
        // Queued for the QUIT of the cases that still quit.
        server.Reply("+OK bye\r\n");
        auto pop = LoggedIn(server);
        const MailRead read = ReadMail(*pop, c.announced);
        EXPECT_EQ(read.result, c.result);
        if (c.error) {
            EXPECT_EQ(pop->GetErrorText(), c.error);
        }
        EXPECT_EQ(pop->Disconnect(), c.quits ? 1 : 0);
        // Abandoned: no QUIT, so the server deletes nothing this session asked it to.
        EXPECT_EQ(server.Written(), std::string(kLogin) + "RETR 1\r\n" + (c.quits ? "QUIT\r\n" : ""));
        EXPECT_EQ(server.Closes(), 1);
    }
    // The endless ones were not read to their end.
    FakeServer server;
    ScriptLogin(server).Reply("+OK\r\n");
    for (int i = 0; i < 1000; ++i)
        server.Reply(endless + "\r\n");
    auto pop = LoggedIn(server);
    EXPECT_EQ(ReadMail(*pop, 100).result, CPOP3::MailReply::kFailed);
    // Of 1000 queued pieces, more than 900 are left unread, so the read stopped once the size was
    // exceeded.
    EXPECT_GT(server.Unread(), 900u);
}

TEST(CPOP3Bounds, AStatusLinePastItsLimitEndsTheSessionUnreadOn) {
    const std::string line(600, 'x');
    FakeServer endless;
    for (int i = 0; i < 1000; ++i)
        endless.Reply("+OK " + line);
    auto pop = MakeSession(endless);
    EXPECT_EQ(pop->Connect(), CPOP3::kNotConnected);
    EXPECT_EQ(pop->GetErrorText(), "サーバーの応答行が長すぎます");
    EXPECT_GT(endless.Unread(), 990u);
    // The session fails on the greeting and writes nothing, not even USER.
    EXPECT_EQ(endless.Written(), "");

    // A whole line past the limit, in one read, fails the same; one at the limit passes.
    for (const std::size_t size : {CPOP3::kMaxStatusLine, CPOP3::kMaxStatusLine + 1}) {
        FakeServer server;
        // "+OK 1" is 5 bytes and "\r\n" is 2, so size-7 spaces make a line of exactly `size`
        // bytes. At kMaxStatusLine, Stat returns a count of 1; one byte more returns -1.
        ScriptLogin(server).Reply("+OK 1" + std::string(size - 7, ' ') + "\r\n");
        auto session = LoggedIn(server);
        int64_t total = 0;
        EXPECT_EQ(session->Stat(total), size == CPOP3::kMaxStatusLine ? 1 : -1) << size;
    }
}

TEST(CPOP3Bounds, BytesSentUnaskedAbandonTheSession) {
    FakeServer server;
    // Both LIST answers arrive in one read after a single LIST, so the second is unasked.
    ScriptLogin(server).Reply("+OK 1 200\r\n+OK 2 300\r\n").Reply("+OK bye\r\n");
    auto pop = LoggedIn(server);
    std::string reply;
    EXPECT_FALSE(pop->SendCommand("LIST 1\r\n", reply, CPOP3::kSingleLine));
    EXPECT_EQ(pop->GetErrorText(), "コマンドを送っていないのにサーバーからデータが届きました");
    // Once abandoned, the session writes nothing more: DELE is refused and Disconnect returns 0
    // without a QUIT.
    EXPECT_TRUE(pop->Abandoned());
    EXPECT_FALSE(pop->SendCommandOnly("DELE 1\r\n"));
    EXPECT_EQ(pop->Disconnect(), 0);
    EXPECT_EQ(server.Written(), std::string(kLogin) + "LIST 1\r\n");
}

TEST(CPOP3Bounds, AReplyPastItsDeadlineFailsAndNothingMoreIsSent) {
    FakeServer server;
    ScriptLogin(server);
    auto pop = MakeSession(server);
    // No time at all: the first read already meets the deadline.
    pop->SetCommandTime(std::chrono::milliseconds(0));
    EXPECT_EQ(pop->Connect(), CPOP3::kNotConnected);
    EXPECT_EQ(pop->GetErrorText(), "サーバーの応答が制限時間を超えました");
    EXPECT_EQ(server.Written(), "");

    FakeServer later;
    ScriptLogin(later).Reply("+OK 1 100\r\n").Reply("+OK bye\r\n");
    auto session = LoggedIn(later);
    // The deadline is set only after the login, so the login succeeds and the STAT that follows
    // fails.
    session->SetCommandTime(std::chrono::milliseconds(0));
    int64_t total = 0;
    EXPECT_EQ(session->Stat(total), -1);
    EXPECT_EQ(session->Disconnect(), 0);
    // Only the login bytes go out; the STAT read fails at the deadline and Disconnect writes no
    // QUIT.
    EXPECT_EQ(later.Written(), kLogin);
}

TEST(CPOP3Bounds, AListingOfAHundredThousandLinesIsRead) {
    std::string listing = "+OK\r\n";
    for (int i = 1; i <= 100000; ++i)
        listing += std::to_string(i) + " 0123456789abcdef0123456789abcdef-" + std::to_string(i) + "\r\n";
    listing += ".\r\n";
    FakeServer server;
    ScriptLogin(server);
    // The listing arrives in 9000-byte pieces, so lines and the terminator are cut at arbitrary
    // places.
    for (std::size_t at = 0; at < listing.size(); at += 9000)
        server.Reply(listing.substr(at, 9000));
    auto pop = LoggedIn(server);
    std::string reply;
    ASSERT_TRUE(pop->SendCommand("UIDL\r\n", reply, CPOP3::kMultiLine));
    // EXPECT_TRUE is used so that a failure does not print the whole listing.
    EXPECT_TRUE(reply == listing);
}
