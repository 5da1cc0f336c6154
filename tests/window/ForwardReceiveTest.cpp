// Automatic forwarding end to end: the main window with the real compose service receives from a
// private dovecot (POP3) into a folder that forwards, and the forwards go out through the same
// dovecot's submission to a sink: from the account, answering to the original sender, marked as
// automatic; an automatic answer is stored but not forwarded, a long mail is cut with its note;
// the forwards go whether or not the unsent folder is shown in the tree.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "common/JisConvert.h"
#include "common/MailItem.h"
#include "compose/ForwardQueue.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/DovecotSetup.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/Submission.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "support/Waits.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

constexpr int kNetTimeoutMs = testsupport::kHangTimeoutMs;
constexpr int kForwardedState = 5; // the reply state of a mail that was forwarded

// One server for the program: users u1 to u3, each with the password "pw1".
testsupport::SubmissionEnvironment* const g_servers =
    testsupport::AddSubmissionEnvironment("plain login", {"u1", "u2", "u3"}, "pw1");

std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line" + std::to_string(i) + "\r\n";
    return text;
}

std::string Mail(const std::string& from, const std::string& subject, const std::string& extra,
                 const std::string& body) {
    return "From: " + from + "\r\nTo: taro@example.jp\r\nSubject: " + subject +
           "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\nMessage-ID: <" + subject + "@example.org>\r\n" +
           extra + "\r\n" + body;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The ISO-2022-JP bytes of Japanese text inside a longer run (without the escapes around it), as a
// text body carries it.
std::string JisBytes(const std::string& utf8) {
    std::string jis = common::SjisToJis(platform::Utf8ToCp932(utf8));
    for (const std::string escape : {"\x1b$B", "\x1b(B"})
        for (std::size_t at = jis.find(escape); at != std::string::npos; at = jis.find(escape))
            jis.erase(at, escape.size());
    return jis;
}

// The header field's line ("" when the mail has none); the sink keeps mails with LF line ends.
std::string FieldLine(const std::string& mail, const std::string& name) {
    const std::size_t end = mail.find("\n\n");
    std::size_t at = mail.rfind("\n" + name + ": ", end);
    if (at == std::string::npos || at > end)
        return {};
    ++at;
    return mail.substr(at, mail.find('\n', at) - at);
}

class ForwardReceiveTest : public testsupport::SubmissionFixture {
protected:
    ForwardReceiveTest() : SubmissionFixture(g_servers) {}

    void SetUp() override {
        testsupport::EnsureQtApp();
        SubmissionFixture::SetUp();
        server = m_server;
        // The server serves every case of the process: the mails a case left behind go.
        if (server)
            for (const char* user : {"u1", "u2", "u3"})
                for (const char* part : {"new", "cur"})
                    for (const auto& entry : fs::directory_iterator(server->root() / "mail" / user / part))
                        fs::remove(entry.path());
    }

    void TearDown() override {
        if (main)
            WaitFor([this] { return !service.IsForwardWalkRunning(); }, kNetTimeoutMs);
        main.reset();
    }

    // Puts a mail into the server's Maildir of `user`.
    void AddMail(const std::string& user, const std::string& bytes) {
        const fs::path file =
            server->root() / "mail" / user / "new" / ("1700000000.M" + std::to_string(mails++) + "P1.test");
        std::ofstream(file, std::ios::binary) << bytes;
        testsupport::ChownToMailUser(file);
    }

    // A data folder with one account receiving from `user` and sending through the submission
    // port.
    void WriteSettings(const std::string& user) {
        common::CMailAccount& account = data.Account(0, user);
        account.popServer = "127.0.0.1";
        account.popAccount = user;
        account.popPassword = "pw1";
        account.popPort = server->pop3Port();
        account.smtpServer = "127.0.0.1";
        account.smtpPort = server->plainPort();
        account.smtpPassword = "pw1";
        account.authKind = 1;
        account.authAccount = user;
        account.options = common::kAccountReceives | common::kAccountAuthBeforeSend;
        account.senderName = "Taro";
        account.senderAddress = "taro@example.jp";
        data.WriteSettings();
    }

    // The folder forwards text cut to 20 lines to the phone.
    void WriteForwarding(const std::string& user, const fs::path& into) {
        store::FolderSettings settings;
        settings.forwarding.options = 65;
        settings.forwarding.countLimit = 20;
        settings.forwarding.forwardTo = "phone@example.net";
        settings.forwarding.forwardText = "_auto_forward_";
        settings.replyServer = user;
        data.WriteFolderSettings(into, settings);
    }

    // The window over that data folder; the account's own folder forwards. Its settings are on
    // disk before the window opens: the window keeps folder settings in memory and writes them back.
    void Start(const std::string& user) {
        WriteSettings(user);
        const fs::path accountFolder = common::MailRoot(dir.path()) / "Recv" / user;
        fs::create_directories(accountFolder);
        WriteForwarding(user, accountFolder);
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir.path();
        options.services.compose = &service;
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        prompts.answerQuestion = [](const std::string&) { return true; };
        prompts.answerShift = [] { return false; };
        const store::FolderTable& table = main->run().lists.folders();
        for (int i = 0; i < store::kFolderCount && folder.empty(); ++i) {
            const store::ListPane& pane = table.Entry(i);
            if (pane.inUse && pane.accountIndex == 0 && pane.nestingLevel == 0)
                folder = pane.folderPath;
        }
        ASSERT_EQ(folder, accountFolder);
    }

    // Receives through the window's command; the forwards of the run are sent afterwards.
    std::vector<std::string> Delivered() {
        EXPECT_TRUE(server->WaitUntilSessionsEnded());
        std::vector<std::string> mails;
        for (const fs::path& file : server->Delivered())
            mails.push_back(ReadFile(file));
        return mails;
    }

    std::vector<std::string> ReceiveAndDeliver(std::size_t expected) {
        main->OnCommand(mainwnd::kBtnReceive);
        EXPECT_TRUE(WaitFor([&] { return main->run().flags.receiveBusy == 0; }, kNetTimeoutMs));
        EXPECT_TRUE(WaitFor([&] { return server->Delivered().size() >= expected; }, kNetTimeoutMs))
            << main->statusLine() << "\n"
            << server->DovecotLog() << server->SinkLog();
        EXPECT_TRUE(
            WaitFor([&] { return !service.IsForwardWalkRunning() && main->run().flags.forwardBusy == 0; },
                    kNetTimeoutMs));
        return Delivered();
    }

    // The reply state in the file name of the stored mail whose Subject is `subject`; -1 when no
    // such mail is stored.
    int ReplyStateOf(const std::string& subject) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || !Has(ReadFile(entry.path()), "Subject: " + subject + "\r\n"))
                continue;
            int reply = 0, mark = 0;
            common::DecodeMailFileNameFlags(entry.path().filename().string(), 0, reply, mark, false);
            return reply;
        }
        return -1;
    }

    testsupport::Submission* server = nullptr;
    testsupport::TempDir dir;
    testsupport::DataFolderBuilder data{dir.path()};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    fs::path folder;
    int mails = 0;
};

