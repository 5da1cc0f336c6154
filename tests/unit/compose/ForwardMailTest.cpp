// Automatic forwarding: which mails are forwarded and how, the cut rules and notes of a text
// forward, the queued record and its message, and the walk over the queue with a fake sender.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "common/MailRecords.h"
#include "compose/ForwardMail.h"
#include "compose/ForwardQueue.h"
#include "compose/OutgoingMail.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace compose;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Builds `count` numbered lines, each ending in CRLF, so Lines(2) is "line1\r\nline2\r\n"; the
// cases cut off the last two bytes to get the same text without its final break.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line" + std::to_string(i) + "\r\n";
    return text;
}

// The kForwardOn bit and a target address are always set, so any refusal or text forward below
// comes from the added option bits or from the header alone.
common::CAutoForwardSettings Settings(uint32_t options) {
    common::CAutoForwardSettings settings;
    settings.options = kForwardOn | options;
    settings.forwardTo = "phone@example.net";
    return settings;
}

// A plain mail gets a text forward for any line, size, blank-line or attachment option, but the
// web copy alone leaves it unchanged; a mail flagged as HTML stays unchanged under those same
// options and becomes text only with kForwardHtmlToText.
TEST(ForwardOptions, TextForwardOnlyWhenAConversionIsAsked) {
    struct Case {
        uint32_t options;
        uint32_t headerFlags;
        bool text;
    } cases[] = {
        {0, 0, false},
        {kForwardWebCopy, 0, false},
        {kForwardLineLimit, 0, true},
        {kForwardSizeLimit, 0, true},
        {kForwardRemoveBlankLines, 0, true},
        {kForwardDropAttachments, 0, true},
        {kForwardLineLimit, common::kHeaderHasHtml, false}, // HTML goes unchanged unless converted
        {kForwardWebCopy, common::kHeaderHasHtml, false},
        {kForwardHtmlToText, common::kHeaderHasHtml, true},
    };
    // Each case starts from an empty header with only its flags set, so the options and these
    // flags alone decide the result; the stream output names the failing pair.
    for (const Case& c : cases) {
        common::CMailHeader header;
        header.flags = c.headerFlags;
        EXPECT_EQ(TestForwardOptions(Settings(c.options), header), c.text)
            << c.options << " " << c.headerFlags;
    }
}

// The guard text refuses a mail wherever it stands in the subject, matched case-sensitively; an
// Auto-Submitted value other than "no" refuses even with an empty guard.
TEST(ForwardRefusal, LoopsAndAutomaticMailAreNeverForwarded) {
    struct Case {
        std::string subject;
        std::string otherLines;
        std::string guard;
        bool forwarded;
    } cases[] = {
        {"hello", "", "_auto_forward_", true},
        {"_auto_forward_hello", "", "_auto_forward_", false},
        {"Re: x_auto_forward_y", "", "_auto_forward_", false},
        {"_AUTO_FORWARD_", "", "_auto_forward_", true}, // the guard is case-sensitive
        {"hello", "X-A: 1\r\nAuto-Submitted: auto-replied", "_auto_forward_", false},
        {"hello", "auto-submitted: auto-generated; x=1", "", false}, // also without a guard text
        {"hello", "Auto-Submitted: auto-forwarded", "", false},
        {"hello", "Auto-Submitted: No", "", true},
    };
    // ForwardRefusal returns a reason; an empty reason means the mail may be forwarded.
    for (const Case& c : cases) {
        common::CAutoForwardSettings settings = Settings(0);
        settings.forwardText = c.guard;
        common::CMailHeader header;
        header.subject = c.subject;
        header.otherLines = c.otherLines;
        EXPECT_EQ(ForwardRefusal(settings, header).empty(), c.forwarded)
            << c.subject << " / " << c.otherLines;
    }
    common::CMailHeader header;
    // Default settings lack the kForwardOn bit, so even an empty header is refused.
    EXPECT_FALSE(ForwardRefusal(common::CAutoForwardSettings{}, header).empty()); // off
    // A target of a single blank counts as no target at all.
    common::CAutoForwardSettings noTarget = Settings(0);
    noTarget.forwardTo = " ";
    EXPECT_FALSE(ForwardRefusal(noTarget, header).empty());
}

