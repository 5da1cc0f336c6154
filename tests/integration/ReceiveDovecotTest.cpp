// velm-tool receive against a private dovecot on loopback: mails made by real mail tools and a
// large one, received over plain POP3 and over TLS and stored byte for byte; the server-side
// deletion rules; every way a connection can fail, each ending its account while the run goes
// on with the next; and a communication log that holds the session but no password.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "integration/ReceiveToolRun.h"
#include "support/DovecotFixture.h"
#include "support/Ports.h"
#include "support/SilentServer.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int kReceiveFlag = 0x1;
constexpr int kDeleteAfterReceivingFlag = 0x2;
constexpr int kKeepDays = 0x8;

fs::path ReceiveFolder(const fs::path& data, const std::string& account) {
    return common::AccountFolderPath(common::MailRoot(data), common::kRecvFolder, account);
}

// The mails the user still has on the server, their bytes as stored there, sorted.
std::vector<std::string> ServerMails(const Dovecot& server, const std::string& user) {
    std::vector<std::string> mails;
    for (const char* folder : {"new", "cur"}) {
        for (const auto& entry : fs::directory_iterator(server.Maildir(user) / folder))
            mails.push_back(ReadWhole(entry.path()));
    }
    std::sort(mails.begin(), mails.end());
    return mails;
}

std::vector<std::string> SortedContents(const std::map<std::string, std::string>& stored) {
    std::vector<std::string> contents;
    for (const auto& [name, content] : stored)
        contents.push_back(content);
    std::sort(contents.begin(), contents.end());
    return contents;
}

// An RFC 822 date `daysAgo` days before now.
std::string DateHeader(int daysAgo) {
    const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// A private server with user u1 (password pw1) and the test CA that signed its certificate.
class DovecotTest : public DovecotFixture {
protected:
    void SetUp() override {
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
    }
    fs::path data() const { return m_dir / "data"; }
    fs::path inbox() const { return ReceiveFolder(data(), "main"); }
    ToolAccount MainAccount(int flags = kReceiveFlag) const {
        return {"main", "127.0.0.1", m_server->plainPort(), "u1", "pw1", flags, 0};
    }
    ProcessRun Receive(const std::vector<std::string>& options = {}, const std::string& input = "") {
        return RunReceiveTool(options, data(), {{"SSL_CERT_FILE", m_ca.caCert().string()}}, input);
    }

    TempDir m_dir;
};

// The fixture mails of real tools (with CR LF line ends, as a server keeps them) and a mail over 10 MB.
std::vector<std::string> RealToolMails() {
    std::vector<std::string> mails;
    for (const auto& entry : fs::directory_iterator(fs::path(VELM_FIXTURES) / "mail")) {
        if (entry.path().extension() == ".eml")
            mails.push_back(WithCrLf(ReadFile(entry.path())));
    }
    mails.push_back(LargeMail(10 * 1024 * 1024 + 1000, 7, "ten-megabytes"));
    return mails;
}

// Flag digits 7 (an HTML part) and 8 (an attachment) that a received mail's name must carry, by a
// text of the mail (a fixture's CR LF and LF copies share it): the name is the only lasting copy.
const std::vector<std::pair<std::string, std::string>> kHtmlAndAttachmentDigits = {
    {"Subject: =?iso-8859-1?q?R=E9union", "00"}, // plain text
    {"Subject: Weekly news", "10"},              // text and HTML alternatives
    {"Subject: New logo", "11"},                 // HTML with an image part
    {"Subject: swaks attachments", "01"},
    {"Message-ID: <ten-megabytes@", "01"},
};

class ReceiveMailboxTest : public DovecotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReceiveMailboxTest, StoresEveryMailByteForByteOnceAndDeletesWhenTold) {
    const bool tls = GetParam();
    const std::vector<std::string> mails = RealToolMails();
    ASSERT_GE(mails.size(), 20u);
    for (const std::string& mail : mails)
        m_server->AddMail("u1", mail);
    StartServer();
    ToolAccount account = MainAccount();
    std::vector<std::string> options;
    if (tls) {
        account.port = m_server->tlsPort();
        options = {"--tls-port", std::to_string(m_server->tlsPort())};
    }
    WriteAccounts(data(), {account});

