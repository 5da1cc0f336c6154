// Starting a mail from the main window over a real data folder, with the real compose window
// offscreen: each launcher command (new mail, reply, reply to all, forward, redirect, template,
// draft, the "mailto:" hand-off) opens the window with its caption, icon, recipients, subject,
// body and account, read back from the window's own fields. Besides: the redirect's pending copy
// never overwrites another, a second compose asks before it replaces an open window, a window
// the user closed goes without that question, and a Subject whose encoded words hide a line
// break and a Bcc line stays one line with no Bcc.

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include "compose/ComposeIds.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/OutgoingMail.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ComposeFixture;

namespace {

// Every test starts a main window over the fixture's data folder, with the prompts recorded.
class ComposeLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = testsupport::StartComposeMain(fixture.data, service, &prompts);
        // The question before an open edit is replaced, and the close question (answered No).
        prompts.answerAsk = [this](const frame::Question& question) {
            if (question.buttons == frame::QuestionButtons::YesNoCancel) {
                saveQuestions.push_back(question.text);
                return frame::QuestionAnswer::No;
            }
            questions.push_back(question.text);
            return answerOk ? frame::QuestionAnswer::Ok : frame::QuestionAnswer::Cancel;
        };
    }

    void TearDown() override {
        service.DestroyComposeWindow();
        main.reset();
    }

    // Shows a folder of received mail with one mail selected.
    void selectMail(const fs::path& mail) { testsupport::SelectMailInList(*main, mail); }

    // This is null while no compose window exists.
    compose::CMReply* window() { return service.window(); }
    // `toStdString` gives UTF-8, so field texts compare directly with the UTF-8 literals in the
    // cases.
    std::string field(int id) { return window()->FieldText(id).toStdString(); }

    testsupport::TempDir dir;
    // The fixture's folder is built from `dir`, so `dir` must be declared, and thus initialised,
    // before it.
    ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    std::unique_ptr<frame::MainWindow> main;
    testsupport::RecordingPrompts prompts;
    std::vector<std::string> questions, saveQuestions;
    // The default is Ok, so a replace question lets the new compose go ahead unless a test says
    // otherwise.
    bool answerOk = true;
};

// This separator precedes quoted text, and its presence tells whether a case quotes the selected
// mail.
constexpr const char* kQuoteHead = "\r\n----- Original Message -----\r\n";

// Each row is one launcher command, with everything the opened window is expected to show.
struct LaunchCase {
    const char* name;
    int command;
    // A pointer to a fixture member picks the mail, read as `fixture.*c.mail`.
    fs::path ComposeFixture::*mail; // selected before the command
    const char* caption;
    const char* icon;
    // The expected account slot in the window's account control.
    int account;
    const char* to;
    const char* cc;
    const char* subject;
    const char* bodyStart; // the body begins with it
    const char* bodyHas;   // and holds it
};

const LaunchCase kLaunchCases[] = {
    {"new mail", compose::kBtnNewMail, &ComposeFixture::plainMail, "新規作成", "new-mail", 0, "", "", "",
     ComposeFixture::kHomeSignature, ""},
    {"reply", compose::kBtnReply, &ComposeFixture::plainMail, "返信", "reply", 0,
     "山田 太郎 <yamada@example.org>", "", "Re: 会議の件について", ComposeFixture::kHomeSignature,
     "From: 山田 太郎 <yamada@example.org>\r\nTo: 鈴木 花子 <hanako@example.jp>\r\nSubject: "
     "会議の件について\r\n"
     "> 日程を確認しました。\r\n> 来週の火曜日でお願いします。\r\n> "},
    {"reply to Reply-To", compose::kBtnReply, &ComposeFixture::replyToMail, "返信", "reply", 1,
     "docs@example.org", "", "Re: 資料の送付", ComposeFixture::kWorkSignature, "> 資料を送ります。"},
    {"reply to all, sender in Cc", compose::kBtnReplyAll, &ComposeFixture::ccSenderMail, "全員へ返信",
     "reply-all", 0, "hanako@example.jp, jiro@example.net", "佐藤 一郎<Sato@Example.org>, kana@example.net",
     "Re: 懇親会のお知らせ", ComposeFixture::kHomeSignature, "> 皆さんへ"},
    {"forward", compose::kBtnForward, &ComposeFixture::plainMail, "転送", "forward", 0, "", "",
     "Fwd: 会議の件について", ComposeFixture::kHomeSignature, "> 日程を確認しました。"},
    {"redirect", compose::kBtnRedirect, &ComposeFixture::plainMail, "回送", "redirect", 0, "", "",
     "_forward_会議の件について", "日程を確認しました。\r\n来週の火曜日でお願いします。", ""},
    {"template", compose::kCmdNewTemplateText, &ComposeFixture::plainMail, "定型メール", "compose-template",
     0, "", "", "", ComposeFixture::kHomeSignature, ""},
    {"draft", compose::kCmdNewDraft, &ComposeFixture::replyToMail, "下書きメール", "compose-draft", 1, "", "",
     "", ComposeFixture::kWorkSignature, ""},
};

} // namespace

