// The compose window's send now, send later and save over a real data folder, with the account
// pointed at a private dovecot submission service on loopback that relays to a sink: a reply
// goes, is recorded in the sent folder and marks the answered mail; the window keeps answering
// while the session runs; a wrong password keeps the window open with its reason; a sent draft
// goes with its item folder while a template stays; send later and save write their records.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "addressbook/VCardFile.h"
#include "common/MailItem.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/SendChecks.h"
#include "compose/SendService.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "compose/widgets/CKeitai.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeAddressController.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "compose/widgets/ComposeMenus.h"
#include "compose/widgets/ComposeSendController.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/ComposeLauncher.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/SilentServer.h"
#include "support/Submission.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

#include <QItemSelectionModel>

namespace fs = std::filesystem;
using compose::CMReply;
using testsupport::ComposeFixture;
using testsupport::WaitFor;

namespace {

// One submission service for the program (each test case runs as a program of its own).
struct Server {
    // Declared before submission on purpose: members are built in declaration order, and
    // submission's initializer reads the server certificate and key from this CA.
    testsupport::TestCa ca;
    testsupport::Submission submission{ca.serverCert(), ca.serverKey()};
    // Stays false unless the CA came up and Start succeeded; UseServer reports it with the service
    // log and returns it.
    bool started = false;
    // The one account, u1 with pw1, is added before Start, and it is the only user the tests add,
    // so any other password is refused at login.
    Server() {
        submission.AddUser("u1", "pw1");
        // The && short-circuits, so Start is not attempted when the CA failed.
        started = ca.ok() && submission.Start("plain login");
    }
};

// A function-local static is built on the first call only, so the service starts when the first
// test that needs it calls UseServer; tests that skip or never send do not start it.
Server& TheServer() {
    static Server server;
    return server;
}

// A copy of one prompt the window showed, with its text turned into a QString so it compares
// directly with the Qt strings the tests build.
struct Message {
    QString text;
    frame::MessageIcon icon;
};

// Members are built in declaration order: dir first, then fixture inside dir/data, then service
// and prompts; main is made in SetUp from them and released first.
class ComposeSendTest : public ::testing::Test {
protected:
    // Every question is answered OK.
    void SetUp() override { main = testsupport::StartComposeMain(fixture.data, service, &prompts); }

    // The compose window was created from main's compose area (see OpenItem), so it is destroyed
    // before main is reset.
    void TearDown() override {
        service.DestroyComposeWindow();
        main.reset();
    }

    // The home account sends through the submission service.
    bool UseServer(const std::string& password) {
        // Without the dovecot tooling this returns before TheServer is reached, so the service is
        // never started and the caller skips the test.
        if (!testsupport::Submission::Available())
            return false;
        Server& server = TheServer();
        // EXPECT rather than ASSERT: a failed start is recorded with the log, then the false
        // return makes the caller skip, so the test still reports the failure.
        EXPECT_TRUE(server.started) << server.submission.DovecotLog();
        // Clearing the sink makes every Delivered() count in a test start from zero, whatever
        // earlier tests in the same program sent.
        server.submission.ClearDelivered();
        // The session goes over TLS on the service's TLS port only.
        service.windowOptions.smtpTlsPort = server.submission.tlsPort();
        // The values set here are the ones the single-server tests use; the parameterised test
        // overwrites the port and login fields afterwards.
        common::CMailAccount& account = main->run().settings.accounts[0];
        account.smtpServer = "127.0.0.1";
        account.smtpPort = server.submission.plainPort();
        account.options = 0x10;
        account.authKind = 0x1;
        account.authAccount = "u1";
        // The password is passed through unchanged; "wrong" in the wrong-password test fails the
        // login because the service knows only pw1.
        account.smtpPassword = password;
        return server.started;
    }

    // The selection in main's list is what the reply command later answers.
    void selectMail(const fs::path& mail) { testsupport::SelectMailInList(*main, mail); }

    // A stored item opened again in the window, as kind `kind` (below 0: the kind it was saved as).
    CMReply& OpenItem(const fs::path& recordPath, int listId, int kind = 5) {
        common::SendItemRecord record;
        store::ReadSendItemRecord(recordPath.string(), record, main->areas().compose.ComposeItemEnv());
        if (kind >= 0)
            record.replyKind = kind;
        record.listId = listId;
        record.recordPath = recordPath.string();
        record.startFile = recordPath.string();
        // Only one compose window is held at a time; tests destroy the previous one before calling
        // this again.
        service.CreateComposeWindow(main->areas().compose, record);
        service.window()->show();
        return *service.window();
    }

