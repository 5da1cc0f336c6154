// velm-tool send against a private dovecot submission server on loopback that relays to a sink:
// a Japanese mail with Cc, Bcc and attachments of 0 B, 54 B and 1 MB sent with each
// authentication mechanism, plain and over TLS, and read back from the sink with Python's email
// package; the send service itself in-process, and its output-file mode; a 30 MB attachment; a
// body ISO-2022-JP cannot carry; the failures a user meets (wrong password, refused recipient,
// unknown CA, a server that says nothing), each reported in time and leaving the mail unsent; and
// POP before SMTP against dovecot's POP3.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "compose/SendService.h"
#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/Ports.h"
#include "support/Process.h"
#include "support/SilentServer.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const fs::path kIntegrationDir = fs::path(VELM_FIXTURES).parent_path() / "integration";

// The account of the data folder's settings file (slot 0, name "main").
struct SendAccount {
    std::string server = "127.0.0.1";
    int port = 0;
    int flags = 0x10;   // "SrvFlag": 0x10 the send server needs authentication
    int authKind = 0x1; // "AuthKind": 0x1 SMTP AUTH; 0x2 POP before SMTP on the receive server
    std::string user = "u1";
    std::string password = "pw1";
    int popPort = 0;
    std::string popPassword;
};

void WriteSettings(const fs::path& data, const SendAccount& a) {
    DataFolderBuilder folder(data);
    common::CMailAccount& account = folder.Account(0, "main");
    account.senderName = "山田 太郎";
    account.senderAddress = "taro@example.jp";
    account.smtpServer = a.server;
    account.smtpPort = a.port;
    account.options = static_cast<uint32_t>(a.flags);
    account.authKind = static_cast<uint32_t>(a.authKind);
    account.authAccount = a.user;
    account.smtpPassword = a.password;
    if (a.popPort) {
        account.popServer = "127.0.0.1";
        account.popPort = a.popPort;
        account.popAccount = a.user;
        account.popPassword = a.popPassword;
    }
    folder.WriteSettings();
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; i += 4) {
        const uint32_t word = random();
        std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(4, size - i));
    }
    return bytes;
}

