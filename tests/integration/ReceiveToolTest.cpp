// velm-tool receive against a real POP3 server: a private dovecot on loopback with a maildir of
// its own, started for each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/OptionBits.h"
#include "common/SecretBox.h"
#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/Ports.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using testsupport::ProcessRun;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Each test adds its mails to the server, then calls StartServer, and only then writes the
// settings, because WriteSettings reads the running server's plain port.
class ReceiveToolTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override {
        // The user "u1" with password "pw1" is added only when ServerReady() is true, so setup
        // touches m_server only after it is ready.
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
    }

    fs::path data() const { return m_dir / "data"; }
    // The receive folder of the account "main", spelled out as a path; it must match where the
    // tool stores that account's mail.
    fs::path inbox() const { return data() / "Mail" / "Recv" / "main"; }

    // The settings file of one account "main" on the private server.
    void WriteSettings(const std::string& password, int options = 1, int port = 0, uint32_t optionsWord = 0) {
        // `options` goes into the account's option bits (0x1 receive, 0x2 delete after receiving).
        // `optionsWord` is ORed into the settings' options word, for example
        // kOptionScrambleMailFiles to seal mail files.
        testsupport::DataFolderBuilder folder(data());
        common::CMailAccount& account = folder.Account(0, "main");
        account.popServer = "127.0.0.1";
        account.popAccount = "u1";
        // A port of 0 means the private server's plain port; a non-zero port points the account
        // elsewhere, as the closed-port test does.
        account.popPort = port ? port : m_server->plainPort();
        account.options = static_cast<uint32_t>(options);
        account.popPassword = password;
        folder.settings.optionsWord |= optionsWord;
        folder.WriteSettings();
    }

    ProcessRun Receive(const std::string& input = "") {
        // `input` becomes the tool's standard input, which is where a missing password is read
        // from.
        return testsupport::RunVelmTool({"receive", data().string()}, {.input = input});
    }

    // The mail files of the receive folder, by name.
    std::vector<std::string> InboxFiles() const {
        std::vector<std::string> names;
        // Without an error_code a missing receive folder throws, so a run that stored nothing
        // fails here rather than comparing empty lists.
        for (const auto& entry : fs::directory_iterator(inbox()))
            if (entry.path().extension() == ".eml")
                names.push_back(entry.path().filename().string());
        // Sorted, so that two listings compare equal whatever order the directory returns.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
};

// The lines that begin with "." exercise dot-stuffing. If the server did not stuff the lone "."
// line, or the client did not unstuff it, the transfer would end early and the stored text would
// differ.
const std::string kFirstMail =
    "From: a@example.jp\r\nSubject: first\r\n\r\n.starts with a dot\r\n..two\r\n.\r\nend\r\n";
const std::string kSecondMail = "From: b@example.jp\r\nSubject: second\r\n\r\nbody\r\n";

TEST_F(ReceiveToolTest, StoresEachMailOnceAndByteForByte) {
    m_server->AddMail("u1", kFirstMail);
    m_server->AddMail("u1", kSecondMail);
    StartServer();
    WriteSettings("pw1");

    ProcessRun first = Receive();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::vector<std::string> files = InboxFiles();
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> mails;
    std::size_t bytes = 0;
    for (const std::string& name : files) {
        const std::string text = ReadFile(inbox() / name);
        bytes += text.size();
        // Every stored file starts with a "Received:" line that the receive puts before the mail.
        // Everything after its CR LF must equal the server's mail byte for byte.
        ASSERT_EQ(text.rfind("Received: ", 0), 0u) << name;
        mails.push_back(text.substr(text.find("\r\n") + 2));
        // All flag digits are zero: the account neither deletes on the server nor seals.
        EXPECT_TRUE(name.ends_with("00_00000000.eml")) << name;
    }
    std::sort(mails.begin(), mails.end());
    EXPECT_EQ(mails, (std::vector<std::string>{kFirstMail, kSecondMail}));
    // The first line is account, count and bytes. The bytes are the stored file sizes, Received
    // lines included, which is why they are summed from the files rather than from kFirstMail and
    // kSecondMail.
    EXPECT_EQ(first.out.rfind("main\t2\t" + std::to_string(bytes) + "\t", 0), 0u) << first.out;
    EXPECT_NE(first.out.find("2 件の新規メールを受信しました"), std::string::npos) << first.out;

    // Both unique ids are now known, so nothing is fetched and the files stay as they were.
    ProcessRun second = Receive();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_EQ(InboxFiles(), files);
}