    // Goes through main's new-mail command, the same path the toolbar takes, then shows the window
    // the service created.
    CMReply& NewMail() {
        main->OnCommand(compose::kBtnNewMail);
        CMReply* window = service.window();
        EXPECT_NE(window, nullptr);
        window->show();
        return *window;
    }

    // Rebuilt from the recorded prompts on each call, so it reflects messages shown up to that
    // moment.
    std::vector<Message> messages() const {
        std::vector<Message> shown;
        for (const testsupport::RecordingPrompts::Message& message : prompts.messages)
            shown.push_back({QString::fromStdString(message.text), message.icon});
        return shown;
    }
    // An exact match on the most recent message only; it is false when nothing has been shown yet.
    bool LastMessageIs(const char* text) const {
        return !messages().empty() && messages().back().text == QString::fromUtf8(text);
    }
    // An exact match against every question asked during the test, in any order.
    bool Asked(const char* question) const {
        return std::find(prompts.questions.begin(), prompts.questions.end(), question) !=
               prompts.questions.end();
    }

    // Rows currently in main's list for listId, used as a before/after count around a send or a
    // save.
    int RowCount(int listId) { return main->FindList(listId)->rows.Count(); }

    // Reads the vCard file fresh from disk on each call, so the count reflects what a send wrote,
    // not a cached entry.
    int CardUses() {
        addressbook::CAddressEntry entry;
        entry.path = fixture.card.string();
        EXPECT_TRUE(addressbook::ReadVCardItem(entry, main->areas().compose.ComposeAddressDefaults()));
        return entry.useCounter;
    }

    // Sends and waits until the window closed or kept a failure.
    bool SendAndWait(CMReply& window, int timeoutMs = testsupport::kHangTimeoutMs) {
        window.OnCommand(compose::kCtlSendNow);
        return WaitFor([&] { return window.IsClosed() || !window.sending().IsSending(); }, timeoutMs);
    }

    testsupport::TempDir dir;
    // Built from dir, which works only because dir is declared above it.
    ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

// Needs the server: a reply to the selected plain mail goes out, closes its window, is recorded
// and renames the answered mail.
TEST_F(ComposeSendTest, AReplyGoesIsRecordedAndMarksTheAnsweredMail) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    selectMail(fixture.plainMail);
    main->OnCommand(compose::kBtnReply);
    CMReply* window = service.window();
    ASSERT_NE(window, nullptr);
    window->show();
    // The window keeps answering while the session runs on its worker.
    bool tickedWhileSending = false;
    // A zero-interval timer fires only when the event loop runs, so a tick that sees IsSending
    // proves the GUI thread was free during the session.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { tickedWhileSending |= window->sending().IsSending(); });
    ticker.start(0);
    window->OnCommand(compose::kCtlSendNow);
    // Checked right after OnCommand returns: the send is still running and the window refuses
    // input, so the session runs apart from the GUI thread.
    EXPECT_TRUE(window->sending().IsSending());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return window->IsClosed() || !window->sending().IsSending(); }));
    ticker.stop();
    EXPECT_TRUE(tickedWhileSending);
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました")) << messages().back().text.toStdString();
    EXPECT_TRUE(window->IsClosed());
    // The confirmation question was asked; prompts answer it OK, which is what lets the send go
    // on.
    EXPECT_TRUE(Asked("メールを送信しますか？"));

    // Exactly one mail reached the sink; the sink log is printed when the count differs.
    EXPECT_EQ(TheServer().submission.Delivered().size(), 1u) << TheServer().submission.SinkLog();
    EXPECT_TRUE(fs::exists(fixture.mailRoot / "Send" / "R000000.txt"));
    // The answered mark is carried in the file name, so the renamed path built with these flags
    // must exist after the send.
    const fs::path answered =
        common::SetMailFileNameFlags(fixture.plainMail.string(), 0, 1, 0, common::kDigitReplyState);
    EXPECT_TRUE(fs::exists(answered)) << answered;
}