// Every Auto-Submitted field counts; comments, case and blanks before the colon do not.
TEST(ForwardRefusal, AutoSubmittedIsReadWithCommentsCaseAndEveryField) {
    // A case table gives each case a name, a header block and whether the mail counts as
    // automatic; the "no" cases show a comment, a parameter or a folded line still read as "no".
    const struct {
        const char* name;
        std::string otherLines;
        bool automatic;
    } cases[] = {
        {"none", "X-A: 1", false},
        {"no", "Auto-Submitted: no", false},
        {"no with a comment", "Auto-Submitted: No (a person)", false},
        {"comments around", "Auto-Submitted: (sent by (nested) hand \\) ) nO ( x\\(y )", false},
        {"folded", "Auto-Submitted:\r\n no (a person\r\n\twrote it)", false},
        {"no with a parameter", "Auto-Submitted: no; x=1", false},
        {"auto-generated", "Auto-Submitted: auto-generated", true},
        {"a blank before the colon", "Auto-Submitted : auto-generated", true},
        {"a tab before the colon", "AUTO-SUBMITTED\t: Auto-Replied", true},
        {"no then auto-replied", "Auto-Submitted: no\r\nX-B: 2\r\nAuto-Submitted: auto-replied", true},
        {"auto-replied then no", "Auto-Submitted: auto-replied\r\nAuto-Submitted: no", true},
        {"a comment hides nothing", "Auto-Submitted: (no) auto-notified", true},
        {"empty", "Auto-Submitted:", true},
        {"another field's name", "Auto-Submitted-By: robot", false},
        {"the name in a value", "X-Note: Auto-Submitted: auto-generated", false},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop, since the checks carry no
    // message of their own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        common::CMailHeader header;
        header.otherLines = c.otherLines;
        // Only otherLines is filled, so the check reads nothing but the extra header lines.
        EXPECT_EQ(IsAutoSubmitted(header), c.automatic);
    }
    // The unchanged forward drops each such field for its own mark.
    EXPECT_EQ(MarkAutoForwarded("Auto-Submitted : no\r\n (x)\r\nSubject: s\r\n\r\nbody\r\n"),
              "Auto-Submitted: auto-forwarded\r\nSubject: s\r\n\r\nbody\r\n");
}

// Each case gives the text, the option bits, both limits, the text that must remain and which of
// the two cut flags must be set.
TEST(ForwardCut, LineAndSizeLimits) {
    struct Case {
        const char* name;
        std::string text;
        uint32_t options;
        int lines;
        int size;
        std::string kept;
        bool linesCut;
        bool sizeCut;
    } cases[] = {
        // The last kept line loses its whole break: no bare CR is left at the end.
        {"30 lines, limit 20", Lines(30), kForwardLineLimit, 20, 0, Lines(20).substr(0, Lines(20).size() - 2),
         true, false},
        {"exactly the limit", Lines(20), kForwardLineLimit, 20, 0, Lines(20).substr(0, Lines(20).size() - 2),
         true, false},
        {"the limit without a last break", Lines(20).substr(0, Lines(20).size() - 2), kForwardLineLimit, 20,
         0, Lines(20).substr(0, Lines(20).size() - 2), false, false},
        {"fewer lines", Lines(3), kForwardLineLimit, 20, 0, Lines(3), false, false},
        {"negative limit means 20", Lines(25), kForwardLineLimit, -1, 0,
         Lines(20).substr(0, Lines(20).size() - 2), true, false},
        {"size cut", "abcdefghijklmnop", kForwardSizeLimit, 0, 10, "abcdefghij", false, true},
        {"exact size", "abcdefghij", kForwardSizeLimit, 0, 10, "abcdefghij", false, false},
        // A double-byte character across the limit stays whole: 11 half-width units.
        {"double-byte across the limit", "abcdefghiあいう", kForwardSizeLimit, 0, 10, "abcdefghiあ", false,
         true},
        {"half-width kana counts one", "ｱｲｳｴｵｶｷｸｹｺｻ", kForwardSizeLimit, 0, 10, "ｱｲｳｴｵｶｷｸｹｺ", false, true},
        {"both limits: size only", Lines(30), kForwardLineLimit | kForwardSizeLimit, 20, 12, "line1\r\nline2",
         false, true},
        // A size cut between CR and LF takes the CR too.
        {"size cut inside a break", Lines(3), kForwardSizeLimit, 0, 6, "line1", false, true},
    };
    // The kept text and both flags are checked on their own, so a right text with a wrong flag
    // still fails.
    for (const Case& c : cases) {
        const ForwardCut cut = CutForwardText(c.text, c.options, c.lines, c.size);
        EXPECT_EQ(cut.text, c.kept) << c.name;
        EXPECT_EQ(cut.linesCut, c.linesCut) << c.name;
        EXPECT_EQ(cut.sizeCut, c.sizeCut) << c.name;
    }
}