TEST_F(ForwardReceiveTest, ReceivedMailsAreForwardedFromTheAccountAndAnAutomaticAnswerIsNot) {
    AddMail("u1", Mail("Hanako <hanako@example.org>", "short", "", "hello\r\nbye\r\n"));
    AddMail("u1", Mail("Away <away@example.org>", "absent", "Auto-Submitted: auto-replied\r\n", "away\r\n"));
    AddMail("u1", Mail("Jiro <jiro@example.org>", "long", "", Lines(30)));
    ASSERT_NO_FATAL_FAILURE(Start("u1"));

    const std::vector<std::string> delivered = ReceiveAndDeliver(2);
    ASSERT_EQ(delivered.size(), 2u) << server->SinkLog();
    EXPECT_EQ(ReplyStateOf("absent"), 0); // stored, not forwarded
    EXPECT_EQ(ReplyStateOf("short"), kForwardedState);
    EXPECT_EQ(ReplyStateOf("long"), kForwardedState);
    EXPECT_TRUE(compose::ListUnsentItems(dir.path(), 'N').empty());

    const std::string& shortMail = Has(delivered[0], "_auto_forward_short") ? delivered[0] : delivered[1];
    const std::string& longMail = Has(delivered[0], "_auto_forward_short") ? delivered[1] : delivered[0];
    struct Expected {
        const std::string* mail;
        const char* replyTo;
    };
    for (const Expected& e :
         {Expected{&shortMail, "hanako@example.org"}, Expected{&longMail, "jiro@example.org"}}) {
        const std::string& mail = *e.mail;
        EXPECT_TRUE(Has(FieldLine(mail, "From"), "<taro@example.jp>")) << mail;
        EXPECT_TRUE(Has(FieldLine(mail, "Reply-To"), e.replyTo)) << mail;
        EXPECT_EQ(FieldLine(mail, "Auto-Submitted"), "Auto-Submitted: auto-forwarded") << mail;
        EXPECT_EQ(FieldLine(mail, "To"), "To: phone@example.net") << mail;
    }
    EXPECT_TRUE(Has(shortMail, "bye"));
    EXPECT_FALSE(Has(shortMail, JisBytes("行超削除")));
    EXPECT_TRUE(Has(longMail, "line20"));
    EXPECT_FALSE(Has(longMail, "line21"));
    EXPECT_TRUE(Has(longMail, JisBytes("行超削除"))) << longMail;
}