TEST_F(ComposeSendTest, AnHtmlMailIsSavedWhenTheEditorAnswersAndGoesAsAPage) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    // The toggle is triggered through its menu action; the html flag is set at once, but the
    // editor document is waited for before saving.
    window.menus().ToolAction(compose::kCmdToggleHtml)->trigger();
    ASSERT_TRUE(window.context().html);
    ASSERT_TRUE(WaitFor([&] { return window.html().editor()->HasDocument(); }));

    // The draft only counts as saved once the message is shown, so the test waits for it before
    // checking the file.
    window.OnCommand(compose::kCmdSave);
    ASSERT_TRUE(WaitFor([&] { return LastMessageIs("下書きフォルダにセーブしました"); }));
    const fs::path saved = fixture.mailRoot / "Ysnd" / "N000001.txt";
    ASSERT_TRUE(fs::exists(saved));

    window.OnCommand(compose::kCtlSendNow);
    // Stops early on a critical message as well as on close, so a failed send ends the wait at
    // once and the next assert shows its text.
    ASSERT_TRUE(WaitFor([&] {
        return window.IsClosed() || (!window.sending().IsSending() && !messages().empty() &&
                                     messages().back().icon == frame::MessageIcon::Critical);
    }));
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました")) << messages().back().text.toStdString();
    const std::vector<fs::path> delivered = TheServer().submission.Delivered();
    ASSERT_EQ(delivered.size(), 1u);
    // The raw delivered file is searched for a text/html part anywhere in it.
    std::ifstream in(delivered[0], std::ios::binary);
    const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(mail.find("text/html"), std::string::npos) << mail;
}

TEST_F(ComposeSendTest, AWrongPasswordKeepsTheWindowOpenWithItsReason) {
    if (!UseServer("wrong"))
        GTEST_SKIP() << "dovecot submission is not available";
    // Baseline of the sent list, so no new row can be shown after the failure.
    const int sentRows = RowCount(store::kSentListId);
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    window.OnCommand(compose::kCtlSendNow);
    // Only the end of sending is awaited, because this window is expected to stay open.
    ASSERT_TRUE(WaitFor([&] { return !window.sending().IsSending(); }));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().icon, frame::MessageIcon::Critical);
    EXPECT_FALSE(messages().back().text.isEmpty());
    // The status field holds the first line of the reason without CR; for "550 no\r\nmore" the
    // section gives "550 no\r" and remove gives "550 no".
    EXPECT_EQ(window.FieldText(compose::kCtlStatus),
              messages().back().text.section(u'\n', 0, 0).remove(u'\r'));
    EXPECT_FALSE(window.IsClosed());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(TheServer().submission.Delivered().empty());
    EXPECT_FALSE(fs::exists(fixture.mailRoot / "Send" / "N000001.txt")); // N000000 is the fixture's
    EXPECT_EQ(RowCount(store::kSentListId), sentRows);
}

// Needs the server: a sent draft removes its file, its item folder and one drafts row, while a
// sent template keeps its file.
TEST_F(ComposeSendTest, ASentDraftGoesWithItsFolderAndATemplateStays) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    // The item folder is the draft's path without its extension, e.g. Ysnd/N000000.txt gives
    // Ysnd/N000000; it is made here so its removal can be checked.
    const fs::path itemFolder = fixture.draft.parent_path() / fixture.draft.stem();
    fs::create_directories(itemFolder);
    const int draftRows = RowCount(store::kDraftsListId);
    CMReply& draft = OpenItem(fixture.draft, store::kDraftsListId);
    draft.OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] { return draft.IsClosed(); }));
    EXPECT_FALSE(fs::exists(fixture.draft));
    EXPECT_FALSE(fs::exists(itemFolder));
    EXPECT_EQ(RowCount(store::kDraftsListId), draftRows - 1);

    // The closed draft window is destroyed before the template is opened, since the service holds
    // one window.
    service.DestroyComposeWindow();
    CMReply& templ = OpenItem(fixture.templ, store::kDraftsListId);
    templ.OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] { return templ.IsClosed(); }));
    EXPECT_TRUE(fs::exists(fixture.templ));
    // Two deliveries counted from the clear in UseServer: the draft and the template.
    EXPECT_EQ(TheServer().submission.Delivered().size(), 2u);
}

// No server is needed: send later writes a pending record and closes the window without a session.
TEST_F(ComposeSendTest, SendLaterHoldsANewMailInThePendingFolder) {
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    window.OnCommand(compose::kCtlSendLater);
    EXPECT_TRUE(LastMessageIs("未送信フォルダにセーブしました"));
    EXPECT_TRUE(window.IsClosed());
    // The first pending file name in Resv, read back to check that the typed recipient was stored.
    const fs::path held = fixture.mailRoot / "Resv" / "AN000000.txt";
    ASSERT_TRUE(fs::exists(held));
    common::SendItemRecord record;
    store::ReadSendItemRecord(held.string(), record, main->areas().compose.ComposeItemEnv());
    EXPECT_EQ(record.to, "hanako@example.jp");
}

