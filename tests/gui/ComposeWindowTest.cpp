// The compose window and the compose service: what a record of each mode shows, the close
// question and its answers, replacing an open window, the width by mail font, the wrap width
// shown, the window's own copies of parsed attachments, the redirect page, recipients added from
// the main window, and names on every control.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <unistd.h>

#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "compose/ComposeIds.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeAddressController.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeMenus.h"
#include "compose/widgets/ComposeSendController.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "parser/MailParser.h"
#include "reading/widgets/MailView.h"
#include "store/ListIds.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using compose::CMReply;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Put in front of the quoted text whenever a case has a quote. The expected bodies show one CRLF
// between the signature and this header, so "sig" becomes "sig\r\n\r\n-----…", and
// "--\r\nTaro\r\n" is followed by three CRLFs before the dashes.
constexpr const char* kHeader = "\r\n----- Original Message -----\r\nFrom: a <a@example.jp>\r\n";

// A main window over a temporary data folder, a compose service and a recorder for prompts. Tests
// steer the close and replace questions only through saveAnswer and replaceAnswer. Each question
// asked is also kept in saveQuestions or replaceQuestions, so a test can check both its text and
// its count.
class ComposeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        frame::StartOptions options;
        options.dataFolder = dir / "data";
        fs::create_directories(options.dataFolder);
        app::AddAddressDialogs(options.services);
        options.prompts = &prompts;
        // The service's windows get the same recorder as the main window, so questions from either
        // side land in one place.
        service.windowOptions.prompts = &prompts;
        main = frame::MakeMainWindow(options);
        // Only slots 0 and 2 are filled. The account combo test relies on this when it expects two
        // entries, with slot 2 at index 1.
        common::AccountTable& accounts = main->run().settings.accounts;
        accounts[0].identName = "main";
        accounts[0].replyAddress = "reply@example.jp";
        accounts[2].identName = "work";
        accounts[2].senderName = "Work Name";
        accounts[2].senderAddress = "me@work.example";
        // The redirect page test's height of 690 is measured against this font height: 640 without
        // the page plus 50 with it.
        main->run().settings.mailFont.height = -13;
        // The close question (Yes, No or Cancel) and the question before an open edit is replaced.
        prompts.answerAsk = [this](const frame::Question& question) {
            const QString text = QString::fromStdString(question.text);
            // Only the close question offers three buttons. Any other question is treated as the
            // replace question and answered Ok or Cancel from replaceAnswer.
            if (question.buttons == frame::QuestionButtons::YesNoCancel) {
                saveQuestions << text;
                return saveAnswer;
            }
            replaceQuestions << text;
            return replaceAnswer ? frame::QuestionAnswer::Ok : frame::QuestionAnswer::Cancel;
        };
    }

    void TearDown() override {
        // The compose window is destroyed while the main window that holds its area still exists,
        // and only then is the main window released.
        service.DestroyComposeWindow();
        main.reset();
    }

    // Opens a window the way the application would. Any window already there must go first, and an
    // open one asks the replace question, which replaceAnswer answers Ok by default. The returned
    // reference points to the service's new window.
    CMReply& Open(const common::SendItemRecord& record) {
        EXPECT_TRUE(service.CloseComposeWindow(main->areas().compose));
        service.CreateComposeWindow(main->areas().compose, record);
        return *service.window();
    }

    // A record with only its reply kind set. The mode numbers used across the tests are the ones
    // paired with names in kModes.
    static common::SendItemRecord Record(int mode) {
        common::SendItemRecord record;
        record.replyKind = mode;
        return record;
    }

    testsupport::TempDir dir;
    std::unique_ptr<frame::MainWindow> main;
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    QStringList replaceQuestions;
    bool replaceAnswer = true;
    QStringList saveQuestions;
    frame::QuestionAnswer saveAnswer = frame::QuestionAnswer::No;
};

// One row per compose mode: the record fields fed in, then what the window must show. For modes 5
// and 11, listId and recordPath are what differ between rows. With the same mode 5, the drafts
// list shows "compose-draft" and the sent list shows "compose-pending".
struct ModeCase {
    const char* name;
    int mode;
    int listId;
    const char* recordPath;
    const char* caption;
    const char* to;
    const char* signature;
    const char* quote;
    const char* body;
    int account;
    // What the window shows.
    const char* icon;
    const char* shownTo;
    const char* shownBody;
    // sendEnabled and sendShown are separate. Template and Draft keep the send buttons visible but
    // disabled, while Broadcast hides them.
    bool sendEnabled;
    bool sendShown;
    bool readOnly;
    // A control id such as compose::kCtlBody, compared with FocusedControl.
    int focus;
    int caret; // in the body, when it has the focus
};