// The receive leaves the folder's list file with a row for every stored mail, and the next receive
// knows the stored mails by those rows: with the files moved away it still fetches nothing.
TEST_F(ReceiveToolTest, KeepsTheListFileThatTheNextReceiveReadsInPlaceOfTheMails) {
    m_server->AddMail("u1", kFirstMail);
    m_server->AddMail("u1", kSecondMail);
    StartServer();
    WriteSettings("pw1");
    ASSERT_EQ(Receive().exitCode, 0);
    const ProcessRun fromMails = testsupport::RunVelmTool({"list", inbox().string()});
    const ProcessRun fromListFile = testsupport::RunVelmTool({"list", "--from-list-file", inbox().string()});
    ASSERT_EQ(fromListFile.exitCode, 0) << fromListFile.err;
    // The same rows; the mails have no date, so their order is not one to compare.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> rows;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            rows.push_back(text.substr(start, end - start));
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(lines(fromListFile.out).size(), 2u);
    EXPECT_EQ(lines(fromListFile.out), lines(fromMails.out));

    // Kept so the later check can confirm that the receive which fetched nothing did not rewrite
    // the list file.
    const std::string listFile = ReadFile(inbox() / "list.txt");
    fs::create_directories(m_dir / "aside");
    // With the mail files moved aside, only list.txt can tell the receive which mails it already
    // has.
    for (const std::string& name : InboxFiles())
        fs::rename(inbox() / name, m_dir / "aside" / name);
    const ProcessRun second = Receive();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_TRUE(InboxFiles().empty());
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), listFile); // nothing changed: nothing written
}

TEST_F(ReceiveToolTest, DeletesOnTheServerAfterStoringWhenTheAccountSaysSo) {
    m_server->AddMail("u1", kFirstMail);
    StartServer();
    WriteSettings("pw1", 0x1 | 0x2);
    ProcessRun run = Receive();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> files = InboxFiles();
    ASSERT_EQ(files.size(), 1u);
    // The sixth flag digit set to 1 marks a mail that was deleted on the server after storing.
    EXPECT_TRUE(files[0].ends_with("00_00000100.eml")) << files[0];
    EXPECT_EQ(m_server->CountMails("u1"), 0);
}

TEST_F(ReceiveToolTest, WithSealingOnEveryMailIsStoredSealedAndNamedSo) {
    m_server->AddMail("u1", kFirstMail);
    m_server->AddMail("u1", kSecondMail);
    StartServer();
    WriteSettings("pw1", 0x1 | 0x2, 0, common::kOptionScrambleMailFiles);
    ProcessRun run = Receive();
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(m_server->CountMails("u1"), 0);
    const common::SecretBox box(data());
    std::vector<std::string> mails;
    for (const std::string& name : InboxFiles()) {
        // Sealed (digit 3) and deleted on the server (digit 6).
        EXPECT_TRUE(name.ends_with("00_00100100.eml")) << name;
        // UnscrambleText gives no value for text that is not sealed. The Received line sits inside
        // the sealed text, so it is checked only after opening.
        const std::optional<std::string> opened = box.UnscrambleText(ReadFile(inbox() / name));
        ASSERT_TRUE(opened) << name << " is not sealed";
        ASSERT_EQ(opened->rfind("Received: ", 0), 0u) << name;
        mails.push_back(opened->substr(opened->find("\r\n") + 2));
    }
    std::sort(mails.begin(), mails.end());
    EXPECT_EQ(mails, (std::vector<std::string>{kFirstMail, kSecondMail}));
}