// A held item reopened in the pending list keeps its own file: a second send later rewrites it
// instead of adding a new pending file.
TEST_F(ComposeSendTest, SendLaterOfAHeldItemOpenedAgainOverwritesItsOwnFile) {
    const fs::path held = fixture.mailRoot / "Resv" / "AN000003.txt";
    common::SendItemRecord item;
    item.replyKind = 4;
    item.to = "old@example.jp";
    item.subject = "held";
    item.body = "body\r\n";
    // The item is written directly with reply kind 4, then read back and reopened as kind 11 with
    // startFile set to the same path.
    ASSERT_TRUE(store::WriteSendItemRecord(held.string(), held.string(), item, store::kPendingListId,
                                           main->areas().compose.ComposeItemEnv()));
    common::SendItemRecord record;
    store::ReadSendItemRecord(held.string(), record, main->areas().compose.ComposeItemEnv());
    record.replyKind = 11;
    record.listId = store::kPendingListId;
    record.startFile = held.string();
    service.CreateComposeWindow(main->areas().compose, record);
    CMReply& window = *service.window();
    window.addresses().AddAddresses(compose::kCtlTo, "new@example.jp");
    window.OnCommand(compose::kCtlSendLater);
    EXPECT_TRUE(window.IsClosed());
    // No new pending file was made, so the record went back into its own file.
    EXPECT_FALSE(fs::exists(fixture.mailRoot / "Resv" / "AN000000.txt"));
    store::ReadSendItemRecord(held.string(), record, main->areas().compose.ComposeItemEnv());
    // The added address is appended to the stored one with a comma and no space.
    EXPECT_EQ(record.to, "old@example.jp,new@example.jp");
}

TEST_F(ComposeSendTest, AHeldItemWhoseAttachmentIsGoneAsksBeforeItGoes) {
    const fs::path held = fixture.mailRoot / "Resv" / "AN000004.txt";
    const fs::path gone = dir / "picked" / "plan.pdf";
    // The record is written as raw text with an Attf line naming a file under dir/picked that is
    // never created.
    testsupport::WriteFile(
        held, "Date: 10:00 01/02/2024\r\nReply: 4\r\nTo: a@example.jp\r\nSubject: plan\r\nAttf: " +
                  gone.string() + "\r\nText: \r\nthe plan\r\n");
    CMReply& window = OpenItem(held, store::kPendingListId, 11);
    // The window shows the missing path as given, without checking it.
    EXPECT_EQ(window.FieldText(compose::kCtlAttachments).toStdString(), gone.string());
    // Questions from here on are answered no, so the attachment question cancels the send.
    prompts.defaultAnswer = false;
    window.OnCommand(compose::kCtlSendNow);
    EXPECT_TRUE(Asked(compose::kBadAttachmentQuestion));
    EXPECT_FALSE(window.sending().IsSending());
    EXPECT_TRUE(LastMessageIs(compose::kSendCancelText));
}

TEST_F(ComposeSendTest, PhonePreviewShowsTheWrappedBodyWithSenderAndSubject) {
    CMReply& window = NewMail();
    auto* body = static_cast<QPlainTextEdit*>(window.Control(compose::kCtlBody));
    // Three newlines make two blank lines between the body's two lines.
    body->setPlainText(QStringLiteral("一行目\n\n\n二行目"));
    static_cast<QPlainTextEdit*>(window.Control(compose::kCtlSubject))->setPlainText(QStringLiteral("件名"));
    static_cast<QCheckBox*>(window.Control(compose::kCtlBlankLinesCheck))->setChecked(true);
    QString shownSubject, shownBody;
    // The preview is read inside the dialog callback while it is open; the second QLineEdit child
    // holds the subject, and returning 0 closes the dialog.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<compose::CKeitai&>(dialog);
        shownBody = preview.bodyView()->toPlainText();
        shownSubject = preview.findChildren<QLineEdit*>().value(1)->text();
        return 0;
    };
    window.OnCommand(compose::kCtlPhonePreview);
    EXPECT_EQ(shownSubject, QStringLiteral("件名"));
    // No run of three newlines is left, so the checked box thinned out the blank lines before
    // display.
    EXPECT_FALSE(shownBody.contains(QStringLiteral("\n\n\n")));
    EXPECT_TRUE(shownBody.startsWith(QStringLiteral("一行目"))) << shownBody.toStdString();
    // The phone body field, with CR removed, equals what the preview showed.
    EXPECT_EQ(window.FieldText(compose::kCtlPhoneBody).remove(u'\r'), shownBody);
}