    const ProcessRun first = Receive(options);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::map<std::string, std::string> stored = StoredMails(inbox());
    std::vector<std::string> expected = mails;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(stored.size(), mails.size());
    EXPECT_TRUE(SortedContents(stored) == expected) << "a stored mail differs from what the server holds";

    // "<uid>00_" and the flag digits: new, unread, not deleted; only HTML and attachment may be set.
    const std::regex name("[0-9a-fA-F]{16}00_000000[01][01]\\.eml");
    std::uintmax_t bytes = 0;
    for (const auto& [file, content] : stored) {
        EXPECT_TRUE(std::regex_match(file, name)) << file;
        bytes += fs::file_size(inbox() / file);
        for (const auto& [marker, digits] : kHtmlAndAttachmentDigits) {
            if (content.find(marker) != std::string::npos) {
                EXPECT_EQ(file.substr(file.size() - 6, 2), digits) << marker << ": " << file;
            }
        }
    }
    EXPECT_EQ(
        first.out.rfind("main\t" + std::to_string(mails.size()) + "\t" + std::to_string(bytes) + "\t", 0), 0u)
        << first.out;

    const ProcessRun second = Receive(options);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_EQ(StoredMails(inbox()), stored);
    EXPECT_EQ(m_server->CountMails("u1"), static_cast<int>(mails.size()));

    // "Delete after receiving" also deletes the mails received before.
    account.flags = kReceiveFlag | kDeleteAfterReceivingFlag;
    WriteAccounts(data(), {account});
    const ProcessRun third = Receive(options);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_EQ(m_server->CountMails("u1"), 0);
    const std::map<std::string, std::string> marked = StoredMails(inbox());
    EXPECT_EQ(SortedContents(marked), expected);
    for (const auto& [file, content] : marked)
        EXPECT_EQ(file.substr(file.find('_') + 6, 1), "1") << "the deleted-on-the-server digit: " << file;
}

INSTANTIATE_TEST_SUITE_P(Connection, ReceiveMailboxTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Tls" : "Plain";
                         });