// Data folders of earlier versions named a mail after its unique id cut at the first ".".
TEST_F(ReceiveToolTest, AMailStoredUnderItsIdCutAtTheFirstDotCountsAsReceived) {
    // Unique ids of the form "<uid>.<uidvalidity>" contain a dot, which the stored file names
    // escape as "=2E".
    m_server->SetUidlFormat("%u.%v");
    m_server->AddMail("u1", kFirstMail);
    m_server->AddMail("u1", kSecondMail);
    StartServer();
    WriteSettings("pw1");
    ProcessRun first = Receive();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // Give the stored mails the names an earlier version gave them, and rebuild the lists.
    std::vector<std::string> cutNames;
    for (const std::string& name : InboxFiles()) {
        // Cutting at the escaped dot and appending the all-zero flags "00_00000000.eml" gives the
        // name an earlier version would have used.
        const std::size_t escapedDot = name.find("=2E");
        ASSERT_NE(escapedDot, std::string::npos) << name;
        cutNames.push_back(name.substr(0, escapedDot) + "00_00000000.eml");
        fs::rename(inbox() / name, inbox() / cutNames.back());
    }
    std::sort(cutNames.begin(), cutNames.end());
    // The lists are rebuilt from the renamed files, so the next receive must match the server's
    // full ids against the cut names.
    const ProcessRun rebuilt = testsupport::RunVelmTool({"rebuild", data().string()});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.out << rebuilt.err;

    ProcessRun second = Receive();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "main\t0\t0\t新しく到着したメールはありません\n");
    EXPECT_EQ(InboxFiles(), cutNames);
}

TEST_F(ReceiveToolTest, AReceivedMailWhoseOnlyTextIsHtmlIsFoundBySearch) {
    // The only text part is base64-encoded HTML, so search finds the words only after decoding the
    // transfer encoding and reading the text inside the markup.
    m_server->AddMail(
        "u1", "From: Shop <shop@example.jp>\r\nTo: u1@example.jp\r\nSubject: News\r\n"
              "MIME-Version: 1.0\r\nContent-Type: text/html; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\n" +
                  common::Base64Encode("<html><body><p>Weekly durian deals</p></body></html>\r\n") + "\r\n");
    StartServer();
    WriteSettings("pw1");
    ASSERT_EQ(Receive().exitCode, 0);
    const ProcessRun search = testsupport::RunVelmTool({"search", data().string(), "durian"});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    EXPECT_NE(search.out.find("Weekly durian deals"), std::string::npos) << search.out;
}

TEST_F(ReceiveToolTest, AsksForAMissingPasswordOnStandardInputAndPrintsNoSecret) {
    m_server->AddMail("u1", kSecondMail);
    StartServer();
    WriteSettings("");
    // The first line is a wrong password and the second the right one. The two prompts on standard
    // error show that the tool asks again after the failed login.
    ProcessRun run = Receive("wrong\npw1\n");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(InboxFiles().size(), 1u);
    EXPECT_EQ(run.err, "password for 127.0.0.1: password for 127.0.0.1: ");
    EXPECT_EQ(run.out.find("pw1"), std::string::npos);

    // With nothing on standard input no password can be read, and the command fails with exit code
    // 1.
    ProcessRun aborted = Receive("");
    EXPECT_EQ(aborted.exitCode, 1);
}

TEST_F(ReceiveToolTest, AFailedConnectionFailsTheCommand) {
    // ClosedPort gives a port with no listener, so the connection itself fails before any POP3
    // exchange.
    testsupport::ClosedPort closed;
    WriteSettings("pw1", 1, closed.port());
    ProcessRun run = Receive();
    EXPECT_EQ(run.exitCode, 1);
    // The failed account still reports a zero count and zero bytes, followed by the failure text;
    // the password appears nowhere in the output.
    EXPECT_EQ(run.out.rfind("main\t0\t0\t接続に失敗しました。", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("pw1"), std::string::npos);
}

} // namespace
