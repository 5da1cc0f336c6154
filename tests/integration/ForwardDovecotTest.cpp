// Automatic forwards and held mail through a private dovecot submission server that relays to a
// sink: a mail stored in a forwarding folder is queued as a cut text forward and as an unchanged
// forward, and both arrive with the account's sender, the original sender to answer and the
// "Auto-Submitted" mark; a forward the server refuses stays queued while the others go; held
// mails of the unsent folder all go.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/DataFolder.h"
#include "compose/ForwardMail.h"
#include "compose/ForwardQueue.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"
#include "support/DovecotFixture.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Every suite below shares one dovecot and its sink.
SubmissionEnvironment* const g_forwardEnvironment = AddSubmissionEnvironment("plain login");

// Answers every password question with an empty value and drops every password handed over to
// keep, so nothing in a run stops to ask.
struct NoPrompt : transport::SendServerHost {
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

// Builds numbered CRLF lines: Lines(3) gives "line1\r\nline2\r\nline3\r\n". Receive writes 30 of
// them, so a forward cut to 20 lines ends at line20.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line" + std::to_string(i) + "\r\n";
    return text;
}

class ForwardDovecotTest : public SubmissionFixture {
protected:
    ForwardDovecotTest() : SubmissionFixture(g_forwardEnvironment) {}

    // When the fixture finds no server ready, this returns before filling the account and the
    // queue. The fixture's own SetUp makes that call.
    void SetUp() override {
        SubmissionFixture::SetUp();
        if (!ServerReady())
            return;

        // The first account is named "main", the name that the forwarding folder and the held
        // records give as their server, so every send in these tests goes through it.
        common::CMailAccount& account = m_accounts[0];
        account.identName = "main";
        account.senderName = "Taro";
        account.senderAddress = "taro@example.jp";
        account.popServer = "127.0.0.1";
        account.smtpServer = "127.0.0.1";
        // Mails are submitted on the plain port. The TLS port reaches the queue separately below.
        account.smtpPort = m_server->plainPort();
        account.options = common::kAccountAuthBeforeSend;
        account.authKind = 0x1;
        account.authAccount = "u1";
        account.smtpPassword = "pw1";

        m_queue.dataFolder = m_dir.path();
        m_queue.accounts = m_accounts;
        m_queue.host = &m_host;
        m_queue.tlsPort = m_server->tlsPort();
        m_queue.connectionTimeout = std::chrono::milliseconds(20000);
    }

    // A mail stored in the forwarding folder, queued with the folder's settings.
    std::string Receive(const std::string& to, uint32_t options) {
        // Each call sets up a forwarding folder over the data folder's Inbox. Forwarding is
        // switched on, together with whatever option bits the caller passes.
        compose::ForwardFolder folder;
        folder.listId = 1;
        folder.folderPath = common::MailRoot(m_dir.path()) / "Inbox";
        folder.server = "main";
        folder.forwarding.options = compose::kForwardOn | options;
        folder.forwarding.forwardTo = to;
        // With 20 lines allowed and 30 written, the cut text forward keeps line1 to line20. The
        // first test checks that line20 is there and line21 is not.
        folder.forwarding.countLimit = 20;
        common::CMailHeader header;
        header.subject = "Report";
        header.fromName = "Sender";
        header.fromAddress = "sender@example.org";
        // m_mails++ names the files mail0.eml, mail1.eml, mail2.eml and so on, so one call never
        // overwrites the mail of an earlier one.
        header.filePath = (folder.folderPath / ("mail" + std::to_string(m_mails++) + ".eml")).string();
        WriteFile(header.filePath, "From: Sender <sender@example.org>\r\nTo: taro@example.jp\r\n"
                                   "Subject: Report\r\nMessage-ID: <orig@example.org>\r\n\r\n" +
                                       Lines(30));
        compose::ForwardEnvironment env;
        env.dataFolder = m_dir.path();
        env.accounts = m_accounts;
        // The returned path is the queued forward. The test later matches it against the failure
        // list and checks whether the file still exists.
        const std::string path = compose::BuildForwardMail(header, folder, env);
        EXPECT_FALSE(path.empty());
        return path;
    }

    std::vector<std::string> DeliveredMails() {
        // Waiting for the sessions to end means the sink holds every delivered mail before the
        // files are read. A timeout fails the check, but whatever arrived is still read.
        EXPECT_TRUE(m_server->WaitUntilSessionsEnded());
        std::vector<std::string> mails;
        for (const fs::path& file : m_server->Delivered())
            mails.push_back(ReadFile(file));
        return mails;
    }