TEST_F(ComposeSendTest, SaveWritesADraftAndASecondSaveOverwritesIt) {
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    const int rows = RowCount(store::kDraftsListId);
    // OnSave returns true right away here, and the message is already shown when checked.
    EXPECT_TRUE(window.sending().OnSave());
    EXPECT_TRUE(LastMessageIs("下書きフォルダにセーブしました"));
    const fs::path saved = fixture.mailRoot / "Ysnd" / "N000001.txt"; // N000000 is the fixture's draft
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(RowCount(store::kDraftsListId), rows + 1);
    // The window counts as unchanged right after a save.
    EXPECT_FALSE(window.IsDirty());

    window.addresses().AddAddresses(compose::kCtlTo, "jiro@example.jp");
    EXPECT_TRUE(window.sending().OnSave());
    // The second save neither makes N000002 nor adds a row, so it rewrote N000001.
    EXPECT_FALSE(fs::exists(fixture.mailRoot / "Ysnd" / "N000002.txt"));
    EXPECT_EQ(RowCount(store::kDraftsListId), rows + 1);
    common::SendItemRecord record;
    store::ReadSendItemRecord(saved.string(), record, main->areas().compose.ComposeItemEnv());
    EXPECT_EQ(record.to, "hanako@example.jp,jiro@example.jp");
    EXPECT_FALSE(window.IsClosed());
}

// Without a recipient the send stops before the confirmation question and puts its reason in both
// the message and the status field.
TEST_F(ComposeSendTest, NoRecipientIsRefusedWithoutAQuestion) {
    CMReply& window = NewMail();
    window.OnCommand(compose::kCtlSendNow);
    EXPECT_FALSE(window.sending().IsSending());
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(LastMessageIs("メールの必須項目（宛先、本文）が無指定"));
    EXPECT_EQ(window.FieldText(compose::kCtlStatus),
              QStringLiteral("メールの必須項目（宛先、本文）が無指定"));
}

// The same seed gives the same bytes; each mt19937 draw is 32 bits, of which the cast to char
// keeps the low byte. Seeds 1, 2 and 3 make distinct attachments.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The subject, attachments and body controls are all treated here as QPlainTextEdit.
void SetText(CMReply& window, int controlId, const QString& text) {
    static_cast<QPlainTextEdit*>(window.Control(controlId))->setPlainText(text);
}

// What the sink kept of one mail, as python3's email package reads it back.
struct Received {
    std::multimap<std::string, std::string> facts; // key -> the rest of its summary line
    std::string body;                              // the text part in UTF-8, line ends LF
    std::vector<std::string> attachments;          // bytes, in order

    // Every value stored for key, in the order they were inserted; empty when the key is absent.
    std::vector<std::string> All(const std::string& key) const {
        std::vector<std::string> values;
        for (auto [it, end] = facts.equal_range(key); it != end; ++it)
            values.push_back(it->second);
        return values;
    }
};

