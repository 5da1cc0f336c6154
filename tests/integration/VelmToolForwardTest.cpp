// velm-tool forward-mail: the forward a folder's settings make of a mail, printed without sending:
// a cut text forward from the account's address, an unchanged one behind a Resent block, and the
// mails that are never forwarded.

#include <gtest/gtest.h>

#include <string>

#include "integration/VelmToolRun.h"
#include "support/DataFolderBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"

using namespace testsupport;

namespace {

class VelmToolForwardTest : public ::testing::Test {
protected:
    // Account 0 is named "main", which Forward sets as the folder's replyServer, so the forward's
    // address comes from this account.
    void SetUp() override {
        common::CMailAccount& account = folder.Account(0, "main");
        account.senderName = "Owner";
        account.senderAddress = "owner@example.jp";
        account.popServer = "pop.example.jp";
        account.smtpServer = "smtp.example.jp";
        folder.WriteSettings();
    }

    // The flags string is parsed as a decimal number into the forwarding option bits. The Inbox
    // settings are rewritten on every call, so each call sees only its own flags. countLimit 3
    // against the four body lines a, b, c, d is what lets the line-limited case keep a–c and drop
    // d.
    ProcessRun Forward(const std::string& flags, const std::string& header) {
        store::FolderSettings inbox;
        inbox.forwarding.options = static_cast<uint32_t>(std::stoul(flags));
        inbox.forwarding.countLimit = 3;
        inbox.forwarding.forwardTo = "phone@example.net";
        inbox.forwarding.forwardText = "_fw_";
        inbox.replyServer = "main";
        folder.WriteFolderSettings(dir / "data" / "Mail" / "Inbox", inbox);
        WriteFile(dir / "m.eml", "From: Sender <s@example.org>\r\nTo: owner@example.jp\r\n" + header +
                                     "\r\n\r\na\r\nb\r\nc\r\nd\r\n");
        return RunVelmTool({"forward-mail", (dir / "data").string(), "Inbox", (dir / "m.eml").string()});
    }

    TempDir dir;
    DataFolderBuilder folder{dir / "data"};
};

TEST_F(VelmToolForwardTest, TextAndUnchangedForwards) {
    ProcessRun run = Forward("65", "Subject: hi"); // on, line limit
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Kind: text\n"), std::string::npos) << run.out;
    // The text forward keeps the sender's display name but puts the account's address in it. The
    // original sender's address moves to Reply-To.
    EXPECT_NE(run.out.find("From: Sender <owner@example.jp>\r\n"), std::string::npos);
    EXPECT_NE(run.out.find("Reply-To: Sender <s@example.org>\r\n"), std::string::npos);
    // forwardText "_fw_" is put in front of the original subject.
    EXPECT_NE(run.out.find("Subject: _fw_hi\r\n"), std::string::npos);
    EXPECT_NE(run.out.find("Auto-Submitted: auto-forwarded\r\n"), std::string::npos);
    EXPECT_NE(run.out.find("a\r\nb\r\nc\r\n"), std::string::npos);
    EXPECT_EQ(run.out.find("\r\nd\r\n"), std::string::npos);

    // The unchanged forward keeps all four body lines and the original From. Resent-From and
    // Auto-Submitted are placed above the original header.
    run = Forward("5", "Subject: hi"); // on, From the account, unchanged
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Kind: unchanged\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Resent-From: owner@example.jp\r\n"), std::string::npos);
    EXPECT_NE(run.out.find("Auto-Submitted: auto-forwarded\r\nFrom: Sender <s@example.org>\r\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("a\r\nb\r\nc\r\nd\r\n"), std::string::npos);
}

TEST_F(VelmToolForwardTest, MailsThatAreNeverForwarded) {
    const struct {
        std::string flags, header, reason;
    } cases[] = {
        {"64", "Subject: hi", "自動回送が無効です"},
        {"65", "Subject: Re: _fw_hi", "件名に回送の文字列があります"},
        {"65", "Subject: hi\r\nAuto-Submitted: auto-replied", "自動送信されたメールです"},
    };
    for (const auto& c : cases) {
        const ProcessRun run = Forward(c.flags, c.header);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A mail that is not forwarded still exits 0 and prints exactly one line giving the
        // reason.
        EXPECT_EQ(run.out, "not forwarded: " + c.reason + "\n");
    }
}

} // namespace
