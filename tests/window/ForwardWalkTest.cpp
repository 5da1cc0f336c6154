// The forwarding dialog (its limits, enabling and the refused OK without an address) and the
// walks the main window starts: held mails sent by command after asking, a failing queued forward
// that ends the walk, told in the status line and, after a manual receive, in a box.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "common/DataFolder.h"
#include "compose/ForwardMail.h"
#include "compose/widgets/CForwardDlg.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"
#include "support/ComposeFixture.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "transport/widgets/ForwardController.h"

namespace fs = std::filesystem;
using testsupport::WaitFor;

namespace {

// Searches every QCheckBox below the dialog, not just its direct children, and matches on the
// accessible name rather than the object name; the first match wins, and nullptr means none
// matched, so callers assert before use.
QCheckBox* CheckBox(QWidget& dialog, const QString& name) {
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->accessibleName() == name)
            return box;
    return nullptr;
}

// Works like CheckBox for line edits: the first QLineEdit whose accessible name equals `name`, or
// nullptr when there is none.
QLineEdit* LineEdit(QWidget& dialog, const QString& name) {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->accessibleName() == name)
            return edit;
    return nullptr;
}

// Chains the enabling rules: the on box enables the line-limit box, and that box in turn enables
// both the line count field and the web copy box. The dialog must refuse OK while the forward
// address is empty, and must keep option bits it has no control for.
TEST(ForwardDialog, LimitsEnablingAndTheRequiredAddress) {
    testsupport::EnsureQtApp();
    common::CAutoForwardSettings settings;
    // Both limits start out of range; the fields below show 20 and 200 instead. The size limit is
    // never edited, yet after OK it reads 200, so the shown default is also what the dialog writes
    // back.
    settings.countLimit = -1;
    settings.sizeLimit = -5;
    settings.options = 0x200; // a bit the dialog does not show stays
    testsupport::RecordingPrompts prompts;
    compose::CForwardDlg dialog(settings, QStringLiteral("me@example.jp"), prompts);
    QLineEdit* lines = LineEdit(dialog, QStringLiteral("行数"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->text(), QStringLiteral("20"));
    EXPECT_EQ(LineEdit(dialog, QStringLiteral("文字数"))->text(), QStringLiteral("200"));
    QCheckBox* on = CheckBox(dialog, QStringLiteral("自動回送を行う(A)"));
    QCheckBox* lineLimit = CheckBox(dialog, QStringLiteral("行数(G)"));
    QCheckBox* webCopy = CheckBox(dialog, QStringLiteral("ｶｯﾄされた全文を受信ﾒｰﾙからWEB参照する(Z)"));
    ASSERT_TRUE(on && lineLimit && webCopy);
    EXPECT_FALSE(lineLimit->isEnabled());
    on->setChecked(true);
    EXPECT_TRUE(lineLimit->isEnabled());
    EXPECT_FALSE(lines->isEnabled());
    EXPECT_FALSE(webCopy->isEnabled());
    lineLimit->setChecked(true);
    EXPECT_TRUE(lines->isEnabled());
    EXPECT_TRUE(webCopy->isEnabled());

    // There is no forward address yet. The refusal is seen through the recorded prompt and through
    // result() staying short of Accepted.
    dialog.accept();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "自動回送に転送先アドレスは必須です");
    EXPECT_EQ(prompts.messages[0].icon, frame::MessageIcon::Warning);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    LineEdit(dialog, QStringLiteral("回送先"))->setText(QStringLiteral("phone@example.net"));
    lines->setText(QStringLiteral("15"));
    webCopy->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const common::CAutoForwardSettings& out = dialog.settings();
    // Expected options, worked: the kept 0x200 plus the three bits for the boxes ticked above.
    // Forwarding on, line limit and web copy.
    EXPECT_EQ(out.options,
              0x200u | compose::kForwardOn | compose::kForwardLineLimit | compose::kForwardWebCopy);
    EXPECT_EQ(out.countLimit, 15);
    EXPECT_EQ(out.sizeLimit, 200);
    EXPECT_EQ(out.forwardTo, "phone@example.net");
}

class ForwardWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The walk opens no compose window: the application needs no WebEngine set-up.
        testsupport::EnsureQtApp();
        // The walk sender below replaces real sending. Each record goes through it, so no network
        // is used.
        main = testsupport::StartComposeMain(fixture.data, service, &prompts);
        service.walkSender = [this](const common::SendItemRecord& record, const compose::SendEnvironment&) {
            compose::SendResult result;
            result.success = record.to != "bad@example.net";
            if (!result.success)
                result.errorText = "送信に失敗しました。 550 refused";
            return result;
        };
        // Every question is recorded in order and answered yes. The tests can therefore check both
        // the wording and the count, and any walk that asks will go on.
        prompts.answerQuestion = [this](const std::string& text_) {
            const QString text = QString::fromStdString(text_);
            questions << text;
            return true;
        };
    }

    // Writes one send record under `prefix` into the reserve folder and returns its path, so a
    // test can later check whether the walk removed it. In these tests, "AN" records are the held
    // mails that CountHeldMails counts, and "NU" records are the queued forwards that
    // SendQueuedForwardMails sends.
    std::string Item(const std::string& prefix, const std::string& to) {
        store::SendItemFileEnv env = main->areas().compose.ComposeItemEnv();
        const fs::path resv = fixture.mailRoot / common::kResvFolder;
        fs::create_directories(resv);
        common::SendItemRecord record;
        record.to = to;
        record.subject = "held";
        record.body = "text\r\n";
        const std::string path = store::ClaimSendRecordPath(resv, prefix);
        EXPECT_TRUE(store::WriteSendItemRecord(path, path, record, store::kPendingListId, env));
        return path;
    }

    // The held-mail commands over this window.
    transport::ForwardController& forwarding() {
        // The controller is made on first use and then kept. All held-mail calls in one test
        // therefore go through the same object.
        if (!forward)
            forward =
                std::make_unique<transport::ForwardController>(main->run(), *main, main->areas().compose);
        return *forward;
    }

    // A walk counts as over only when both the service's walk and the window's forwardBusy flag
    // are clear. Either one alone can still be set for a moment after the other clears.
    bool WalkEnded() {
        return WaitFor(
            [this] { return !service.IsForwardWalkRunning() && main->run().flags.forwardBusy == 0; });
    }

    testsupport::TempDir dir;
    testsupport::ComposeFixture fixture{dir.path()};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    std::unique_ptr<transport::ForwardController> forward;
    QStringList questions;
    // Copies the recorded prompt texts into a QStringList so that tests can use contains() on
    // them.
    QStringList messages() const {
        QStringList shown;
        for (const testsupport::RecordingPrompts::Message& message : prompts.messages)
            shown << QString::fromStdString(message.text);
        return shown;
    }
};