// A file's bytes in one read (the large mails are read in tests under the sanitizers).
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A text with every line end made LF (the sink's copy may keep CR LF) and none at its end: the
// line break before a MIME boundary belongs to the boundary, so a text part ends without one.
std::string WithLf(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    while (out.ends_with("\n"))
        out.pop_back();
    return out;
}

// What read_delivered.py found in one delivered mail.
struct Delivered {
    std::multimap<std::string, std::string> facts; // key -> the rest of the line
    std::string body;
    std::vector<std::string> attachments; // bytes, in order
    std::string header;                   // the header as the sink stored it

    std::string Fact(const std::string& key) const {
        auto it = facts.find(key);
        return it == facts.end() ? "(none)" : it->second;
    }
    std::vector<std::string> All(const std::string& key) const {
        std::vector<std::string> values;
        for (auto [it, end] = facts.equal_range(key); it != end; ++it)
            values.push_back(it->second);
        std::sort(values.begin(), values.end());
        return values;
    }
};

Delivered ReadDelivered(const fs::path& mail, const fs::path& out) {
    Delivered delivered;
    const ProcessRun reader = RunProcess(
        {"/usr/bin/python3", (kIntegrationDir / "read_delivered.py").string(), mail.string(), out.string()});
    EXPECT_EQ(reader.exitCode, 0) << reader.out << reader.err;
    const std::string summary = ReadFile(out / "summary.txt");
    for (std::size_t start = 0, end; (end = summary.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = summary.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        delivered.facts.emplace(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    delivered.body = WithLf(ReadFile(out / "body.txt"));
    for (int i = 0; fs::exists(out / ("attachment-" + std::to_string(i))); ++i)
        delivered.attachments.push_back(ReadBytes(out / ("attachment-" + std::to_string(i))));
    const std::string raw = ReadBytes(mail);
    delivered.header = raw.substr(0, raw.find("\n\n"));
    return delivered;
}

const std::string kSubject =
    "【会議】来週の打ち合わせについて ｶﾀｶﾅ ①㈱ のご案内（長めの件名で折り返しを確かめます）";
const std::string kSubjectReceived =
    "【会議】来週の打ち合わせについて カタカナ ①㈱ のご案内（長めの件名で折り返しを確かめます）";
// Lines that begin with "." and a line of one "." must arrive as they are.
const std::string kBody = "山田です。\n"
                          "ｶﾀｶﾅと①㈱、髙橋さんの件です。\n"
                          ".\n"
                          "..two dots\n"
                          ".leading dot\n"
                          "\n"
                          "最後の行\n";
const std::string kBodyReceived = "山田です。\n"
                                  "カタカナと①㈱、髙橋さんの件です。\n"
                                  ".\n"
                                  "..two dots\n"
                                  ".leading dot\n"
                                  "\n"
                                  "最後の行\n";

// Every suite below shares one dovecot and its sink.
SubmissionEnvironment* const g_environment = AddSubmissionEnvironment("plain login cram-md5");

// A record or body file as the program writes it: CP932, or UTF-8 after a byte-order mark when
// CP932 cannot hold the text.
std::string RecordText(const std::string& utf8) {
    bool lossless = true;
    const std::string bytes = platform::FromUtf8(utf8, "CP932", &lossless);
    return lossless ? bytes : "\xEF\xBB\xBF" + utf8;
}

class SendDovecotTest : public SubmissionFixture {
protected:
    SendDovecotTest() : SubmissionFixture(g_environment) {}

    fs::path data() const { return m_dir / "data"; }

    // A pending-item record of the Japanese mail with the given attachments (name -> bytes) in its
    // item folder and its body in the item folder's "Mail.txt".
    fs::path Describe(const std::vector<std::pair<std::string, std::string>>& attachments,
                      const std::string& to = "花子 <hanako@example.jp>, jiro@example.jp",
                      const std::string& body = kBody, const std::string& subject = kSubject) {
        const fs::path item = m_dir / "mail" / "A000000";
        WriteFile(item / "Mail.txt", RecordText(body));
        std::string record = "Date: 10:00 01/02/2024\r\nReply: 4\r\nTo: " + to +
                             "\r\nCc: 佐藤 一郎 <ichiro@example.jp>\r\n"
                             "Bcc: 秘密の人 <secret@example.jp>\r\nSubject: " +
                             subject;
        std::string names;
        for (const auto& [name, bytes] : attachments) {
            WriteFile(item / name, bytes);
            names += (names.empty() ? "" : "|") + name;
        }
        if (!names.empty())
            record += "\r\nAttfr: " + names;
        record += "\r\nTextFile: " + (item / "Mail.txt").string() + "\r\n";
        WriteFile(m_dir / "mail" / "A000000.txt", RecordText(record));
        return m_dir / "mail" / "A000000.txt";
    }

    ProcessRun Send(const fs::path& record, std::vector<std::string> options = {},
                    const std::string& trusted = "", const std::string& input = "") {
        options.push_back(data().string());
        options.push_back("main");
        options.push_back(record.string());
        options.insert(options.begin(), "send");
        return RunVelmTool(options,
                           {.env = {{"SSL_CERT_FILE", trusted.empty() ? m_ca->caCert().string() : trusted}},
                            .input = input});
    }

    // The one mail the sink got, read back.
    Delivered TheDeliveredMail() {
        const std::vector<fs::path> files = m_server->Delivered();
        EXPECT_EQ(files.size(), 1u) << m_server->SinkLog();
        if (files.empty())
            return {};
        return ReadDelivered(files[0], m_dir / "read");
    }

    // The header and body facts every copy of the Japanese mail must show.
    void ExpectJapaneseMail(const Delivered& mail) {
        EXPECT_EQ(mail.Fact("subject"), kSubjectReceived);
        EXPECT_EQ(mail.Fact("from"), "山田 太郎\ttaro@example.jp");
        EXPECT_EQ(mail.All("to"), (std::vector<std::string>{"\tjiro@example.jp", "花子\thanako@example.jp"}));
        EXPECT_EQ(mail.All("cc"), (std::vector<std::string>{"佐藤 一郎\tichiro@example.jp"}));
        EXPECT_EQ(mail.All("rcpt"), (std::vector<std::string>{"hanako@example.jp", "ichiro@example.jp",
                                                              "jiro@example.jp", "secret@example.jp"}));
        EXPECT_EQ(mail.Fact("bcc-headers"), "0");
        // Only the sink's own note of the envelope may name the Bcc recipient.
        std::string header = mail.header;
        const std::size_t note = header.find("\nX-RcptTo: ");
        if (note != std::string::npos)
            header.erase(note, header.find('\n', note + 1) - note);
        EXPECT_EQ(header.find("secret@example.jp"), std::string::npos) << "Bcc in the delivered header";
        EXPECT_EQ(mail.Fact("body-charset"), "iso-2022-jp");
        EXPECT_EQ(mail.body, WithLf(kBodyReceived));
    }

    TempDir m_dir;
};

struct ModeCase {
    const char* name;
    const char* mechanism; // dovecot's auth_mechanisms: the only one it offers
    const char* logged;    // the method in dovecot's login line
    bool tls;
};

// A case reads as its name in a test's failure message.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class SendModeTest : public SendDovecotTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SendModeTest, JapaneseMailWithAttachmentsArrivesWhole) {
    const ModeCase& c = GetParam();
    ASSERT_TRUE(m_server->SetMechanisms(c.mechanism)) << m_server->DovecotLog();
    SendAccount account;
    account.port = c.tls ? m_server->tlsPort() : m_server->plainPort();
    WriteSettings(data(), account);
    const std::vector<std::pair<std::string, std::string>> attachments = {
        {"空.dat", ""}, {"資料①.bin", RandomBytes(54, 1)}, {"big file.bin", RandomBytes(1024 * 1024, 2)}};
    const std::string loginLine = std::string("method=") + c.logged;
    const std::size_t loginsBefore = m_server->DovecotLog().rfind(loginLine);

    const ProcessRun run = Send(Describe(attachments), {"--tls-port", std::to_string(m_server->tlsPort())});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err << m_server->DovecotLog();
    EXPECT_EQ(run.out, "ﾒｰﾙ送信しました\t1\n");
    const std::string log = m_server->DovecotLog();
    const std::size_t login = log.rfind(loginLine);
    EXPECT_TRUE(login != std::string::npos && login != loginsBefore) << "no login with " << c.logged;

    const Delivered mail = TheDeliveredMail();
    ExpectJapaneseMail(mail);
    EXPECT_EQ(mail.Fact("content-type"), "multipart/mixed");
    EXPECT_EQ(mail.All("attachment"),
              (std::vector<std::string>{"0\t空.dat\t0", "1\t資料①.bin\t54", "2\tbig file.bin\t1048576"}));
    ASSERT_EQ(mail.attachments.size(), attachments.size());
    for (std::size_t i = 0; i < attachments.size(); ++i)
        EXPECT_TRUE(mail.attachments[i] == attachments[i].second) << "attachment " << i << " differs";
}

// Grouped by mechanism: the server changes its mechanisms only between groups.
INSTANTIATE_TEST_SUITE_P(Modes, SendModeTest,
                         ::testing::Values(ModeCase{"CramMd5Plain", "cram-md5", "CRAM-MD5", false},
                                           ModeCase{"CramMd5Tls", "cram-md5", "CRAM-MD5", true},
                                           ModeCase{"LoginPlain", "login", "LOGIN", false},
                                           ModeCase{"LoginTls", "login", "LOGIN", true},
                                           ModeCase{"PlainPlain", "plain", "PLAIN", false},
                                           ModeCase{"PlainTls", "plain", "PLAIN", true}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SendDovecotTest, AThirtyMegabyteAttachmentArrivesWhole) {
    SendAccount account;
    account.port = m_server->plainPort();
    WriteSettings(data(), account);
    const std::string big = RandomBytes(30 * 1024 * 1024, 3);
    // The sink takes its time over 40 MB on a busy machine before the server gives its answer to
    // the data: the answer is awaited far longer than the usual minute.
    const ProcessRun run = Send(Describe({{"thirty.bin", big}}), {"--timeout-ms", "900000"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err << m_server->DovecotLog();
    const Delivered mail = TheDeliveredMail();
    ExpectJapaneseMail(mail);
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0].size(), big.size());
    EXPECT_TRUE(mail.attachments[0] == big) << "the 30 MB attachment differs";
}

TEST_F(SendDovecotTest, TextIso2022JpCannotCarryArrivesAsUtf8Unchanged) {
    SendAccount account;
    account.port = m_server->plainPort();
    WriteSettings(data(), account);
    const std::string subject = "打ち上げ🍻のお知らせ Crème brûlée 한국어 ｶﾀｶﾅ";
    const std::string body = "乾杯🍻！\nCrème brûlée と 한국어 と ｶﾀｶﾅ\n.\n..\n";
    const ProcessRun run = Send(Describe({}, "hanako@example.jp", body, subject));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const Delivered mail = TheDeliveredMail();
    EXPECT_EQ(mail.Fact("subject"), subject);
    EXPECT_EQ(mail.Fact("body-charset"), "utf-8");
    EXPECT_EQ(mail.body, WithLf(body));
}

struct FailureCase {
    const char* name;
    const char* errorText; // a part of the error the tool reports
};

// A case reads as its name in a test's failure message.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class SendFailureTest : public SendDovecotTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SendFailureTest, ReportsTheReasonInTimeAndLeavesTheMailUnsent) {
    const std::string name = GetParam().name;
    ASSERT_TRUE(m_server->SetMechanisms("plain login cram-md5")) << m_server->DovecotLog();
    SendAccount account;
    account.port = m_server->plainPort();
    std::vector<std::string> options = {"--timeout-ms", "3000", "--tls-port",
                                        std::to_string(m_server->tlsPort())};
    std::string trusted;
    std::string to = "hanako@example.jp";
    std::unique_ptr<SilentServer> silent;
    if (name == "WrongPassword") {
        account.password = "wrong";
    } else if (name == "RefusedRecipient") {
        to = "hanako@example.jp, refused@example.jp";
    } else if (name == "CertificateOfAnUnknownCa") {
        account.port = m_server->tlsPort();
        trusted = m_ca->unknownCert().string();
    } else {
        silent = std::make_unique<SilentServer>();
        ASSERT_NE(silent->port(), 0);
        account.port = silent->port();
        options = {"--timeout-ms", "1000"};
        if (name == "SilentServerTls")
            options.insert(options.end(), {"--tls-port", std::to_string(silent->port())});
    }
    WriteSettings(data(), account);
    const ProcessRun run = Send(Describe({}, to), options, trusted);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // The default time-out is a minute: a send that fell back on it takes longer than this, a
    // slow start of the tool on a busy machine does not.
    EXPECT_LT(run.seconds, 40) << "the send waited for the default time-out";
    if (silent) {
        const std::optional<SilentServer::Clock::duration> stay = silent->FirstStay();
        ASSERT_TRUE(stay) << "the send did not hang up on the silent server";
        EXPECT_LT(*stay, std::chrono::seconds(10)) << "the send waited past its time-out of a second";
    }
    EXPECT_NE(run.err.find(GetParam().errorText), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "unsent\t1\n");
    EXPECT_EQ(run.err.find("pw1"), std::string::npos);
    // What a session had sent would reach the sink before the session ends.
    EXPECT_TRUE(m_server->WaitUntilSessionsEnded()) << m_server->DovecotLog();
    EXPECT_TRUE(m_server->Delivered().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SendFailureTest,
    ::testing::Values(FailureCase{"RefusedRecipient", "送信に失敗しました。 550:SMTPｻｰﾊﾞｰｴﾗｰ"},
                      FailureCase{"CertificateOfAnUnknownCa", "サーバーへの接続ができません"},
                      FailureCase{"SilentServer", "サーバーが応答を返しませんでした"},
                      FailureCase{"SilentServerTls", "サーバーへの接続ができません"},
                      // Last: dovecot holds back the logins of an address after a refused password.
                      FailureCase{"WrongPassword", "SMTP認証に失敗しました"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SendDovecotTest, PopBeforeSmtpLogsInToPop3ThenSendsWithoutAuth) {
    // The POP3 login at dovecot; the mail then goes by HELO straight to the sink, which asks for
    // no authentication (dovecot's submission always does). The POP password comes from the
    // prompt, here standard input.
    SendAccount account;
    account.port = m_server->sinkPort();
    account.authKind = 0x2;
    account.password.clear();
    account.popPort = m_server->pop3Port();
    WriteSettings(data(), account);
    const std::size_t popLoginsBefore = m_server->DovecotLog().rfind("pop3-login: Info: Login: user=<u1>");

    const ProcessRun run = Send(Describe({{"資料.bin", RandomBytes(54, 4)}}), {}, "", "pw1\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err << m_server->DovecotLog();
    EXPECT_NE(run.err.find("password for 127.0.0.1: "), std::string::npos) << run.err;
    const std::size_t popLogin = m_server->DovecotLog().rfind("pop3-login: Info: Login: user=<u1>");
    EXPECT_TRUE(popLogin != std::string::npos && popLogin != popLoginsBefore) << m_server->DovecotLog();
    ExpectJapaneseMail(TheDeliveredMail());
}

} // namespace

// The send service itself, as the compose window's worker runs it in the program's process: a
// Japanese mail with Cc, Bcc (envelope only) and an attachment with a Japanese name; the status
// texts in order.
TEST_F(SendDovecotTest, TheSendServiceSendsInProcess) {
    ASSERT_TRUE(m_server->SetMechanisms("plain login cram-md5")) << m_server->DovecotLog();
    const fs::path attachment = m_dir / "会議資料①.txt";
    WriteFile(attachment, "資料の中身\r\n");
    common::SendItemRecord record;
    record.replyKind = 4;
    record.from = "山田 太郎 <taro@example.jp>";
    record.to = "花子 <hanako@example.jp>, jiro@example.jp";
    record.cc = "佐藤 一郎 <ichiro@example.jp>";
    record.bcc = "秘密の人 <secret@example.jp>";
    record.subject = kSubject;
    record.body = kBody;
    record.attachments = attachment.string();
    record.inReplyTo = "<orig@example.jp>";

    compose::SendEnvironment env;
    env.account.identName = "main";
    env.account.smtpServer = "127.0.0.1";
    env.account.smtpPort = m_server->plainPort();
    env.account.options = common::kAccountAuthBeforeSend;
    env.account.authKind = 0x1; // SMTP AUTH, here on the plain port as the account says
    env.account.authAccount = "u1";
    env.account.smtpPassword = "pw1";
    env.tlsPort = m_server->tlsPort();
    struct NoPrompt : transport::SendServerHost {
        transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
        std::string GetTypedPassword(int) override { return {}; }
        void KeepTypedPassword(int, const std::string&) override {}
        void StorePopPassword(int, const std::string&) override {}
    } host;
    std::vector<std::string> texts;
    const compose::SendResult result = compose::SendMailItem(
        record, env, host, [&texts](const std::string& text) { texts.push_back(text); }, nullptr);
    ASSERT_TRUE(result.success) << result.errorText << m_server->DovecotLog();
    EXPECT_EQ(texts, (std::vector<std::string>{"SMTPｻｰﾊﾞｰへ接続中...", "ﾒｰﾙ送信中...", "ﾒｰﾙ送信しました"}));

    const Delivered mail = TheDeliveredMail();
    ExpectJapaneseMail(mail);
    EXPECT_EQ(mail.Fact("in-reply-to"), "<orig@example.jp>");
    EXPECT_EQ(
        mail.All("attachment"),
        (std::vector<std::string>{"0\t会議資料①.txt\t" + std::to_string(ReadBytes(attachment).size())}));
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0], ReadBytes(attachment));
}

// Output-file mode: the finished mail in a file that Python's email package reads as the sink's
// copy is read, with no server contacted.
TEST_F(SendDovecotTest, TheSendServiceWritesAnOutputFile) {
    const fs::path attachment = m_dir / "添付.bin";
    WriteFile(attachment, RandomBytes(300, 3));
    common::SendItemRecord record;
    record.replyKind = 4;
    record.from = "山田 太郎 <taro@example.jp>";
    record.to = "花子 <hanako@example.jp>, jiro@example.jp";
    record.cc = "佐藤 一郎 <ichiro@example.jp>";
    record.subject = kSubject;
    record.body = kBody;
    record.attachments = attachment.string();
    record.exportPath = (m_dir / "out.eml").string();
    compose::SendEnvironment env; // no send server: none may be needed
    struct NoHost : transport::SendServerHost {
        transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
        std::string GetTypedPassword(int) override { return {}; }
        void KeepTypedPassword(int, const std::string&) override {}
        void StorePopPassword(int, const std::string&) override {}
    } host;
    const compose::SendResult result = compose::SendMailItem(record, env, host, {}, nullptr);
    ASSERT_TRUE(result.success) << result.errorText;
    const Delivered mail = ReadDelivered(record.exportPath, m_dir / "read");
    EXPECT_EQ(mail.Fact("subject"), kSubjectReceived);
    EXPECT_EQ(mail.Fact("from"), "山田 太郎\ttaro@example.jp");
    EXPECT_EQ(mail.All("cc"), (std::vector<std::string>{"佐藤 一郎\tichiro@example.jp"}));
    EXPECT_EQ(mail.body, WithLf(kBodyReceived));
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0], ReadBytes(attachment));
    EXPECT_EQ(mail.All("attachment"), (std::vector<std::string>{"0\t添付.bin\t300"}));
}