// With four options set the note lists the conversions in a fixed order (text conversion, blank
// lines, attachments, line cut), and the web address follows on its own line after the note.
TEST(ForwardBody, NotesInOrderWebAddressAndKeywords) {
    ForwardBodyParts parts;
    parts.text = Lines(30);
    parts.hasHtml = true;
    parts.attachmentsDropped = true;
    parts.webAddress = "http://web.example/f/M_M0102-030405_0.htm";
    common::CAutoForwardSettings settings =
        Settings(kForwardLineLimit | kForwardRemoveBlankLines | kForwardDropAttachments | kForwardWebCopy);
    std::string body = BuildForwardBody(parts, settings);
    // The search starts at the CRLF before the first star, which cuts off the kept lines and
    // leaves only the note and the web address.
    EXPECT_EQ(body.substr(body.find("\r\n★")),
              "\r\n★テキスト変換/改行削除/添付削除/行超削除★\r\nhttp://web.example/f/M_M0102-030405_0.htm");

    // Not cut: no web address, and no line note for a text that fits.
    parts = {};
    // Two lines fit the default limit of 20, so no line note is written and, with no web address
    // given, no address line either.
    parts.text = Lines(2);
    parts.accountAddress = "me@example.jp";
    settings = Settings(kForwardLineLimit | kForwardWebCopy);
    settings.startKeyword = "START";
    settings.stopKeyword = "STOP";
    // With no notes the body still ends in a single star, and the next line holds the account's
    // mailto address and then the start and stop keywords.
    EXPECT_EQ(BuildForwardBody(parts, settings), Lines(2) + "★\r\n★mailto:me@example.jp START STOP★");

    // Keywords need the folder's account.
    parts.accountAddress.clear();
    // With no account address the keyword line is left out completely and only the star remains.
    EXPECT_EQ(BuildForwardBody(parts, settings), Lines(2) + "★");

    // A size cut replaces the line note.
    parts.text = Lines(30);
    // A size limit of 5 keeps just "line1"; the CRLF after it is not kept, the note starts on a
    // new line, and no doubled CR may appear.
    settings = Settings(kForwardLineLimit | kForwardSizeLimit);
    settings.sizeLimit = 5;
    body = BuildForwardBody(parts, settings);
    EXPECT_EQ(body, "line1\r\n★サイズ超削除★");
    EXPECT_EQ(body.find("\r\r"), std::string::npos);
}

// A data folder with one account and one received mail.
struct ForwardFixture : ::testing::Test {
    // Each test gets a fresh temporary data folder, so queued items from one test never reach
    // another.
    TempDir dir;
    ForwardEnvironment env;
    ForwardFolder folder;
    common::CMailHeader header;

    // The folder's server name matches account 0's identName, and the later tests expect that
    // account's address to appear in From and MAIL FROM.
    void SetUp() override {
        env.dataFolder = dir.path();
        common::CMailAccount& account = env.accounts[0];
        account.identName = "main";
        account.senderName = "Owner";
        account.senderAddress = "owner@example.jp";
        account.popServer = "pop.example.jp";
        folder.listId = 1;
        folder.folderPath = common::MailRoot(dir.path()) / "Inbox";
        folder.server = "main";
        // Settings(0) turns forwarding on with no conversion, so a test that changes nothing gets
        // an unchanged forward.
        folder.forwarding = Settings(0);
        header.subject = "Greetings";
        header.fromName = "Sender";
        header.fromAddress = "sender@example.org";
        header.ccLine = "Cc: other@example.org";
        header.filePath = (folder.folderPath / "mail1.eml").string();
        // The stored mail carries "Auto-Submitted: no", which must not cause a refusal and which
        // the unchanged forward must replace with its own mark.
        WriteFile(header.filePath, "From: Sender <sender@example.org>\r\nTo: owner@example.jp\r\n"
                                   "Subject: Greetings\r\nAuto-Submitted: no\r\n\r\n" +
                                       Lines(30));
    }

