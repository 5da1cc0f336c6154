// velm-tool send against SMTP servers that misbehave on loopback: a reply that never ends, a
// greeting line that never ends, bytes dripped to keep the client waiting, and replies that come
// while the mail's data is still going out (an early 250, a drop). Each must end in time with
// the failure's exit code and its text, never pass for a mail sent. A record whose attachment
// file is gone is refused before any server hears of it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/HostileSmtpServer.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The bound of each command given to velm-tool: far below the minute a dripping server keeps
// each wait alive, and far above what a sound exchange on loopback takes.
constexpr int kDeadlineMs = 1000;

struct HostileCase {
    const char* name;
    std::function<void(SmtpPeer&)> script;
    const char* error; // a part of the error text; empty for the sound exchange
    std::size_t bodySize = 100;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// The answer to the "." and QUIT, as a sound server gives them.
void FinishSoundly(SmtpPeer& peer) {
    if (peer.DataToDot() && peer.Say("250 queued\r\n") && peer.Expect("QUIT"))
        peer.Say("221 bye\r\n");
}

const HostileCase kCases[] = {
    {"Sound",
     [](SmtpPeer& peer) {
         if (peer.UpToData())
             FinishSoundly(peer);
     },
     ""},
    {"EndlessReply",
     [](SmtpPeer& peer) {
         if (peer.Say("220 ready\r\n") && peer.Expect("HELO "))
             peer.SayForever("250-and more\r\n");
     },
     "SMTPｻｰﾊﾞｰの応答が長すぎます"},
    {"GreetingLineThatNeverEnds",
     [](SmtpPeer& peer) {
         if (peer.Say("220 "))
             peer.SayForever("x");
     },
     "SMTPｻｰﾊﾞｰの応答が長すぎます"},
    {"DrippedGreeting", [](SmtpPeer& peer) { peer.Drip("220-slowly\r\n"); }, "制限時間"},
    {"DrippedAnswerToTheDot",
     [](SmtpPeer& peer) {
         if (peer.UpToData() && peer.DataToDot())
             peer.Drip("250-still checking\r\n");
     },
     "制限時間"},
    // An early 250 with the go-ahead, then a refusal of the "." (or no answer at all).
    {"EarlyReplyWithTheGoAhead",
     [](SmtpPeer& peer) {
         if (peer.UpToData("354 go ahead\r\n250 early\r\n") && peer.DataToDot())
             peer.Say("554 refused\r\n");
     },
     "SMTPｻｰﾊﾞｰが求めていない応答を返しました"},
    {"EarlyReplyThenDrop", [](SmtpPeer& peer) { peer.UpToData("354 go ahead\r\n250 early\r\n"); },
     "SMTPｻｰﾊﾞｰが求めていない応答を返しました"},
    // A 250 while the data goes out, then the connection dropped: whether the client sees the
    // reply or the drop first, the mail failed.
    {"ReplyInTheDataThenDrop",
     [](SmtpPeer& peer) {
         if (peer.UpToData() && peer.Take(64 * 1024))
             peer.Say("250 early\r\n");
     },
     "", 4 * 1024 * 1024},
};

class SendHostileTest : public ::testing::TestWithParam<HostileCase> {
protected:
    // A data folder whose account "main" sends through 127.0.0.1:`port` without authentication.
    void WriteAccount(int port) {
        testsupport::DataFolderBuilder folder(m_dir / "data");
        common::CMailAccount& account = folder.Account(0, "main");
        account.senderName = "Taro";
        account.senderAddress = "taro@example.jp";
        account.smtpServer = "127.0.0.1";
        account.smtpPort = port;
        folder.WriteSettings();
    }

    fs::path Describe(std::size_t bodySize) {
        std::string body;
        while (body.size() < bodySize)
            body += "A line of the body that fills it up to its size.\n";
        WriteFile(m_dir / "a000000.txt", "Date: 10:00 01/02/2024\r\nReply: 4\r\nTo: hanako@example.jp\r\n"
                                         "Subject: test\r\nText: \r\n" +
                                             body);
        return m_dir / "a000000.txt";
    }

    TempDir m_dir;
};

TEST_P(SendHostileTest, EndsInTimeAndNeverPassesForSent) {
    const HostileCase& c = GetParam();
    HostileSmtpServer server(c.script);
    ASSERT_NE(server.port(), 0);
    WriteAccount(server.port());
    const ProcessRun run = RunVelmTool({"send", "--deadline-ms", std::to_string(kDeadlineMs),
                                        (m_dir / "data").string(), "main", Describe(c.bodySize).string()});
    if (std::string(c.name) == "Sound") {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "ﾒｰﾙ送信しました\t1\n");
        return;
    }
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "unsent\t1\n");
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    // Each dripping or endless server would hold the client for a minute.
    EXPECT_LT(run.seconds, 40) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Servers, SendHostileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace

// A server may rightly think longer than the connection time-out over a mail's end (relaying or
// checking it): that wait lasts up to the command's bound. Any other silence still ends at the
// time-out.
TEST_F(SendHostileTest, OnlyTheAnswerToTheDotMayOutlastTheTimeOut) {
    struct Case {
        const char* name;
        std::function<void(SmtpPeer&)> script;
        int exitCode;
    };
    const Case cases[] = {
        {"slow answer to the dot",
         [](SmtpPeer& peer) {
             if (peer.UpToData() && peer.DataToDot()) {
                 std::this_thread::sleep_for(4s);
                 if (peer.Say("250 queued\r\n") && peer.Expect("QUIT"))
                     peer.Say("221 bye\r\n");
             }
         },
         0},
        {"silent answer to HELO",
         [](SmtpPeer& peer) {
             if (peer.Say("220 ready\r\n") && peer.Expect("HELO "))
                 std::this_thread::sleep_for(6s);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileSmtpServer server(c.script);
        ASSERT_NE(server.port(), 0);
        WriteAccount(server.port());
        const ProcessRun run = RunVelmTool({"send", "--timeout-ms", "1000", "--deadline-ms", "120000",
                                            (m_dir / "data").string(), "main", Describe(100).string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_LT(run.seconds, 25) << run.err;
    }
}

TEST_F(SendHostileTest, ARecordWhoseAttachmentIsGoneIsRefusedAndNamesTheFile) {
    std::atomic<int> connections = 0;
    HostileSmtpServer server([&connections](SmtpPeer& peer) {
        ++connections;
        if (peer.UpToData())
            FinishSoundly(peer);
    });
    ASSERT_NE(server.port(), 0);
    WriteAccount(server.port());
    const fs::path record = m_dir / "data/Mail/Resv/A000000.txt";
    // Gone from the item folder, and gone from where the user picked it.
    for (const fs::path& gone : {record.parent_path() / "A000000/plan.pdf", m_dir / "picked/plan.pdf"}) {
        SCOPED_TRACE(gone.string());
        WriteFile(record, "Date: 10:00 01/02/2024\r\nReply: 4\r\nTo: hanako@example.jp\r\nSubject: plan\r\n"
                          "Attf: " +
                              gone.string() + "\r\nText: \r\nthe plan\r\n");
        const ProcessRun run = RunVelmTool({"send", (m_dir / "data").string(), "main", record.string()});
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(gone.string()), std::string::npos) << run.err;
    }
    EXPECT_EQ(connections, 0);
}