// Runs read_delivered.py on the delivered file; it writes summary.txt, body.txt and attachment-N
// files into out, which are read back here.
Received ReadReceived(const fs::path& mail, const fs::path& out) {
    // The script lives in integration, next to the fixtures folder named by VELM_FIXTURES.
    const fs::path script = fs::path(VELM_FIXTURES).parent_path() / "integration" / "read_delivered.py";
    const testsupport::ProcessRun run =
        testsupport::RunProcess({"/usr/bin/python3", script.string(), mail.string(), out.string()});
    // A nonzero exit is recorded with stderr, but parsing goes on, so the asserts that follow show
    // what was missing.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Received received;
    const std::string summary = FileBytes(out / "summary.txt");
    // Splits on LF and drops a last line with no LF; the key runs to the first tab, e.g.
    // "to\tA\tb@c" gives key "to" and value "A\tb@c", and a line without a tab is all key.
    for (std::size_t start = 0, end; (end = summary.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = summary.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        received.facts.emplace(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    // CRs are dropped and trailing LFs trimmed, so "a\r\nb\r\n" becomes "a\nb", matching the typed
    // body, which has no final newline.
    for (char c : FileBytes(out / "body.txt"))
        if (c != '\r')
            received.body += c;
    while (received.body.ends_with('\n'))
        received.body.pop_back();
    // Reads attachment-0, attachment-1 and so on up to the first missing index.
    for (int i = 0; fs::exists(out / ("attachment-" + std::to_string(i))); ++i)
        received.attachments.push_back(FileBytes(out / ("attachment-" + std::to_string(i))));
    return received;
}

// How the account reaches the server: the mechanisms the submission service offers, the one the
// login must use (none: POP before SMTP, the mail then goes straight to the sink) and whether
// the session runs over TLS.
struct SendCase {
    const char* name;
    const char* mechanisms;
    const char* method;
    bool tls;
};

// Only joins the fixture with the SendCase parameter.
class ComposeSendCaseTest : public ComposeSendTest, public ::testing::WithParamInterface<SendCase> {};

// A reply with a Japanese subject, Cc, Bcc and two attachments is saved as a draft, opened again
// from the drafts list and sent: the sink's copy reads back as typed, Bcc only in the envelope;
// the sent record is made, the draft goes with its folder, the answered mail is marked and the
// address book counts the use.
TEST_P(ComposeSendCaseTest, AReplyFromTheDraftsArrivesAsTyped) {
    const SendCase& c = GetParam();
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    testsupport::Submission& server = TheServer().submission;
    // Changes what the shared service offers for this case before the account is set up.
    ASSERT_TRUE(server.SetMechanisms(c.mechanisms)) << server.DovecotLog();
    common::CMailAccount& account = main->run().settings.accounts[0];
    account.smtpPort = c.tls ? server.tlsPort() : server.plainPort();
    // An empty method means POP before SMTP: the mail goes to the sink port with no SMTP password,
    // after a POP login with u1 and pw1.
    if (!*c.method) {
        account.authKind = 0x2;
        account.smtpPort = server.sinkPort();
        account.smtpPassword.clear();
        account.popServer = "127.0.0.1";
        account.popPort = server.pop3Port();
        account.popAccount = "u1";
        account.popPassword = "pw1";
    }
    ::setenv("SSL_CERT_FILE", TheServer().ca.caCert().c_str(), 1);
    // One name is non-ASCII, and the two sizes are 3000 and 70000 bytes, so the names and the byte
    // counts are checked.
    const fs::path first = dir / "見積書①.bin", second = dir / "data.bin";
    testsupport::WriteFile(first, RandomBytes(3000, 1));
    testsupport::WriteFile(second, RandomBytes(70000, 2));
    // Taken before the reply so the use the send records can be checked at the end.
    const int cardUses = CardUses();
    // Holds half-width katakana, which is expected to arrive in full-width form.
    const QString body = QStringLiteral("お世話になっております。\n見積書をお送りします。\n\nｶﾀｶﾅも全角に。");

    selectMail(fixture.plainMail);
    main->OnCommand(compose::kBtnReply);
    CMReply* reply = service.window();
    ASSERT_NE(reply, nullptr);
    reply->addresses().AddAddresses(compose::kCtlCc, "高橋 健 <takahashi@example.net>");
    reply->addresses().AddAddresses(compose::kCtlBcc, "hidden@example.org");
    SetText(*reply, compose::kCtlSubject, QStringLiteral("見積もりの件（再送）"));
    // The attachment paths are joined with '|' in the field.
    SetText(*reply, compose::kCtlAttachments, QString::fromStdString(first.string() + "|" + second.string()));
    SetText(*reply, compose::kCtlBody, body);
    ASSERT_TRUE(reply->sending().OnSave());
    const fs::path draft = fixture.mailRoot / "Ysnd" / "N000001.txt"; // N000000 is the fixture's
    const fs::path draftFolder = draft.parent_path() / draft.stem();
    ASSERT_TRUE(fs::exists(draft));
    ASSERT_TRUE(fs::exists(draftFolder));
    // The reply window is destroyed so the draft is sent from a fresh window opened through the
    // drafts list.
    service.DestroyComposeWindow();

    // Kind -1 keeps the reply kind stored in the draft instead of forcing one.
    CMReply& window = OpenItem(draft, store::kDraftsListId, -1);
    ASSERT_TRUE(SendAndWait(window));
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました")) << messages().back().text.toStdString();
    EXPECT_TRUE(window.IsClosed());

    ASSERT_TRUE(WaitFor([&] { return server.Delivered().size() == 1; })) << server.SinkLog();
    const Received mail = ReadReceived(server.Delivered()[0], dir / "received");
    // The summary gives names and addresses tab-separated; "bcc-headers" of 0 means no Bcc header,
    // while rcpt shows the hidden address still in the envelope.
    EXPECT_EQ(mail.All("subject"), std::vector<std::string>{"見積もりの件（再送）"});
    EXPECT_EQ(mail.All("to"), std::vector<std::string>{"山田 太郎\tyamada@example.org"});
    EXPECT_EQ(mail.All("cc"), std::vector<std::string>{"高橋 健\ttakahashi@example.net"});
    EXPECT_EQ(mail.All("bcc-headers"), std::vector<std::string>{"0"});
    const std::vector<std::string> rcpt = mail.All("rcpt");
    EXPECT_NE(std::find(rcpt.begin(), rcpt.end(), "hidden@example.org"), rcpt.end());
    EXPECT_EQ(mail.body,
              QString(body).replace(QStringLiteral("ｶﾀｶﾅ"), QStringLiteral("カタカナ")).toStdString());
    // Each attachment fact is its index, name and size, tab-separated, in order.
    EXPECT_EQ(mail.All("attachment"),
              (std::vector<std::string>{"0\t見積書①.bin\t3000", "1\tdata.bin\t70000"}));
    ASSERT_EQ(mail.attachments.size(), 2u);
    EXPECT_EQ(mail.attachments[0], FileBytes(first));
    EXPECT_EQ(mail.attachments[1], FileBytes(second));
    // An authenticated case must log its method; POP before SMTP must log the POP login for u1.
    const std::string log = server.DovecotLog();
    if (*c.method)
        EXPECT_NE(log.find(std::string("method=") + c.method), std::string::npos) << log;
    else
        EXPECT_NE(log.find("pop3-login: Info: Login: user=<u1>"), std::string::npos) << log;

    EXPECT_TRUE(fs::exists(fixture.mailRoot / "Send" / "R000000.txt"));
    EXPECT_FALSE(fs::exists(draft));
    EXPECT_FALSE(fs::exists(draftFolder));
    const fs::path answered =
        common::SetMailFileNameFlags(fixture.plainMail.string(), 0, 1, 0, common::kDigitReplyState);
    EXPECT_TRUE(fs::exists(answered)) << answered;
    // The address book entry counts exactly one more use after the send.
    EXPECT_EQ(CardUses(), cardUses + 1);
}

// Three mechanisms each without and with TLS, plus POP before SMTP with plain and login offered;
// the name lambda turns each name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Logins, ComposeSendCaseTest,
                         ::testing::Values(SendCase{"Plain", "plain", "PLAIN", false},
                                           SendCase{"PlainTls", "plain", "PLAIN", true},
                                           SendCase{"Login", "login", "LOGIN", false},
                                           SendCase{"LoginTls", "login", "LOGIN", true},
                                           SendCase{"CramMd5", "cram-md5", "CRAM-MD5", false},
                                           SendCase{"CramMd5Tls", "cram-md5", "CRAM-MD5", true},
                                           SendCase{"PopBeforeSmtp", "plain login", "", false}),
                         [](const ::testing::TestParamInfo<SendCase>& info) {
                             return std::string(info.param.name);
                         });

// A fault of the server ends the send with its reason: the window stays open and usable,
// nothing is recorded.
struct FaultCase {
    // The name picks the fault: "RefusedRecipient" adds a refused address, and any other name
    // sends to the silent server.
    const char* name;
    const char* message; // a part of the reason shown
};

class ComposeSendFaultTest : public ComposeSendTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ComposeSendFaultTest, EndsWithItsReasonAndTheWindowOpen) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    // Created in both cases but used only for the silent-server case.
    testsupport::SilentServer silent;
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    SetText(window, compose::kCtlSubject, QStringLiteral("件名"));
    SetText(window, compose::kCtlBody, QStringLiteral("本文"));
    if (std::string(GetParam().name) == "RefusedRecipient") {
        window.addresses().AddAddresses(compose::kCtlTo, "refused@example.jp");
    } else {
        // A zero port means the silent server did not bind, so the case cannot run.
        ASSERT_NE(silent.port(), 0);
        main->run().settings.accounts[0].smtpPort = silent.port();
        // Bounds the wait on the silent server to one second so the failure comes quickly.
        service.windowOptions.connectionTimeout = std::chrono::milliseconds(1000);
    }
    const int sentRows = RowCount(store::kSentListId);
    ASSERT_TRUE(SendAndWait(window));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().icon, frame::MessageIcon::Critical);
    EXPECT_TRUE(messages().back().text.contains(QString::fromUtf8(GetParam().message)))
        << messages().back().text.toStdString();
    EXPECT_EQ(window.FieldText(compose::kCtlStatus),
              messages().back().text.section(u'\n', 0, 0).remove(u'\r'));
    EXPECT_FALSE(window.IsClosed());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    // Waits for the service's sessions to end before the sink is checked, so a delivery still
    // under way cannot be missed.
    EXPECT_TRUE(TheServer().submission.WaitUntilSessionsEnded());
    EXPECT_TRUE(TheServer().submission.Delivered().empty());
    EXPECT_EQ(RowCount(store::kSentListId), sentRows);
}