// Reply shows signature, CRLF, kHeader, then the quote. Counting a line break as one position,
// caret 3 is the start of "Taro" and NewMail's 9 is the start of "more", each being its
// signature's second line. Broadcast drops its To and shows body before signature, as "本文\r\nsig".
// Redirect shows the mail text read-only.
const ModeCase kModes[] = {
    {"Reply", 1, 1001, "", "返信", "a <a@example.jp>", "--\r\nTaro\r\n", "> hi\r\n", "", 2, "reply",
     "a <a@example.jp>",
     "--\r\nTaro\r\n\r\n\r\n----- Original Message -----\r\nFrom: a <a@example.jp>\r\n> hi\r\n", true, true,
     false, compose::kCtlBody, 3},
    {"ReplyAll", 2, 1001, "", "全員へ返信", "a@x,b@x,c@x", "", "> hi", "", 0, "reply-all", "a@x,b@x,c@x",
     "\r\n\r\n----- Original Message -----\r\nFrom: a <a@example.jp>\r\n> hi", true, true, false,
     compose::kCtlBody, 0},
    {"Forward", 3, 1001, "", "転送", "", "sig", "> x", "", 0, "forward", "",
     "sig\r\n\r\n----- Original Message -----\r\nFrom: a <a@example.jp>\r\n> x", true, true, false,
     compose::kCtlTo, 0},
    {"NewMail", 4, 1001, "", "新規作成", "n@example.jp", "sig line\r\nmore", "", "", 2, "new-mail",
     "n@example.jp", "sig line\r\nmore", true, true, false, compose::kCtlBody, 9},
    {"Template", 6, 1001, "", "定型メール", "", "sig", "", "", 0, "compose-template", "", "sig", false, true,
     false, compose::kCtlTo, 0},
    {"Draft", 7, 1001, "", "下書きメール", "", "", "", "", 0, "compose-draft", "", "", false, true, false,
     compose::kCtlTo, 0},
    {"Broadcast", 8, 1001, "", "同報メール", "dropped@example.jp", "sig", "", "本文\r\n", 0,
     "compose-broadcast", "", "本文\r\nsig", true, false, false, compose::kCtlSubject, 0},
    {"Redirect", 9, 1001, "", "回送", "r@example.jp", "", "", "the mail text", 0, "redirect", "r@example.jp",
     "the mail text", true, true, true, compose::kCtlBody, 0},
    {"DraftAgain", 5, store::kDraftsListId, "/x/Ysnd/N000001.txt", "下書きメール", "d@example.jp", "", "",
     "stored", 0, "compose-draft", "d@example.jp", "stored", true, true, false, compose::kCtlBody, 0},
    {"SentAgain", 5, store::kSentListId, "/x/Send/R000001.txt", "再送信", "s@example.jp", "", "", "sent", 0,
     "compose-pending", "s@example.jp", "sent", true, true, false, compose::kCtlBody, 0},
    {"PendingAgain", 11, store::kPendingListId, "/x/Resv/AN000001.txt", "送信保留メール", "", "", "", "held",
     0, "compose-pending", "", "held", true, true, false, compose::kCtlTo, 0},
};