TEST_F(ComposeLaunchTest, EachCommandOpensTheWindowFilledForItsMode) {
    for (const LaunchCase& c : kLaunchCases) {
        SCOPED_TRACE(c.name);
        // The window is destroyed before each case, so no replace question is ever asked; that is
        // why `questions` is empty at the end.
        service.DestroyComposeWindow();
        selectMail(fixture.*c.mail);
        main->OnCommand(c.command);
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(window()->IconName(), c.icon);
        EXPECT_EQ(window()->controls().AccountSlot(), c.account);
        EXPECT_EQ(field(compose::kCtlTo), c.to);
        EXPECT_EQ(field(compose::kCtlCc), c.cc);
        EXPECT_EQ(field(compose::kCtlSubject), c.subject);
        const std::string body = field(compose::kCtlBody);
        EXPECT_TRUE(body.starts_with(c.bodyStart)) << body;
        EXPECT_NE(body.find(c.bodyHas), std::string::npos) << body;
        // For example, the reply case's `bodyHas` starts with "From", so the separator is
        // required. The redirect case's `bodyHas` is empty, so no separator is expected, and
        // `find("")` returns 0, which passes the check above it.
        const bool quotes =
            std::string_view(c.bodyHas).starts_with(">") || std::string_view(c.bodyHas).starts_with("From");
        EXPECT_EQ(body.find(kQuoteHead) != std::string::npos, quotes) << body;
    }
    EXPECT_TRUE(questions.empty());
}

TEST_F(ComposeLaunchTest, RedirectSendsFromTheOriginalSenderAndNeverOverwritesAPendingCopy) {
    const fs::path resv = fixture.mailRoot / "Resv";
    // A copy with the plain name already sits in `Resv` before the redirect.
    const fs::path taken = resv / (fixture.plainMail.stem().string() + ".eml");
    testsupport::WriteFile(taken, "an earlier copy");
    selectMail(fixture.plainMail);
    main->OnCommand(compose::kBtnRedirect);
    ASSERT_NE(window(), nullptr);
    // The From field holds the original sender of the selected mail.
    EXPECT_EQ(field(compose::kCtlFrom), "山田 太郎 <yamada@example.org>");
    EXPECT_EQ(testsupport::ReadFile(taken), "an earlier copy");
    // The new copy gets a leading "0" because the plain name is taken.
    const fs::path copy = resv / ("0" + fixture.plainMail.stem().string() + ".eml");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(testsupport::ReadFile(copy), testsupport::ReadFile(fixture.plainMail));
}

TEST_F(ComposeLaunchTest, MailtoHandOffFillsTheNewMailAndIgnoresAttachments) {
    selectMail(fixture.replyToMail);
    // The subject and body are percent-encoded UTF-8. The `attach` and `attachment` parameters
    // name local files, which must not be attached.
    main->HandleInstanceMessage(QStringLiteral(
        "mailto:kato@example.net?cc=ito@example.net&subject=%E3%81%8A%E7%9F%A5%E3%82%89%E3%81%9B"
        "&body=%E6%9C%AC%E6%96%87%0D%0A2%E8%A1%8C%E7%9B%AE&attach=/etc/passwd&attachment=/etc/shadow"));
    // The hand-off opens the window asynchronously, so it is polled.
    ASSERT_TRUE(testsupport::WaitFor([&] { return window() != nullptr; }));
    EXPECT_EQ(window()->windowTitle().toStdString(), "新規作成");
    EXPECT_EQ(window()->IconName(), "new-mail");
    // The selected mail's folder belongs to account 1, and the new mail takes that account.
    EXPECT_EQ(window()->controls().AccountSlot(), 1) << "the shown folder's account";
    EXPECT_EQ(field(compose::kCtlTo), "kato@example.net");
    EXPECT_EQ(field(compose::kCtlCc), "ito@example.net");
    EXPECT_EQ(field(compose::kCtlSubject), "お知らせ");
    EXPECT_EQ(field(compose::kCtlAttachments), "");
}

// The link's body goes before the signature of the new mail.
TEST_F(ComposeLaunchTest, MailtoBodyReachesTheWindow) {
    selectMail(fixture.replyToMail);
    main->HandleInstanceMessage(
        QStringLiteral("mailto:kato@example.net?body=%E6%9C%AC%E6%96%87%0D%0A2%E8%A1%8C%E7%9B%AE"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return window() != nullptr; }));
    // The encoded CRLF in the link arrives as a real line break in the body.
    EXPECT_NE(field(compose::kCtlBody).find("本文\r\n2行目"), std::string::npos) << field(compose::kCtlBody);
}