INSTANTIATE_TEST_SUITE_P(Faults, ComposeSendFaultTest,
                         ::testing::Values(FaultCase{"RefusedRecipient", "送信に失敗しました。 550"},
                                           FaultCase{"SilentServer", "サーバーが応答を返しませんでした"}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// Needs the server: 25 * 1024 * 1024 = 26214400 random bytes with seed 3 are sent and compared
// byte for byte.
TEST_F(ComposeSendTest, ATwentyFiveMegabyteAttachmentArrivesWhole) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    const fs::path big = dir / "大きな資料.bin";
    testsupport::WriteFile(big, RandomBytes(25 * 1024 * 1024, 3));
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    SetText(window, compose::kCtlSubject, QStringLiteral("大きな資料"));
    SetText(window, compose::kCtlBody, QStringLiteral("添付します。"));
    SetText(window, compose::kCtlAttachments, QString::fromStdString(big.string()));
    // 900000 ms, fifteen minutes, for the large transfer.
    ASSERT_TRUE(SendAndWait(window, 900000));
    testsupport::Submission& server = TheServer().submission;
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました")) << messages().back().text.toStdString() << "\n"
                                                           << server.DovecotLog() << server.SinkLog();
    ASSERT_EQ(server.Delivered().size(), 1u) << server.SinkLog();
    const Received mail = ReadReceived(server.Delivered()[0], dir / "received");
    ASSERT_EQ(mail.attachments.size(), 1u);
    // == inside EXPECT_TRUE prints only the short note on a mismatch instead of two 25 MiB
    // strings.
    EXPECT_TRUE(mail.attachments[0] == FileBytes(big)) << "the attachment arrived changed";
}

// Shift and Ctrl held when the send starts: the session is written to the communication log.
TEST_F(ComposeSendTest, ShiftAndCtrlHeldLogTheSession) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    CMReply& window = NewMail();
    window.addresses().AddAddresses(compose::kCtlTo, "hanako@example.jp");
    // The window must be exposed before key events can reach its window handle.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kHangTimeoutMs));
    QTest::keyPress(window.windowHandle(), Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    // Checks that Qt reports both modifiers as held before the send starts.
    ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(SendAndWait(window));
    QTest::keyRelease(window.windowHandle(), Qt::Key_Control, Qt::NoModifier);
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました"));
    // Log.txt in the data folder must hold the session's EHLO but not the password.
    const std::string log = FileBytes(fixture.data / "Log.txt");
    EXPECT_NE(log.find("EHLO"), std::string::npos) << log;
    EXPECT_EQ(log.find("pw1"), std::string::npos) << log;
}

// Save in broadcast mode writes a body file named by the subject into the broadcast body folder,
// which the broadcast page then shows; a second save writes the same file again.
TEST_F(ComposeSendTest, ABroadcastBodyIsSavedIntoTheBodyFolder) {
    // Opened through the launcher in mode 8, which the next lines assert before saving.
    main->areas().compose.composeLauncher()->OpenComposeWindow(8, 1, {}, {});
    CMReply* window = service.window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->mode(), 8);
    SetText(*window, compose::kCtlSubject, QStringLiteral("秋の懇親会"));
    SetText(*window, compose::kCtlBody, QStringLiteral("<NAME> 様へ\nご案内です。"));
    ASSERT_TRUE(window->sending().OnSave());
    const fs::path folder = fixture.data / "Doho" / "Text";
    const fs::path body = folder / "秋の懇親会.txt";
    // The message is the folder text, a newline, then the full path of the body file named after
    // the subject.
    ASSERT_TRUE(LastMessageIs(("同報メールフォルダにセーブしました\n" + body.string()).c_str()))
        << messages().back().text.toStdString();
    // Only the file name is stored as the last broadcast text.
    EXPECT_EQ(main->run().settings.lastBroadcastText, "秋の懇親会.txt");
    EXPECT_FALSE(window->IsDirty());
    common::SendItemRecord record;
    store::ReadSendItemRecord(body.string(), record, main->areas().compose.ComposeItemEnv());
    EXPECT_EQ(record.subject, "秋の懇親会");
    // The LF typed in the body is stored as CRLF.
    EXPECT_EQ(record.body, "<NAME> 様へ\r\nご案内です。");

    SetText(*window, compose::kCtlBody, QStringLiteral("変更しました。"));
    ASSERT_TRUE(window->sending().OnSave());
    // Counts regular files other than the sample; one file means the second save rewrote the body
    // file instead of adding another.
    int bodyFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        bodyFiles += entry.is_regular_file() && entry.path().filename() != "同報メールのサンプル.txt";
    EXPECT_EQ(bodyFiles, 1);
    common::SendItemRecord changed;
    store::ReadSendItemRecord(body.string(), changed, main->areas().compose.ComposeItemEnv());
    EXPECT_EQ(changed.body, "変更しました。");
}

} // namespace