TEST_F(ComposeWindowTest, EachModeShowsItsRecord) {
    // Every case opens through Open, so each iteration also replaces the previous case's window,
    // with the replace question answered Ok.
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        common::SendItemRecord record = Record(c.mode);
        record.listId = c.listId;
        record.recordPath = c.recordPath;
        record.caption = c.caption;
        record.to = c.to;
        record.cc = "cc@example.jp";
        record.subject = "Re: 件名";
        record.signature = c.signature;
        // Rows without a quote get neither header nor quoted text, which is why their shown body
        // is just the signature or body.
        record.quoteHeader = *c.quote ? kHeader : "";
        record.quotedText = c.quote;
        record.body = c.body;
        record.accountIndex = c.account;
        CMReply& window = Open(record);

        EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(window.IconName(), c.icon);
        EXPECT_EQ(window.FieldText(compose::kCtlTo).toStdString(), c.shownTo);
        EXPECT_EQ(window.FieldText(compose::kCtlCc).toStdString(), "cc@example.jp");
        EXPECT_EQ(window.FieldText(compose::kCtlSubject).toStdString(), "Re: 件名");
        EXPECT_EQ(window.FieldText(compose::kCtlBody).toStdString(), c.shownBody);
        EXPECT_EQ(window.controls().AccountSlot(), c.account);
        EXPECT_EQ(window.Control(compose::kCtlSendNow)->isEnabled(), c.sendEnabled);
        EXPECT_EQ(window.Control(compose::kCtlSendLater)->isEnabled(), c.sendEnabled);
        EXPECT_EQ(window.Control(compose::kCtlSendNow)->isVisible(), c.sendShown);
        EXPECT_EQ(static_cast<QPlainTextEdit*>(window.Control(compose::kCtlBody))->isReadOnly(), c.readOnly);
        // These checks do not come from the table. To is disabled only for mode 8, and attaching,
        // both the button and the toolbar action, only for mode 9.
        EXPECT_EQ(window.Control(compose::kCtlTo)->isEnabled(), c.mode != 8);
        EXPECT_EQ(window.Control(compose::kCtlAttachButton)->isEnabled(), c.mode != 9);
        EXPECT_EQ(window.menus().ToolAction(compose::kCmdAttach)->isEnabled(), c.mode != 9);
        EXPECT_EQ(window.FocusedControl(), c.focus);
        if (c.focus == compose::kCtlBody) {
            EXPECT_EQ(
                static_cast<QPlainTextEdit*>(window.Control(compose::kCtlBody))->textCursor().position(),
                c.caret);
        }
        // Filling fields from the record must not count as an edit. The close tests below depend
        // on a fresh window being clean.
        EXPECT_FALSE(window.IsDirty()) << "nothing typed yet";
        EXPECT_TRUE(service.windowState().editing);
    }
}

// Slot 0 has a reply address from SetUp and this record has none, so the account's address fills
// Reply-To. "X-Priority: 2" selects priority index 0, and "X-Priority: 4" below selects index 2.
TEST_F(ComposeWindowTest, AccountReplyAddressAndPriorityComeFromTheRecord) {
    common::SendItemRecord record = Record(4);
    record.accountIndex = 0;
    record.priority = "X-Priority: 2";
    CMReply& window = Open(record);
    EXPECT_EQ(window.FieldText(compose::kCtlReplyTo), "reply@example.jp") << "the account's reply address";
    EXPECT_EQ(window.controls().PriorityIndex(), 0);
    auto* accounts = static_cast<QComboBox*>(window.Control(compose::kCtlAccount));
    // Only filled slots are listed. Item 1 therefore carries slot 2 as its data, not its combo
    // position.
    ASSERT_EQ(accounts->count(), 2) << "the used slots only";
    EXPECT_EQ(accounts->itemData(1).toInt(), 2);

    // A record's own Reply-To takes precedence over the account's reply address.
    record.replyTo = "own@example.jp";
    record.priority = "X-Priority: 4";
    CMReply& second = Open(record);
    EXPECT_EQ(second.FieldText(compose::kCtlReplyTo), "own@example.jp");
    EXPECT_EQ(second.controls().PriorityIndex(), 2);

    // Choosing another account takes its sender and counts as a change.
    static_cast<QComboBox*>(second.Control(compose::kCtlAccount))->setCurrentIndex(1);
    // Index 1 is slot 2, whose sender name and address are joined as "Name <address>".
    EXPECT_EQ(second.FieldText(compose::kCtlFrom), "Work Name <me@work.example>");
    EXPECT_TRUE(second.IsDirty());
}