TEST_F(ComposeLaunchTest, ASecondComposeAsksAndCancelKeepsTheOpenWindowUnchanged) {
    selectMail(fixture.plainMail);
    main->OnCommand(compose::kBtnReply);
    compose::CMReply* first = window();
    ASSERT_NE(first, nullptr);
    // `insertPlainText` changes the body the way typing does, so the window has an edit to lose.
    auto* body = qobject_cast<QPlainTextEdit*>(first->Control(compose::kCtlBody));
    ASSERT_NE(body, nullptr);
    body->insertPlainText(QStringLiteral("書き足した行\r\n"));
    const std::string typed = field(compose::kCtlBody);

    // The replace question will now be answered Cancel.
    answerOk = false;
    main->OnCommand(compose::kBtnForward);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "現在の編集を中止して、新しい編集を開始しますか?");
    EXPECT_EQ(window(), first);
    EXPECT_EQ(window()->windowTitle().toStdString(), "返信");
    // Cancel leaves the typed text untouched.
    EXPECT_EQ(field(compose::kCtlBody), typed);
    EXPECT_TRUE(first->isVisible());

    answerOk = true;
    // An Ok answer asks again, then replaces the window with the forward.
    main->OnCommand(compose::kBtnForward);
    EXPECT_EQ(questions.size(), 2u);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle().toStdString(), "転送");
}

TEST_F(ComposeLaunchTest, AClosedChangedWindowIsReplacedOnlyAfterItsOwnQuestion) {
    selectMail(fixture.plainMail);
    main->OnCommand(compose::kBtnNewMail);
    ASSERT_NE(window(), nullptr);
    window()->Control(compose::kCtlSubject)->setFocus();
    // Real key clicks go through the window's own change tracking, so the close asks about saving.
    QTest::keyClicks(window()->Control(compose::kCtlSubject), "changed");
    // The close question is answered No, so the window closes without saving; the object remains
    // and reports itself closed.
    window()->close();
    ASSERT_EQ(saveQuestions.size(), 1u);
    EXPECT_EQ(saveQuestions[0], "終了する前に、下書きフォルダにセーブしますか？");
    EXPECT_TRUE(window()->IsClosed());

    // A window the user closed is replaced without the replace question.
    main->OnCommand(compose::kBtnReply);
    EXPECT_TRUE(questions.empty()) << "the user already closed it";
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle().toStdString(), "返信");
}

TEST_F(ComposeLaunchTest, AnEncodedLineBreakInTheSubjectGivesOneLineAndNoBcc) {
    selectMail(fixture.crlfSubjectMail);
    main->OnCommand(compose::kBtnReply);
    ASSERT_NE(window(), nullptr);
    // The encoded line break is dropped, so the text after it stays in the subject instead of
    // becoming a Bcc line.
    EXPECT_EQ(field(compose::kCtlSubject), "Re: お知らせBcc: x@example.net");
    EXPECT_EQ(field(compose::kCtlBcc), "");
    EXPECT_EQ(field(compose::kCtlTo), "notice@example.org");

    // The mail built from these fields carries one Subject line and no Bcc.
    common::SendItemRecord record;
    // The record is built from the window's fields as a send would take them.
    record.from = field(compose::kCtlFrom);
    record.to = field(compose::kCtlTo);
    record.subject = field(compose::kCtlSubject);
    record.body = field(compose::kCtlBody);
    compose::OutgoingMail mail = compose::BuildOutgoingMail(record, compose::OutgoingMailSettings{});
    // Formatting must succeed before the header can be examined.
    ASSERT_TRUE(mail.message && mail.message->FormatMessage());
    const std::string& header = mail.message->m_header;
    const std::size_t subject = header.find("\r\nSubject: ");
    ASSERT_NE(subject, std::string::npos);
    // A second search starting just past the first match must fail, so the header holds only one
    // Subject line.
    EXPECT_EQ(header.find("\r\nSubject: ", subject + 1), std::string::npos);
    EXPECT_EQ(header.find("Bcc"), std::string::npos) << header;
    EXPECT_TRUE(mail.message->m_bcc.empty());
}

// Keys typed into the HTML editor also pass the main window's key routing on their way into the
// browser's inner window (which is no widget); the mail takes them.
TEST_F(ComposeLaunchTest, KeysTypedIntoTheHtmlEditorReachTheMail) {
    main->OnCommand(compose::kBtnNewMail);
    compose::CMReply* compose = window();
    ASSERT_NE(compose, nullptr);
    // The command is sent to the window directly instead of through its tool bar.
    compose->OnCommand(compose::kCmdToggleHtml);
    ASSERT_TRUE(testsupport::WaitFor([&] { return compose->html().editor()->HasDocument(); }));
    // Loading the page alone must not mark the mail as changed.
    EXPECT_FALSE(compose->context().modified);
    compose->html().editor()->setFocus();
    // Keys go to the view's `focusProxy()`, the widget that takes its keystrokes.
    QTest::keyClicks(compose->html().editor()->focusProxy(), QStringLiteral("abc"));
    EXPECT_TRUE(compose->context().modified);
}
