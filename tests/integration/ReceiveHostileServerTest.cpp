// velm-tool receive against a POP3 server on loopback that misbehaves as a broken or hostile one
// would: each time the account fails with a text that says why, the run ends by its own deadline
// or bounds, and no mail the run did not store whole is deleted on the server.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "integration/ReceiveToolRun.h"
#include "support/HostilePop3Server.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;
using Pop3Fault = HostilePop3Server::Fault;

namespace {

constexpr int kReceiveAndDelete = 0x1 | 0x2;

const std::string kFirst = SmallMail("first");
const std::string kSecond = SmallMail("second");

class ReceiveHostileServerTest : public ::testing::Test {
protected:
    // Runs a receive of one account that deletes what it stored, against a server with `fault`
    // and the mails "a" and "b".
    ProcessRun Receive(Pop3Fault fault,
                       std::vector<HostilePop3Server::Mail> mails = {{"a", kFirst}, {"b", kSecond}}) {
        m_server = std::make_unique<HostilePop3Server>(fault, std::move(mails));
        ToolAccount account{.name = "main", .port = m_server->port(), .user = "u1", .password = "pw1"};
        account.flags = kReceiveAndDelete;
        WriteAccounts(data(), {account});
        // A short deadline for every command, so the slow faults end soon.
        return RunReceiveTool({"--timeout-ms", "1500"}, data());
    }

    fs::path data() const { return m_dir / "data"; }
    std::map<std::string, std::string> Stored() const {
        return StoredMails(common::AccountFolderPath(common::MailRoot(data()), common::kRecvFolder, "main"));
    }
    bool Sent(const std::string& verb) const {
        for (const std::string& command : m_server->Commands())
            if (command.starts_with(verb))
                return true;
        return false;
    }

    TempDir m_dir;
    std::unique_ptr<HostilePop3Server> m_server;
};

TEST_F(ReceiveHostileServerTest, AWellBehavedServerIsReceivedAndDeleted) {
    const ProcessRun run = Receive(Pop3Fault::kNone);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_EQ(m_server->Deleted(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ReceiveHostileServerTest, SlowAndEndlessRepliesEndTheAccountByTheirBounds) {
    struct Case {
        Pop3Fault fault;
        const char* text;
        std::size_t stored; // the mails before the broken one
    };
    const Case cases[] = {
        {Pop3Fault::kDripGreeting, "サーバーの応答が制限時間を超えました", 0},
        {Pop3Fault::kEndlessGreeting, "サーバーの応答行が長すぎます", 0},
        {Pop3Fault::kDripMail, "サーバーの応答が制限時間を超えました", 1},
        {Pop3Fault::kEndlessMail, "メールがサーバーの示したサイズを大きく超えました", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ProcessRun run = Receive(c.fault);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(c.text), std::string::npos) << run.out;
        EXPECT_TRUE(Eventually([&] { return m_server->ClientGaveUp(); }))
            << "the client waited for the server's end";
        EXPECT_EQ(Stored().size(), c.stored);
        EXPECT_TRUE(m_server->Deleted().empty()) << "a session cut short deletes nothing";
        fs::remove_all(data());
    }
}

TEST_F(ReceiveHostileServerTest, RepliesNobodyAskedForDeleteNothing) {
    // A LIST reply and a mail more after the first mail: never stored under the second's id.
    ProcessRun run = Receive(Pop3Fault::kExtraAfterMail);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    for (const auto& [name, mail] : Stored())
        EXPECT_TRUE(mail == kFirst) << name;
    EXPECT_TRUE(m_server->Deleted().empty());
    EXPECT_FALSE(Sent("QUIT"));
}

TEST_F(ReceiveHostileServerTest, AMailCutAtAnUnstuffedDotIsNeitherStoredNorDeleted) {
    const std::string dotted = "From: a@example.jp\r\nSubject: dotted\r\n\r\nabove\r\n.\r\n" +
                               std::string(300, 'x') + "\r\nbelow\r\n";
    const ProcessRun run = Receive(Pop3Fault::kNoDotStuffing, {{"a", dotted}, {"b", kSecond}});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("メールがサーバーの示したサイズより短く終わりました"), std::string::npos)
        << run.out;
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(m_server->Deleted().empty());
    EXPECT_FALSE(Sent("DELE"));
}

TEST_F(ReceiveHostileServerTest, ARefusedUidlFailsTheAccountWithTheServersText) {
    const ProcessRun run = Receive(Pop3Fault::kUidlRefused);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("-ERR command not supported"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("新しく到着したメールはありません"), std::string::npos) << run.out;
    EXPECT_FALSE(Sent("LIST"));
    EXPECT_FALSE(Sent("RETR"));
    EXPECT_TRUE(Stored().empty());
}

} // namespace
