// The properties of a mail that really travelled: sent with swaks through the private dovecot
// submission server, kept by its sink, fetched over POP3 by velm-tool receive and shown by
// velm-tool properties. Its route runs from the sending client to the sink, oldest first; with a
// hundred later hops in front only the newest hundred show.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ReceiveToolRun.h"
#include "VelmToolRun.h"
#include "support/Dovecot.h"
#include "support/DovecotFixture.h"
#include "support/SubmissionEnvironment.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

SubmissionEnvironment* const g_environment = AddSubmissionEnvironment("plain login");

// The lines of one "[caption]" section of velm-tool properties.
std::vector<std::string> Section(const std::string& out, const std::string& caption) {
    std::vector<std::string> lines;
    const size_t start = out.find("[" + caption + "]\n");
    if (start == std::string::npos)
        return lines;
    size_t at = start + caption.size() + 3;
    while (at < out.size() && out[at] != '[') {
        const size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

class PropertiesDovecotTest : public SubmissionFixture {
protected:
    PropertiesDovecotTest() : SubmissionFixture(g_environment) {}

    // The mail the sink kept of one swaks run.
    std::string SendWithSwaks() {
        const ProcessRun sent = RunProcess({"/usr/bin/swaks",
                                            "--server",
                                            "127.0.0.1",
                                            "--port",
                                            std::to_string(m_server->plainPort()),
                                            "--auth",
                                            "PLAIN",
                                            "--auth-user",
                                            "u1",
                                            "--auth-password",
                                            "pw1",
                                            "--helo",
                                            "client.example",
                                            "--from",
                                            "sender@example.org",
                                            "--to",
                                            "u2@example.jp",
                                            "--header",
                                            "Subject: route",
                                            "--body",
                                            "hello"});
        EXPECT_EQ(sent.exitCode, 0) << sent.out << sent.err;
        EXPECT_TRUE(m_server->WaitUntilSessionsEnded());
        EXPECT_TRUE(Eventually([this] { return m_server->Delivered().size() == 1; })) << m_server->SinkLog();
        const std::vector<fs::path> delivered = m_server->Delivered();
        return delivered.empty() ? std::string() : WithCrLf(ReadFile(delivered.front()));
    }

    // velm-tool properties of `mail` after it went through a POP3 mailbox into a data folder.
    std::string FetchAndShow(const std::string& mail) {
        Dovecot pop(m_ca->serverCert(), m_ca->serverKey());
        pop.AddUser("u2", "pw2");
        pop.AddMail("u2", mail);
        EXPECT_TRUE(pop.Start()) << pop.Log();
        const fs::path data = m_dir / "data";
        fs::remove_all(data);
        WriteAccounts(data, {{"main", "127.0.0.1", pop.plainPort(), "u2", "pw2", 0x1, 0}});
        const ProcessRun received = RunReceiveTool({}, data);
        EXPECT_EQ(received.exitCode, 0) << received.out << received.err;
        std::vector<std::string> stored = MailFileNamesIn(data / "Mail/Recv/main");
        if (stored.size() != 1) {
            ADD_FAILURE() << stored.size() << " mails received";
            return {};
        }
        const ProcessRun shown =
            RunVelmTool({"properties", data.string(), (data / "Mail/Recv/main" / stored[0]).string()});
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        return shown.out;
    }

    TempDir m_dir;
};

TEST_F(PropertiesDovecotTest, RouteRunsFromTheSenderToTheSink) {
    if (!fs::exists("/usr/bin/swaks"))
        GTEST_SKIP() << "swaks is not installed";
    const std::string mail = SendWithSwaks();
    ASSERT_NE(mail.find("Received: "), std::string::npos) << mail;
    const std::string out = FetchAndShow(mail);

    const std::vector<std::string> route = Section(out, "経路情報");
    ASSERT_GE(route.size(), 4u) << out;
    EXPECT_EQ(route[0], "送信者　↓");
    // The oldest hop first: the client swaks named, handing to the submission server.
    EXPECT_EQ(route[2], "client.example") << out;
    for (const std::string& line : route)
        EXPECT_FALSE(line.starts_with("?")) << "every hop hands to the next: " << out;
    const std::vector<std::string> fields = Section(out, "ﾒｰﾙのﾌﾟﾛﾊﾟﾃｨ");
    EXPECT_NE(std::find(fields.begin(), fields.end(), "ﾒｰﾙｻｰﾊﾞｰ main から受信しました"), fields.end()) << out;
    EXPECT_NE(std::find(fields.begin(), fields.end(), "From: sender@example.org"), fields.end()) << out;
    const std::vector<std::string> header = Section(out, "ﾒｰﾙﾍｯﾀﾞｰ");
    EXPECT_NE(std::find(header.begin(), header.end(), "Subject: route"), header.end());
    EXPECT_EQ(std::find(header.begin(), header.end(), "hello"), header.end()) << "the body is no header";
}

TEST_F(PropertiesDovecotTest, OnlyTheNewestHundredHopsCount) {
    if (!fs::exists("/usr/bin/swaks"))
        GTEST_SKIP() << "swaks is not installed";
    const std::string mail = SendWithSwaks();
    // 99 relays after the sink, each handing to the next; the receive adds its own dated
    // Received line on top, a hop without hosts, which makes a hundred before the real ones.
    std::string later;
    for (int i = 99; i >= 1; --i)
        later += "Received: from " +
                 (i == 1 ? std::string("localhost") : "relay" + std::to_string(i - 1) + ".example") +
                 " by relay" + std::to_string(i) + ".example with ESMTP id " + std::to_string(i) +
                 "; Wed, 16 Dec 2026 10:00:00 +0000\r\n";
    const std::string out = FetchAndShow(later + mail);

    const std::vector<std::string> route = Section(out, "経路情報");
    // The title, its empty line, the oldest hop shown with its sender, then one host a hop; the
    // hops past the hundredth (swaks' client and the submission server) are left out.
    ASSERT_EQ(route.size(), 2u + 1u + 99u) << out;
    EXPECT_EQ(route[2], "localhost");
    EXPECT_EQ(route[3], "relay1.example");
    EXPECT_EQ(route.back(), "relay99.example");
    EXPECT_EQ(std::find(route.begin(), route.end(), "client.example"), route.end()) << out;
}

} // namespace
