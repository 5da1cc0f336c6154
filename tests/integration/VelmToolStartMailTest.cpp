// velm-tool start-mail, run as a user would run it: the compose record the launcher fills for a
// received mail, a sent item and a redirect with its pending copy.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "common/MailRecords.h"
#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class VelmToolStartMail : public ::testing::Test {
protected:
    // Mkstore lays out the folders, then the builder writes two accounts: home (0) with signature
    // 0, and work (1) with a sender name and signature -1, meaning none.
    void SetUp() override {
        ASSERT_EQ(testsupport::RunVelmTool({"mkstore", data().string()}).exitCode, 0);
        testsupport::DataFolderBuilder folder(data());
        common::CMailAccount& home = folder.Account(0, "home");
        home.senderAddress = "me@home.example";
        home.smtpServer = "smtp.home";
        home.options = common::kAccountReceives;
        home.signatureNumber = 0;
        common::CMailAccount& work = folder.Account(1, "work");
        work.senderName = "Worker";
        work.senderAddress = "me@work.example";
        work.smtpServer = "smtp.work";
        work.options = common::kAccountReceives;
        work.signatureNumber = -1;
        folder.WriteSettings();
        // The forward test expects only "sig one", so the first line of the signature file is not
        // part of the signature.
        WriteFile(data() / "Mail/sign0.txt", "one\r\nsig one\r\n");
        // The subject decodes to two lines: "会議", then a Bcc line.
        WriteFile(received(), "From: Sender <sender@example.net>\r\nTo: me@work.example\r\n"
                              "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg0KQmNjOiB4QGV4YW1wbGUubmV0?=\r\n"
                              "Message-ID: <m1@example.net>\r\nReferences: <m0@example.net>\r\n\r\n"
                              "line 1\r\nline 2\r\n");
    }

    fs::path data() const { return m_dir / "data"; }
    // The mail sits in the folder named after account work, which is how the reply picks account
    // 1.
    fs::path received() const { return data() / "Mail/Recv/work/0001.eml"; }

    // The printed fields; exit code in `code`.
    std::map<std::string, std::string> run(std::vector<std::string> args, int* code = nullptr) {
        // The subcommand is put first here, so tests pass only options and paths.
        args.insert(args.begin(), "start-mail");
        const testsupport::ProcessRun result = testsupport::RunVelmTool(args);
        // When `code` is given the caller judges the exit code itself, so a failing run does not
        // fail the test here; otherwise any nonzero exit does.
        if (code)
            *code = result.exitCode;
        else
            EXPECT_EQ(result.exitCode, 0) << result.err;
        // Each "name: value" line becomes one entry, split at the first ": " so values may hold
        // more colons; other lines are ignored, a repeated name keeps its last value, and an
        // absent name reads back as empty through operator[].
        std::map<std::string, std::string> fields;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                fields[line.substr(0, colon)] = line.substr(colon + 2);
        }
        return fields;
    }

    testsupport::TempDir m_dir;
};

TEST_F(VelmToolStartMail, ReplyToAReceivedMail) {
    auto r = run({"--reply", data().string(), received().string()});
    EXPECT_EQ(r["Reply"], "1");
    EXPECT_EQ(r["Caption"], "返信");
    EXPECT_EQ(r["Subject"], "Re: 会議Bcc: x@example.net") << "one line, no Bcc";
    EXPECT_EQ(r["Bcc"], "");
    EXPECT_EQ(r["To"], "Sender <sender@example.net>");
    // The mail's References come first, then its own Message-ID.
    EXPECT_EQ(r["Reference"], "<m0@example.net> <m1@example.net>");
    EXPECT_EQ(r["Account"], "1") << "the account the folder is named after";
    EXPECT_EQ(r["From"], "Worker <me@work.example>");
    EXPECT_EQ(r["Signature"], "") << "signature number -1: none";
    // CR LF comes back as the two-character escape \r\n, which keeps the field on one output line
    // for the parser in run.
    EXPECT_EQ(r["QuotedText"], "> line 1\\r\\n> line 2\\r\\n> ");
    EXPECT_EQ(r["MailFile"], received().string());
    EXPECT_FALSE(fs::exists(data() / "Temp/Tempr.txt"));

    // --account overrides the folder's account: home is account 0, whose signature 0 is read from
    // sign0.txt.
    auto forward = run({"--forward", "--account", "home", data().string(), received().string()});
    EXPECT_EQ(forward["Subject"], "Fwd: 会議Bcc: x@example.net");
    EXPECT_EQ(forward["Account"], "0");
    EXPECT_EQ(forward["Signature"], "sig one\\r\\n");
    EXPECT_EQ(forward["InReplyTo"], "");
}

TEST_F(VelmToolStartMail, ReplyToASentItem) {
    common::SendItemRecord item;
    item.server = "home";
    item.from = "me@home.example";
    item.to = "friend@example.org";
    item.subject = "Re: 予定";
    item.body = "sent\r\n";
    store::SendItemFileEnv env;
    env.mailRoot = data() / "Mail";
    const fs::path path = data() / "Mail/Send/R000000.txt";
    // The record is written as a Send folder item; replying to it gives ListId 1034 and an empty
    // MailFile.
    ASSERT_TRUE(store::WriteSendItemRecord(path.string(), path.string(), item, store::kSentListId, env));
    auto r = run({"--reply", data().string(), path.string()});
    EXPECT_EQ(r["Subject"], "Re: Re: 予定") << "a stored item always gets the prefix";
    // The reply goes to the item's own From address.
    EXPECT_EQ(r["To"], "me@home.example");
    EXPECT_EQ(r["QuotedText"], "> sent\\r\\n> ");
    EXPECT_EQ(r["ListId"], "1034");
    EXPECT_EQ(r["MailFile"], "");
}

TEST_F(VelmToolStartMail, RedirectCopiesWithoutOverwriting) {
    // A 0001.eml already exists in Resv, so the copy is written as 00001.eml and the earlier file
    // keeps its contents.
    WriteFile(data() / "Mail/Resv/0001.eml", "earlier");
    auto r = run({"--redirect", data().string(), received().string()});
    // Redirect is Reply 9; MailFrom is the receiving account's address, while From keeps the
    // original sender.
    EXPECT_EQ(r["Reply"], "9");
    EXPECT_EQ(r["Subject"], "_forward_会議Bcc: x@example.net");
    EXPECT_EQ(r["MailFrom"], "me@work.example");
    EXPECT_EQ(r["From"], "Sender <sender@example.net>");
    EXPECT_EQ(r["Forward"], (data() / "Mail/Resv/00001.eml").string());
    EXPECT_EQ(ReadFile(data() / "Mail/Resv/00001.eml"), ReadFile(received()));
    EXPECT_EQ(ReadFile(data() / "Mail/Resv/0001.eml"), "earlier");

    int code = 0;
    // An unknown option exits 2 and a missing mail exits 1; `code` is passed so the run helper
    // does not fail on them.
    run({"--reply", "--bogus", data().string(), received().string()}, &code);
    EXPECT_EQ(code, 2);
    run({"--reply", data().string(), (data() / "Mail/Recv/work/gone.eml").string()}, &code);
    EXPECT_EQ(code, 1);
}

} // namespace