    // Reads a queued record back from disk; the result of the read is not checked, so a missing
    // file gives a default record and the later field checks fail.
    common::SendItemRecord ReadRecord(const std::string& path) {
        store::SendItemFileEnv fileEnv;
        fileEnv.mailRoot = common::MailRoot(dir.path());
        fileEnv.dataFolder = dir.path();
        common::SendItemRecord record;
        store::ReadSendItemRecord(path, record, fileEnv);
        return record;
    }
};

TEST_F(ForwardFixture, TextForwardLeavesFromTheAccountAndAnswersGoToTheSender) {
    folder.forwarding = Settings(kForwardLineLimit);
    // BuildForwardMail returns the path of the queued record, or an empty string when the mail is
    // refused.
    const std::string path = BuildForwardMail(header, folder, env);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).filename(), "NU000000.txt");
    common::SendItemRecord record = ReadRecord(path);
    // The subject gains the guard prefix, so if this forward comes back it is refused by the loop
    // check shown above.
    EXPECT_EQ(record.subject, "_auto_forward_Greetings");
    EXPECT_EQ(record.to, "phone@example.net");
    // From keeps the sender's display name but takes the account's address, and answers go to the
    // real sender through Reply-To.
    EXPECT_EQ(record.from, "Sender <owner@example.jp>");
    EXPECT_EQ(record.replyTo, "Sender <sender@example.org>");
    EXPECT_EQ(record.mailFrom, "owner@example.jp");
    // The Cc line loses its "Cc: " prefix and is kept as a plain address in pcc.
    EXPECT_EQ(record.pcc, "other@example.org");
    EXPECT_EQ(record.mailFile, header.filePath);
    // A text forward has its body in the record itself, so no copy file is named in forward.
    EXPECT_TRUE(record.forward.empty());
    EXPECT_NE(record.body.find("line20\r\n★行超削除★"), std::string::npos) << record.body;
    EXPECT_EQ(record.body.find("line21"), std::string::npos);

    // The message as it goes: the account's address in From, the mark, no bare CR.
    record.priority = kAutoForwardedLine;
    record.replyKind = kUnwrappedBodyKind;
    OutgoingMail mail = BuildOutgoingMail(record, {});
    // FormatMessage fills m_header, which the checks below search.
    ASSERT_TRUE(mail.message && mail.message->FormatMessage());
    const std::string& head = mail.message->m_header;
    EXPECT_NE(head.find("From: Sender <owner@example.jp>\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Reply-To: Sender <sender@example.org>\r\n"), std::string::npos);
    EXPECT_NE(head.find("Auto-Submitted: auto-forwarded\r\n"), std::string::npos);

    // With the account bit From is the account and no Reply-To is set.
    folder.forwarding = Settings(kForwardLineLimit | kForwardFromAccount);
    record = ReadRecord(BuildForwardMail(header, folder, env));
    EXPECT_EQ(record.from, "Owner <owner@example.jp>");
    EXPECT_TRUE(record.replyTo.empty());
}

// An unchanged forward queues a copy of the received mail, and the record's forward field names
// that copy.
TEST_F(ForwardFixture, UnchangedForwardCarriesTheMarkInItsCopy) {
    const std::string path = BuildForwardMail(header, folder, env);
    ASSERT_FALSE(path.empty());
    common::SendItemRecord record = ReadRecord(path);
    ASSERT_FALSE(record.forward.empty());
    std::ifstream in(record.forward, std::ios::binary);
    const std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind with position 0 only matches at the start, so the mark must be the copy's first header
    // line, placed before the original From.
    EXPECT_EQ(copy.rfind("Auto-Submitted: auto-forwarded\r\nFrom: Sender", 0), 0u) << copy;
    EXPECT_EQ(copy.find("Auto-Submitted: no"), std::string::npos);

    OutgoingMail mail = BuildOutgoingMail(record, {});
    ASSERT_TRUE(mail.message && mail.message->FormatMessage());
    EXPECT_NE(mail.message->m_header.find("Auto-Submitted: auto-forwarded\r\n"), std::string::npos);
    // The outgoing unchanged forward is resent with the account's address in Resent-From.
    EXPECT_NE(mail.message->m_header.find("Resent-From: owner@example.jp"), std::string::npos);
}