TEST_F(ForwardReceiveTest, ForwardsGoWhenTheUnsentFolderIsHiddenInTheTree) {
    AddMail("u2", Mail("Hanako <hanako@example.org>", "hidden", "", "hello\r\n"));
    ASSERT_NO_FATAL_FAILURE(Start("u2"));
    common::DisplayItemCatalogue& items = main->run().settings.displayItems;
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n)
        if (items.Entry(common::kFolderTreeTable, n).alignment == store::kPendingListId)
            items.Entry(common::kFolderTreeTable, n).show = 0;
    ASSERT_EQ(items.IsTreeItemShown(store::kPendingListId), 0);

    const std::vector<std::string> delivered = ReceiveAndDeliver(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(Has(delivered[0], "Subject: _auto_forward_hidden")) << delivered[0];
    EXPECT_TRUE(compose::ListUnsentItems(dir.path(), 'N').empty());
}

TEST_F(ForwardReceiveTest, TheToolReceivesAndForwardsWithoutAWindow) {
    AddMail("u3", Mail("Hanako <hanako@example.org>", "tool", "", Lines(25)));
    AddMail("u3", Mail("Away <away@example.org>", "absent", "Auto-Submitted: auto-replied\r\n", "away\r\n"));
    WriteSettings("u3");
    folder = common::MailRoot(dir.path()) / "Recv" / "u3";
    fs::create_directories(folder);
    WriteForwarding("u3", folder);

    const testsupport::ProcessRun run = testsupport::RunProcess(
        {VELM_TOOL, "receive", "--timeout-ms", std::to_string(kNetTimeoutMs), dir.path().string()},
        {.timeoutMs = kNetTimeoutMs});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "u3\t2\t")) << run.out;
    EXPECT_TRUE(Has(run.out, "\nforwarded\t1\t0\n")) << run.out << run.err;
    const std::vector<std::string> delivered = Delivered();
    ASSERT_EQ(delivered.size(), 1u) << server->SinkLog();
    EXPECT_EQ(FieldLine(delivered[0], "Auto-Submitted"), "Auto-Submitted: auto-forwarded");
    EXPECT_TRUE(Has(FieldLine(delivered[0], "Reply-To"), "hanako@example.org")) << delivered[0];
    EXPECT_FALSE(Has(delivered[0], "line21"));
    EXPECT_TRUE(compose::ListUnsentItems(dir.path(), 'N').empty());
    EXPECT_EQ(ReplyStateOf("tool"), kForwardedState);
    EXPECT_EQ(ReplyStateOf("absent"), 0);
}

} // namespace