TEST_F(DovecotTest, DeleteAfterDaysRemovesOnlyMailsOlderThanTheLimitOnALaterRun) {
    const std::string old = "Date: " + DateHeader(10) + "\r\n" + SmallMail("ten days old");
    const std::string recent = "Date: " + DateHeader(0) + "\r\n" + SmallMail("from today");
    m_server->AddMail("u1", old);
    m_server->AddMail("u1", recent);
    StartServer();
    ToolAccount account = MainAccount(kReceiveFlag | kKeepDays);
    account.deleteDays = 3;
    WriteAccounts(data(), {account});

    const ProcessRun first = Receive();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // Compared as sets: sorted texts start with the weekday, so their order changes with the day.
    EXPECT_THAT(SortedContents(StoredMails(inbox())), ::testing::UnorderedElementsAre(old, recent));
    EXPECT_EQ(m_server->CountMails("u1"), 2) << "the limit counts from a later run";

    const ProcessRun second = Receive();
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(second.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_EQ(ServerMails(*m_server, "u1"), (std::vector<std::string>{recent}));
    for (const auto& [file, content] : StoredMails(inbox()))
        EXPECT_EQ(file.substr(file.find('_') + 6, 1), content == old ? "1" : "0") << file;

    const ProcessRun third = Receive();
    EXPECT_EQ(third.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_EQ(m_server->CountMails("u1"), 1);
    EXPECT_EQ(StoredMails(inbox()).size(), 2u);
}

TEST_F(DovecotTest, TheLogHoldsTheSessionButNoPassword) {
    m_server->AddMail("u1", SmallMail("logged"));
    m_server->AddUser("u2", "right-Secret2");
    m_server->AddMail("u2", SmallMail("logged too"));
    StartServer();
    // A stored password the server refuses, then the right one typed at the prompt.
    ToolAccount second = MainAccount();
    second.name = "second";
    second.user = "u2";
    second.password = "wrong-Secret1";
    WriteAccounts(data(), {MainAccount(), second});

    const ProcessRun run = Receive({"--log"}, "right-Secret2\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(StoredMails(ReceiveFolder(data(), "second")).size(), 1u);
    const std::string log = ReadFile(data() / "Log.txt");
    for (const char* expected : {"Connect 127.0.0.1", "USER u1\r\n", "USER u2\r\n", "STAT\r\n", "UIDL\r\n",
                                 "RETR 1\r\n", "QUIT\r\n", "Disconnect 127.0.0.1"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    std::size_t masked = 0;
    for (std::size_t at = 0; (at = log.find("PASS ********\r\n", at)) != std::string::npos; ++at)
        ++masked;
    EXPECT_EQ(masked, 3u) << "one for u1, the refused and the typed one for u2";
    for (const char* secret : {"pw1", "Secret1", "Secret2"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows a password";
        EXPECT_EQ(run.out.find(secret), std::string::npos);
        EXPECT_EQ(run.err.find(secret), std::string::npos);
    }
}

// --- Failures: the failing account comes first, a working one second.

enum class Fault { kWrongPassword, kUnknownHost, kRefusedPort, kUnknownCa, kOtherHostName, kSilentServer };

struct FailureCase {
    const char* name;
    Fault fault;
    const char* errorText; // the session's words in the account's result
};

// A case reads as its name in a test's failure message.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// One server for every case; each case has a user of its own for the working account.
constexpr int kCaseUsers = 8;

class ReceiveFailureTest : public ::testing::TestWithParam<FailureCase> {
protected:
    static void SetUpTestSuite() {
        if (!Dovecot::Available())
            return;
        s_ca = new TestCa();
        s_server = new Dovecot(s_ca->serverCert(), s_ca->serverKey());
        s_server->AddUser("u1", "pw1");
        // The server reads its users at start: one for each case.
        for (int i = 1; i <= kCaseUsers; ++i)
            s_server->AddUser("good" + std::to_string(i), "pw-good");
        s_started = s_ca->ok() && s_server->Start();
    }
    static void TearDownTestSuite() {
        delete s_server;
        delete s_ca;
        s_server = nullptr;
        s_ca = nullptr;
    }
    void SetUp() override {
        if (!Dovecot::Available())
            GTEST_SKIP() << "dovecot is not installed, or this is no run as root";
        ASSERT_TRUE(s_started) << ReadFile(s_server->root() / "dovecot.log");
    }

    static TestCa* s_ca;
    static Dovecot* s_server;
    static bool s_started;
    static int s_users;
};

TestCa* ReceiveFailureTest::s_ca = nullptr;
Dovecot* ReceiveFailureTest::s_server = nullptr;
bool ReceiveFailureTest::s_started = false;
int ReceiveFailureTest::s_users = 0;

TEST_P(ReceiveFailureTest, EndsTheFailingAccountWithItsReasonAndGoesOn) {
    const FailureCase& c = GetParam();
    TempDir dir;
    const std::string goodUser = "good" + std::to_string(++s_users);
    ASSERT_LE(s_users, kCaseUsers);
    const std::string mail = SmallMail("for " + goodUser);
    s_server->AddMail(goodUser, mail);

    ToolAccount bad{"bad", "127.0.0.1", s_server->plainPort(), "u1", "pw1", kReceiveFlag, 0};
    // Not too short: after a refused password dovecot holds back every login from the address a while.
    std::vector<std::string> options = {"--timeout-ms", "10000"};
    std::string trusted = s_ca->caCert().string();
    std::unique_ptr<TestCa> otherCa;
    std::unique_ptr<Dovecot> otherServer;
    std::unique_ptr<SilentServer> silent;
    std::unique_ptr<ClosedPort> closed;
    auto useTls = [&](int port) {
        bad.port = port;
        options.insert(options.end(), {"--tls-port", std::to_string(port)});
    };
    switch (c.fault) {
    case Fault::kWrongPassword:
        bad.password = "wrong"; // and no answer at the prompt
        break;
    case Fault::kUnknownHost:
        bad.server = "pop.velm-test.invalid";
        break;
    case Fault::kRefusedPort:
        closed = std::make_unique<ClosedPort>();
        bad.port = closed->port();
        break;
    case Fault::kUnknownCa:
        otherCa = std::make_unique<TestCa>();
        ASSERT_TRUE(otherCa->ok());
        trusted = otherCa->caCert().string();
        useTls(s_server->tlsPort());
        break;
    case Fault::kOtherHostName:
        // Trusted, but made out to another name only: not to 127.0.0.1.
        otherCa = std::make_unique<TestCa>("pop.velm-test.example", false);
        ASSERT_TRUE(otherCa->ok());
        otherServer = std::make_unique<Dovecot>(otherCa->serverCert(), otherCa->serverKey());
        otherServer->AddUser("u1", "pw1");
        ASSERT_TRUE(otherServer->Start()) << ReadFile(otherServer->root() / "dovecot.log");
        trusted = otherCa->caCert().string();
        useTls(otherServer->tlsPort());
        break;
    case Fault::kSilentServer:
        silent = std::make_unique<SilentServer>();
        ASSERT_NE(silent->port(), 0);
        bad.port = silent->port();
        options = {"--timeout-ms", "500"};
        break;
    }
    ToolAccount good{"good", "127.0.0.1", s_server->plainPort(), goodUser, "pw-good", kReceiveFlag, 0};
    WriteAccounts(dir / "data", {bad, good});

    const ProcessRun run = RunReceiveTool(options, dir / "data", {{"SSL_CERT_FILE", trusted}});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The default time-out is a minute: a run that fell back on it takes longer than this, a
    // slow start of the tool on a busy machine does not.
    EXPECT_LT(run.seconds, 40) << "the failing account waited for the default time-out";
    if (silent) {
        const std::optional<SilentServer::Clock::duration> stay = silent->FirstStay();
        ASSERT_TRUE(stay) << "the receive did not hang up on the silent server";
        EXPECT_LT(*stay, std::chrono::seconds(5)) << "the receive waited past its time-out of half a second";
    }
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out << run.err;
    EXPECT_EQ(lines[0].rfind(std::string("bad\t0\t0\t接続に失敗しました。 ") + c.errorText + " ", 0), 0u)
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(bad.server)) << lines[0];
    EXPECT_NE(run.err.find("以降の受信を継続しますか？"), std::string::npos) << run.err;
    if (c.fault == Fault::kWrongPassword) {
        EXPECT_NE(run.err.find("password for 127.0.0.1: "), std::string::npos) << "no prompt: " << run.err;
    }
    EXPECT_EQ(lines[1].rfind("good\t1\t", 0), 0u) << lines[1];
    EXPECT_EQ(SortedContents(StoredMails(ReceiveFolder(dir / "data", "good"))),
              (std::vector<std::string>{mail}));
    EXPECT_EQ(run.out.find("pw1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReceiveFailureTest,
    ::testing::Values(
        FailureCase{"WrongPassword", Fault::kWrongPassword, "ユーザー名とパスワードの組み合わせが不正です"},
        FailureCase{"UnknownHost", Fault::kUnknownHost, "サーバーへの接続ができません"},
        FailureCase{"RefusedPort", Fault::kRefusedPort, "サーバーへの接続ができません"},
        FailureCase{"CertificateOfAnUnknownCa", Fault::kUnknownCa, "サーバーへの接続ができません"},
        FailureCase{"CertificateForAnotherHost", Fault::kOtherHostName, "サーバーへの接続ができません"},
        FailureCase{"ServerThatSaysNothing", Fault::kSilentServer, "ソケットエラー"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