    TempDir m_dir;
    common::AccountTable m_accounts;
    NoPrompt m_host;
    compose::QueueEnvironment m_queue;
    // Counter behind the distinct mail file names in Receive.
    int m_mails = 0;
};

// Plain substring test over the raw text of a mail.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(ForwardDovecotTest, ForwardsArriveMarkedAndARefusedOneStaysQueued) {
    // The refused one comes last: a failure ends the walk.
    const std::string text = Receive("phone@example.net", compose::kForwardLineLimit);
    // Option bits of 0 leave the line limit off, so this forward goes out unchanged.
    const std::string unchanged = Receive("pc@example.net", 0);
    const std::string refused = Receive("refused@example.net", compose::kForwardLineLimit);
    compose::SentItemMemory memory;
    // One walk over the queue. Two forwards go out, and the refused one is reported with the
    // server's reply text.
    const compose::QueueRunResult run = compose::SendQueuedForwardMails(m_queue, memory);
    EXPECT_EQ(run.sent, 2);
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0].first, refused);
    EXPECT_TRUE(Has(run.failures[0].second, "550")) << run.failures[0].second;
    // The refused forward stays on disk for a later run, while each sent forward is removed.
    EXPECT_TRUE(fs::exists(refused));
    EXPECT_FALSE(fs::exists(text));
    EXPECT_FALSE(fs::exists(unchanged));
    EXPECT_EQ(run.forwardedMails.size(), 2u);

    const std::vector<std::string> mails = DeliveredMails();
    ASSERT_EQ(mails.size(), 2u) << m_server->SinkLog();
    // Only the unchanged forward carries Resent headers. Picking by that header sorts the two
    // mails whatever order the sink stored them in.
    const std::string& first = Has(mails[0], "Resent-From") ? mails[1] : mails[0];
    const std::string& second = Has(mails[0], "Resent-From") ? mails[0] : mails[1];

    // The cut text forward: from the account, answers to the sender, 20 lines and the note.
    EXPECT_TRUE(Has(first, "From: Sender <taro@example.jp>")) << first;
    EXPECT_TRUE(Has(first, "Reply-To: Sender <sender@example.org>"));
    EXPECT_TRUE(Has(first, "Auto-Submitted: auto-forwarded"));
    EXPECT_TRUE(Has(first, "Subject: _auto_forward_Report"));
    EXPECT_TRUE(Has(first, "line20"));
    EXPECT_FALSE(Has(first, "line21"));

    // The unchanged forward: the original header behind the Resent block, the mark included.
    EXPECT_TRUE(Has(second, "Resent-From: taro@example.jp")) << second;
    EXPECT_TRUE(Has(second, "Resent-To: pc@example.net"));
    EXPECT_TRUE(Has(second, "Auto-Submitted: auto-forwarded"));
    EXPECT_TRUE(Has(second, "From: Sender <sender@example.org>"));
    EXPECT_TRUE(Has(second, "line30"));
}

TEST_F(ForwardDovecotTest, HeldMailsAllGo) {
    store::SendItemFileEnv fileEnv;
    fileEnv.mailRoot = common::MailRoot(m_dir.path());
    fileEnv.dataFolder = m_dir.path();
    const fs::path resv = fileEnv.mailRoot / common::kResvFolder;
    fs::create_directories(resv);
    for (const char* to : {"hanako@example.jp", "jiro@example.jp"}) {
        common::SendItemRecord record;
        record.replyKind = 4;
        record.to = to;
        record.from = "Taro <taro@example.jp>";
        record.subject = "held";
        record.body = "later\r\n";
        record.server = "main";
        // Each call claims a fresh record path in the unsent folder, so the two records end up in
        // separate files.
        const std::string path = store::ClaimSendRecordPath(resv, "AN");
        ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, 1038, fileEnv));
    }
    compose::SentItemMemory memory;
    const compose::QueueRunResult run =
        compose::SendHeldMails(compose::ListUnsentItems(m_dir.path(), 'A'), m_queue, memory);
    EXPECT_EQ(run.sent, 2) << (run.failures.empty() ? "" : run.failures[0].second);
    // Once both held mails are sent, the unsent folder holds none.
    EXPECT_EQ(compose::CountHeldMails(m_dir.path()), 0);
    EXPECT_EQ(run.sentRecords.size(), 2u);
    const std::vector<std::string> mails = DeliveredMails();
    ASSERT_EQ(mails.size(), 2u);
    // The mark belongs to automatic forwards alone, so no held mail may carry it.
    for (const std::string& mail : mails)
        EXPECT_FALSE(Has(mail, "Auto-Submitted")) << mail;
}

} // namespace