TEST_F(ComposeWindowTest, ClosingAChangedWindowAsksAndFollowsTheAnswer) {
    CMReply& window = Open(Record(4));
    // Real key clicks into the body are what make the window dirty.
    QTest::keyClicks(window.Control(compose::kCtlBody), "typed");
    ASSERT_TRUE(window.IsDirty());

    saveAnswer = frame::QuestionAnswer::Cancel;
    // Cancel on the save question makes OnCancel report false and leaves the window open; the
    // question is asked once.
    EXPECT_FALSE(window.OnCancel());
    EXPECT_FALSE(window.IsClosed());
    ASSERT_EQ(saveQuestions.size(), 1);
    EXPECT_EQ(saveQuestions[0], "終了する前に、下書きフォルダにセーブしますか？");

    saveAnswer = frame::QuestionAnswer::Yes;
    EXPECT_TRUE(window.OnCancel());
    // The first draft saved into an empty data folder is expected under Mail/Ysnd as N000000.txt.
    EXPECT_TRUE(fs::exists(main->run().dataFolder / "Mail" / "Ysnd" / "N000000.txt"))
        << "Yes goes to the save";
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.isVisible());
    // After a close, the service no longer counts the window as editing, though it may still hold
    // it.
    EXPECT_FALSE(service.windowState().editing);
}

TEST_F(ComposeWindowTest, BroadcastAsksAboutItsFolderAndRedirectNeverAsks) {
    CMReply& broadcast = Open(Record(8));
    QTest::keyClicks(broadcast.Control(compose::kCtlSubject), "s");
    // Broadcast still asks before closing, but its question names the broadcast folder instead of
    // drafts.
    EXPECT_TRUE(broadcast.OnCancel());
    ASSERT_EQ(saveQuestions.size(), 1);
    EXPECT_EQ(saveQuestions[0], "終了する前に、同報メールフォルダにセーブしますか？");

    saveQuestions.clear();
    // Redirect never asks, even when dirty, and closes at once.
    CMReply& redirect = Open(Record(9));
    QTest::keyClicks(redirect.Control(compose::kCtlTo), "x@example.jp");
    ASSERT_TRUE(redirect.IsDirty());
    EXPECT_TRUE(redirect.OnCancel());
    EXPECT_TRUE(saveQuestions.isEmpty());
    EXPECT_TRUE(redirect.IsClosed());
}

TEST_F(ComposeWindowTest, EscapeClosesOnlyAnUnchangedWindow) {
    CMReply& window = Open(Record(4));
    QTest::keyClicks(window.Control(compose::kCtlBody), "x");
    // Escape on a changed window neither closes it nor asks.
    QTest::keyClick(window.Control(compose::kCtlBody), Qt::Key_Escape);
    EXPECT_FALSE(window.IsClosed());
    EXPECT_TRUE(saveQuestions.isEmpty()) << "Escape asks nothing";

    CMReply& unchanged = Open(Record(4));
    // An unchanged window closes on Escape without a question.
    QTest::keyClick(unchanged.Control(compose::kCtlBody), Qt::Key_Escape);
    EXPECT_TRUE(unchanged.IsClosed());
    EXPECT_TRUE(saveQuestions.isEmpty());
}

TEST_F(ComposeWindowTest, ServiceReplacesAClosedWindowSilentlyAndAsksAboutAnOpenOne) {
    service.CreateComposeWindow(main->areas().compose, Record(4));
    CMReply* first = service.window();
    // OnCancel closes an unchanged window without asking, but the service keeps it until the next
    // CloseComposeWindow.
    first->OnCancel();
    EXPECT_TRUE(service.HasComposeWindow()) << "a closed window waits for the next open";
    // Dropping a closed window needs no replace question, and leaves the service empty.
    EXPECT_TRUE(service.CloseComposeWindow(main->areas().compose));
    EXPECT_TRUE(replaceQuestions.isEmpty());
    EXPECT_FALSE(service.HasComposeWindow());

    service.CreateComposeWindow(main->areas().compose, Record(4));
    CMReply* open = service.window();
    // Hidden first so the test can see that answering Cancel shows the kept window again.
    open->hide();
    replaceAnswer = false;
    EXPECT_FALSE(service.CloseComposeWindow(main->areas().compose));
    ASSERT_EQ(replaceQuestions.size(), 1);
    EXPECT_EQ(replaceQuestions[0], "現在の編集を中止して、新しい編集を開始しますか?");
    EXPECT_EQ(service.window(), open) << "Cancel keeps the window";
    EXPECT_TRUE(open->isVisible()) << "and brings it back";

    replaceAnswer = true;
    // With Ok, the open window is dropped and the service stops editing.
    EXPECT_TRUE(service.CloseComposeWindow(main->areas().compose));
    EXPECT_FALSE(service.HasComposeWindow());
    EXPECT_FALSE(service.windowState().editing);
}