// Worked counts: 3 held mails, and the first one (bad) fails. With 2 left, the second question is
// asked and answered yes, so 2 are sent and 1 stays held.
TEST_F(ForwardWalkTest, HeldMailsGoAfterAskingAndAFailureAsksToGoOn) {
    Item("AN", "bad@example.net");
    Item("AN", "a@example.net");
    Item("AN", "b@example.net");
    main->areas().compose.ReloadSendItemList(store::kPendingListId);
    ASSERT_EQ(forwarding().CountHeldMails(), 3);
    forwarding().OnSendHeld();
    ASSERT_TRUE(WalkEnded());
    // The first failed with two left: asked to go on, then the rest went in a second walk.
    ASSERT_TRUE(WalkEnded());
    EXPECT_TRUE(WaitFor([this] { return messages().contains(QStringLiteral("2 件送信しました")); }));
    EXPECT_EQ(questions.value(0),
              QStringLiteral("3 件の送信を保留されたメールがありますが、今送信しますか?"));
    EXPECT_EQ(questions.value(1), QStringLiteral("メール送信が失敗しました、以降の処理を継続しますか？"));
    EXPECT_EQ(compose::CountHeldMails(fixture.data), 1);
}

// Each pass uses its own three queued forwards. "good" is sent and removed. "bad" fails and stays.
// "later" is never tried, because the failure ends the walk without asking.
TEST_F(ForwardWalkTest, AFailingForwardEndsTheWalkAndABoxTellsUnlessTheTimerReceived) {
    for (const bool timer : {true, false}) {
        SCOPED_TRACE(timer ? "after a timed receive" : "after a manual receive");
        prompts.messages.clear();
        const std::string good = Item("NU", "good@example.net");
        const std::string bad = Item("NU", "bad@example.net");
        const std::string later = Item("NU", "later@example.net");
        main->run().flags.receiveStartedByTimer = timer ? 1 : 0;
        main->areas().receiving.SendQueuedForwardMails();
        ASSERT_TRUE(WalkEnded());
        // Cleared right after the walk, so the timer flag from this pass cannot affect anything
        // else that runs on this window.
        main->run().flags.receiveStartedByTimer = 0;
        EXPECT_FALSE(fs::exists(good));
        EXPECT_TRUE(fs::exists(bad));
        EXPECT_TRUE(fs::exists(later));
        EXPECT_NE(main->statusLine().find("550"), std::string::npos) << main->statusLine();
        if (timer) {
            EXPECT_TRUE(messages().isEmpty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_NE(prompts.messages[0].text.find("550"), std::string::npos);
            EXPECT_EQ(prompts.messages[0].icon, frame::MessageIcon::Warning);
        }
        // A queued-forward failure never asks to go on, unlike the held-mail walk in the test
        // above.
        EXPECT_TRUE(questions.isEmpty());
        // The files left behind are removed so that the next pass starts with only its own three
        // records.
        fs::remove(bad);
        fs::remove(later);
    }
}

// Proves that the builder reads the folder's forwarding settings each time it is called, not when
// it is made.
TEST_F(ForwardWalkTest, TheReceiveBuilderReadsTheFoldersSettingsWhenTheMailArrives) {
    const store::ListPane* home = main->run().lists.folders().FindFolderByPath(fixture.homeFolder.string());
    ASSERT_TRUE(home);
    const frame::ComposeServices::ForwardBuilder build = service.MakeForwardBuilder(main->areas().compose);
    ASSERT_TRUE(build);
    common::CMailHeader header;
    header.subject = "会議の件について";
    header.fromAddress = "taro@example.jp";
    header.filePath = fixture.plainMail.string();
    // The name the first queued forward is expected to take in the empty reserve folder.
    const fs::path queued = fixture.mailRoot / common::kResvFolder / "NU000000.txt";
    build(header, home->listId); // forwarding is off
    EXPECT_FALSE(fs::exists(queued));
    // Switched on after the builder was made (as a keyword mail of the same run does).
    store::FolderSettings forwarding;
    forwarding.forwarding.options = 1;
    forwarding.forwarding.forwardTo = "phone@example.net";
    forwarding.replyServer = "home";
    testsupport::DataFolderBuilder(fixture.data).WriteFolderSettings(fixture.homeFolder, forwarding);
    build(header, home->listId);
    EXPECT_TRUE(fs::exists(queued));
}

} // namespace