// The subject already holds the guard, so the mail is refused: the reason comes back through the
// out-pointer and the Resv folder is never created.
TEST_F(ForwardFixture, RefusedMailLeavesNothing) {
    header.subject = "_auto_forward_Greetings";
    std::string reason;
    EXPECT_TRUE(BuildForwardMail(header, folder, env, &reason).empty());
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(fs::exists(common::MailRoot(dir.path()) / "Resv"));
}

// The queue walked with a fake sender.
struct QueueFixture : ForwardFixture {
    // The queue uses the same data folder and accounts as the forward fixture, so it finds the
    // items that Queue() writes.
    QueueEnvironment queue;
    std::vector<common::SendItemRecord> sent;
    std::vector<std::string> failTo;

    void SetUp() override {
        ForwardFixture::SetUp();
        queue.dataFolder = dir.path();
        queue.accounts = env.accounts;
        // The fake sender fails any record whose To appears in failTo, with an error text
        // containing "550"; every other record is saved in `sent` and reported as a success.
        queue.send = [this](const common::SendItemRecord& record, const SendEnvironment&) {
            SendResult result;
            for (const std::string& to : failTo)
                if (record.to == to) {
                    result.errorText = "送信に失敗しました。 550 refused";
                    return result;
                }
            sent.push_back(record);
            result.success = true;
            return result;
        };
    }

    // Queues a text forward with a line limit to the given target and returns the path of the
    // queued record.
    std::string Queue(const std::string& to) {
        folder.forwarding = Settings(kForwardLineLimit);
        folder.forwarding.forwardTo = to;
        return BuildForwardMail(header, folder, env);
    }
};

// Three forwards are queued and the middle one fails: the first is sent and removed, the failure
// stops the walk, and both the failed item and the later item stay on disk.
TEST_F(QueueFixture, AFailingForwardStaysQueuedAndEndsTheWalk) {
    const std::string good = Queue("good@example.net");
    const std::string bad = Queue("bad@example.net");
    const std::string later = Queue("later@example.net");
    failTo = {"bad@example.net"};
    SentItemMemory memory;
    QueueRunResult run = SendQueuedForwardMails(queue, memory);
    EXPECT_EQ(run.sent, 1);
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0].first, bad);
    EXPECT_NE(run.failures[0].second.find("550"), std::string::npos);
    EXPECT_TRUE(fs::exists(bad));
    EXPECT_TRUE(fs::exists(later));
    EXPECT_FALSE(fs::exists(good));
    // forwardedMails lists the received mail of each forward that was sent, here only the mail
    // behind `good`.
    EXPECT_EQ(run.forwardedMails, std::vector<std::string>{header.filePath});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].priority, kAutoForwardedLine);
    EXPECT_EQ(sent[0].replyKind, kUnwrappedBodyKind);
    ASSERT_EQ(run.sentRecords.size(), 1u);
    // The sent forward is kept as a record named U000000.txt, apart from the queued NU item it
    // came from.
    EXPECT_EQ(fs::path(run.sentRecords[0]).filename(), "U000000.txt");
    // The sent record names no received mail: removing it must not take the mail with it.
    EXPECT_TRUE(ReadRecord(run.sentRecords[0]).mailFile.empty());
    EXPECT_TRUE(fs::exists(header.filePath));
}

// removeRecord fails until `removable` is set, so the sent item stays on disk; the shared
// SentItemMemory keeps the second run from sending it again, and the third run only removes it.
TEST_F(QueueFixture, ForwardWhoseRecordStaysIsNotSentAgain) {
    const std::string item = Queue("good@example.net");
    bool removable = false;
    queue.removeRecord = [&](const fs::path& path) { return removable && fs::remove(path); };
    SentItemMemory memory;
    EXPECT_EQ(SendQueuedForwardMails(queue, memory).sent, 1);
    EXPECT_TRUE(fs::exists(item));
    EXPECT_EQ(SendQueuedForwardMails(queue, memory).sent, 0);
    EXPECT_EQ(sent.size(), 1u);
    removable = true;
    QueueRunResult run = SendQueuedForwardMails(queue, memory);
    EXPECT_EQ(run.sent, 0);
    EXPECT_EQ(run.removedItems, std::vector<std::string>{item});
    EXPECT_FALSE(fs::exists(item));
}