// Font height -10 gives width 570 and -20 gives 700. Wrap column 5 lies outside 10-200 and shows
// as 72.
TEST_F(ComposeWindowTest, WidthFollowsTheMailFontAndAStrayWrapWidthShows72) {
    main->run().settings.mailFont.height = -10;
    main->run().settings.wrapColumn = 5;
    CMReply& small = Open(Record(4));
    EXPECT_EQ(small.width(), 570);
    EXPECT_EQ(static_cast<QSpinBox*>(small.Control(compose::kCtlWrapWidth))->value(), 72);

    main->run().settings.mailFont.height = -20;
    // Unlike 5 above, this value is kept.
    main->run().settings.wrapColumn = 15; // narrow but within 10-200: shown as stored
    CMReply& large = Open(Record(4));
    EXPECT_EQ(large.width(), 700);
    EXPECT_EQ(static_cast<QSpinBox*>(large.Control(compose::kCtlWrapWidth))->value(), 15);
}

// An attachment under the parser's folder is copied into the window's own folder and listed from
// there. The user's own file keeps its original path. The list joins both with "|".
TEST_F(ComposeWindowTest, ForwardSendsItsOwnCopiesOfTheParsedAttachments) {
    const fs::path attf = parser::GetAttfFolderPath(main->run().dataFolder);
    WriteFile(attf / "1/report.pdf", "the forwarded mail's part");
    WriteFile(dir / "mine.txt", "a file of the user");
    common::SendItemRecord record = Record(3);
    record.attachments = (attf / "1/report.pdf").string() + "|" + (dir / "mine.txt").string();
    // Cleared so the test can see the window set bit 1 itself once it holds attachments.
    main->run().view.composeLayoutFlags = 0;
    CMReply& window = Open(record);

    // Each window gets its own folder, which the checks below require to be non-empty and removed
    // with the window.
    const fs::path own = window.context().ownFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(window.FieldText(compose::kCtlAttachments).toStdString(),
              (own / "1/report.pdf").string() + "|" + (dir / "mine.txt").string());
    EXPECT_TRUE(main->run().view.composeLayoutFlags & 1) << "attachments switch to the detailed view";
    EXPECT_TRUE(window.Control(compose::kCtlAttachments)->isVisible());

    // Another mail parsed meanwhile rewrites the parser's folder; the window's copy stays.
    WriteFile(attf / "1/report.pdf", "another mail's part");
    EXPECT_EQ(ReadFile(own / "1/report.pdf"), "the forwarded mail's part");

    // Destroying the window removes its folder along with the copies in it.
    service.DestroyComposeWindow();
    EXPECT_FALSE(fs::exists(own)) << "the window's folder goes with it";
}

TEST_F(ComposeWindowTest, ViewFlagsChooseTheRows) {
    // With no flags, Cc shows but Bcc and the account row do not.
    main->run().view.composeLayoutFlags = 0;
    CMReply& simple = Open(Record(4));
    EXPECT_FALSE(simple.Control(compose::kCtlBcc)->isVisible());
    EXPECT_FALSE(simple.Control(compose::kCtlAccount)->isVisible());
    EXPECT_TRUE(simple.Control(compose::kCtlCc)->isVisible());

    // With these two bits, Bcc, Reply-To and the wrap check show, while the blank-lines check
    // stays hidden.
    main->run().view.composeLayoutFlags = 0x1 | 0x4;
    CMReply& detailed = Open(Record(4));
    EXPECT_TRUE(detailed.Control(compose::kCtlBcc)->isVisible());
    EXPECT_TRUE(detailed.Control(compose::kCtlReplyTo)->isVisible());
    EXPECT_TRUE(detailed.Control(compose::kCtlWrapCheck)->isVisible());
    EXPECT_FALSE(detailed.Control(compose::kCtlBlankLinesCheck)->isVisible());
}