TEST_F(QueueFixture, HeldMailsGoAndAFailureAsksWhetherToGoOn) {
    const fs::path resv = common::MailRoot(dir.path()) / "Resv";
    store::SendItemFileEnv fileEnv;
    fileEnv.mailRoot = common::MailRoot(dir.path());
    fileEnv.dataFolder = dir.path();
    fs::create_directories(resv);
    for (const char* to : {"a@example.net", "b@example.net", "c@example.net"}) {
        common::SendItemRecord record;
        record.to = to;
        record.subject = "held";
        record.body = "text\r\n";
        record.server = "main";
        const std::string path = store::ClaimSendRecordPath(resv, "AN");
        ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, 1038, fileEnv));
    }
    // CountHeldMails sees all three records before the walk starts.
    EXPECT_EQ(CountHeldMails(dir.path()), 3);
    failTo = {"a@example.net"};
    int asked = 0;
    queue.continueAfterFailure = [&](const std::string&) { return ++asked == 1; };
    SentItemMemory firstMemory;
    QueueRunResult run = SendHeldMails(ListUnsentItems(dir.path(), 'A'), queue, firstMemory);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(run.sent, 2);
    EXPECT_EQ(CountHeldMails(dir.path()), 1);
    // Held mails are sent without the automatic-forward priority that queued forwards carry.
    EXPECT_TRUE(sent[0].priority.empty()); // held mail is no automatic mail

    // Cancel after a failure ends the walk.
    failTo = {"a@example.net"};
    const std::string again = store::ClaimSendRecordPath(resv, "AN");
    common::SendItemRecord record;
    record.to = "d@example.net";
    record.body = "text\r\n";
    ASSERT_TRUE(store::WriteSendItemRecord(again, again, record, 1038, fileEnv));
    queue.continueAfterFailure = [](const std::string&) { return false; };
    SentItemMemory memory;
    run = SendHeldMails(ListUnsentItems(dir.path(), 'A'), queue, memory);
    // No mail is sent and `stopped` is set, so the walk ended at the failure before it reached d's
    // record.
    EXPECT_EQ(run.sent, 0);
    EXPECT_TRUE(run.stopped);
}

} // namespace

namespace {

// A multipart mail with one base64 attachment; a text forward with only a line limit must keep the
// attachment as a file and must not add the attachment note.
TEST_F(ForwardFixture, TextForwardKeepsAttachmentsUnlessToldToDropThem) {
    WriteFile(header.filePath,
              "From: Sender <sender@example.org>\r\nSubject: Greetings\r\nMIME-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
              "Content-Type: text/plain\r\n\r\nbody text\r\n--b\r\n"
              "Content-Type: application/octet-stream; name=\"data.bin\"\r\n"
              "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--b--\r\n");
    // The header flag marks the mail as having an attachment, matching the multipart body written
    // above.
    header.flags = common::kHeaderHasAttachment;
    folder.forwarding = Settings(kForwardLineLimit);
    common::SendItemRecord record = ReadRecord(BuildForwardMail(header, folder, env));
    ASSERT_FALSE(record.attachments.empty());
    EXPECT_EQ(fs::path(record.attachments).filename(), "data.bin");
    EXPECT_TRUE(fs::exists(record.attachments));
    EXPECT_EQ(record.body.find("添付削除"), std::string::npos);
    // The item keeps its own copy; the parse's work copy is gone.
    EXPECT_NE(record.attachments.find("NU000000"), std::string::npos) << record.attachments;
    // The only data.bin left anywhere under the data folder is the item's own copy under its
    // NU000000 name; the copy made while parsing must be gone.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() != "data.bin" ||
                    entry.path().string().find("NU000000") != std::string::npos)
            << entry.path();

    // With kForwardDropAttachments the record names no attachment and the body carries the
    // attachment note.
    folder.forwarding = Settings(kForwardDropAttachments);
    record = ReadRecord(BuildForwardMail(header, folder, env));
    EXPECT_TRUE(record.attachments.empty());
    EXPECT_NE(record.body.find("★添付削除★"), std::string::npos) << record.body;
}

} // namespace