TEST_F(ComposeWindowTest, AddressesFromTheMainWindowGoIntoTo) {
    common::SendItemRecord record = Record(4);
    record.to = "one@example.jp";
    Open(record);
    // Each added list is appended after a comma, keeping what To already held in front.
    service.window()->addresses().AddAddresses(compose::kCtlTo, "Two <two@example.jp>");
    service.window()->addresses().AddAddresses(compose::kCtlTo, "three@example.jp");
    EXPECT_EQ(service.window()->FieldText(compose::kCtlTo),
              "one@example.jp,Two <two@example.jp>,three@example.jp");
}

TEST_F(ComposeWindowTest, EnterGrowsAnAddressFieldToThreeLinesAndOneLineFieldsTakeNone) {
    CMReply& window = Open(Record(4));
    auto* to = static_cast<compose::CEditEdit*>(window.Control(compose::kCtlTo));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(to, Qt::Key_Return);
    // Four Returns yield three lines: the field stops growing at three.
    EXPECT_EQ(to->LineCount(), 3);
    // The subject is one line. Return adds nothing, so the text stays "a".
    QTest::keyClicks(window.Control(compose::kCtlSubject), "a");
    QTest::keyClick(window.Control(compose::kCtlSubject), Qt::Key_Return);
    EXPECT_EQ(window.FieldText(compose::kCtlSubject), "a");
}

TEST_F(ComposeWindowTest, EveryControlAndToolHasAName) {
    CMReply& window = Open(Record(4));
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Only buttons, combo boxes, plain-text edits and spin boxes must carry an accessible
        // name.
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QComboBox*>(widget) &&
            !qobject_cast<QPlainTextEdit*>(widget) && !qobject_cast<QSpinBox*>(widget))
            continue;
        // Children whose object name starts with "qt_" are skipped.
        if (widget->objectName().startsWith("qt_"))
            continue;
        EXPECT_FALSE(widget->accessibleName().isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    const QList<QAction*> tools = window.findChild<QToolBar*>()->actions();
    // The toolbar must hold exactly five separators, and the tool with id 1813 must carry this
    // exact tooltip.
    EXPECT_EQ(std::count_if(tools.begin(), tools.end(), [](QAction* a) { return a->isSeparator(); }), 5);
    EXPECT_EQ(window.menus().ToolAction(1813)->toolTip(), "カーソルの位置に署名１(未定義)を挿入する");
    // Triggering the address list tool records the address book dialog only after queued calls are
    // delivered.
    window.menus().ToolAction(compose::kCmdAddressList)->trigger();
    testsupport::WaitForQueuedCalls(); // the picker opens after the tool's own event
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"addressbook::CMeibo"});
    // The send button reaches the send: its check or question comes, and Cancel ends it.
    prompts.answerAsk = [](const frame::Question&) { return frame::QuestionAnswer::Cancel; };
    // Every question is now answered Cancel, so the send stops early. A recorded message or
    // question is the proof that the click reached the send code.
    static_cast<QAbstractButton*>(window.Control(compose::kCtlSendNow))->click();
    EXPECT_FALSE(prompts.messages.empty() && prompts.questions.empty());
    EXPECT_FALSE(window.sending().IsSending());
}

TEST_F(ComposeWindowTest, RedirectWithThePageFlagShowsTheMailAsAPage) {
    const fs::path pending = main->run().dataFolder / "Mail/Resv/copy.eml";
    WriteFile(pending, "From: s@example.jp\r\nSubject: redirected\r\n\r\nthe redirected words\r\n");
    common::SendItemRecord record = Record(9);
    // With flag word 1 and a forward path to a stored mail, the window writes a page into the work
    // temp folder. That page is shown in a view in place of the body editor.
    record.flagWord = 1;
    record.forward = pending.string();
    record.body = "the redirected words\r\n";
    CMReply& window = Open(record);

    ASSERT_NE(window.redirectView(), nullptr);
    ASSERT_FALSE(window.redirectPage().empty());
    EXPECT_EQ(window.redirectPage().parent_path(), common::GetWorkTempFolder(main->run().dataFolder));
    EXPECT_NE(ReadFile(window.redirectPage()).find("the redirected words"), std::string::npos)
        << window.redirectPage() << ReadFile(window.redirectPage());
    EXPECT_TRUE(window.redirectView()->isVisible());
    EXPECT_FALSE(window.Control(compose::kCtlBody)->isVisible());
    EXPECT_EQ(window.height(), 690) << "a page makes the window 50 pixels taller";
}

} // namespace
