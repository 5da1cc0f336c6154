// The compose window's send now, send later and save over a real data folder, with the account
// pointed at a private dovecot submission service on loopback that relays to a sink: a reply
// goes, is recorded in the sent folder and marks the answered mail; the window keeps answering
// while the session runs; a wrong password keeps the window open with its reason; a sent draft
// goes with its item folder while a template stays; send later and save write their records.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <memory>

#include "common/MailItem.h"
#include "compose/ComposeIds.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "compose/widgets/CKeitai.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeService.h"
#include "mainwnd/CMain.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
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
    testsupport::TestCa ca;
    testsupport::Submission submission{ca.serverCert(), ca.serverKey()};
    bool started = false;
    Server() {
        submission.AddUser("u1", "pw1");
        started = ca.ok() && submission.Start("plain login");
    }
};

Server& TheServer() {
    static Server server;
    return server;
}

struct Message {
    QString text;
    int icon;
};

class ComposeSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        testsupport::EnsureQtApp();
        mainwnd::StartOptions options;
        options.dataFolder = fixture.data;
        options.services.compose = &service;
        main = std::make_unique<mainwnd::CMain>(options);
        main->OnInitDialog();
        service.prepareWindow = [this](CMReply& window) {
            window.askSave = [](const QString&) { return QMessageBox::No; };
            window.askOkCancel = [this](const QString& text) {
                questions << text;
                return true;
            };
            window.showMessage = [this](const QString& text, int icon, const QString&) {
                messages.push_back({text, icon});
            };
        };
    }

    void TearDown() override {
        service.DestroyComposeWindow();
        main.reset();
    }

    // The home account sends through the submission service.
    bool UseServer(const std::string& password) {
        if (!testsupport::Submission::Available())
            return false;
        Server& server = TheServer();
        EXPECT_TRUE(server.started) << server.submission.DovecotLog();
        server.submission.ClearDelivered();
        common::CMailAccount& account = main->settings().accounts[0];
        account.smtpServer = "127.0.0.1";
        account.smtpPort = server.submission.plainPort();
        account.options = 0x10;
        account.authKind = 0x1;
        account.authAccount = "u1";
        account.smtpPassword = password;
        return server.started;
    }

    void selectMail(const fs::path& mail) {
        store::ListPane* pane = main->lists().folders().FindFolderByPath(mail.parent_path().string());
        ASSERT_NE(pane, nullptr) << mail;
        main->view().currentFolderListId = pane->listId;
        main->view().currentFolderIndex = pane->ordinal;
        main->SwitchToList(mainwnd::kViewMailFolder, true, false);
        int row = 0;
        while (row < pane->rows.Count() && main->GetRowFilePath(pane->listId, row) != mail.string())
            ++row;
        ASSERT_LT(row, pane->rows.Count()) << mail;
        store::CColorList* list = main->ListControl(pane->listId);
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // A stored item opened again in the window.
    CMReply& OpenItem(const fs::path& recordPath, int listId) {
        common::SendItemRecord record;
        store::ReadSendItemRecord(recordPath.string(), record, main->ComposeItemEnv());
        record.replyKind = 5;
        record.listId = listId;
        record.recordPath = recordPath.string();
        record.startFile = recordPath.string();
        service.CreateComposeWindow(*main, record);
        service.window()->show();
        return *service.window();
    }

    CMReply& NewMail() {
        main->OnCommand(mainwnd::kBtnNewMail);
        CMReply* window = service.window();
        EXPECT_NE(window, nullptr);
        window->show();
        return *window;
    }

    bool LastMessageIs(const char* text) const {
        return !messages.empty() && messages.back().text == QString::fromUtf8(text);
    }

    int RowCount(int listId) { return main->FindList(listId)->rows.Count(); }

    testsupport::TempDir dir;
    ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    std::unique_ptr<mainwnd::CMain> main;
    QStringList questions;
    std::vector<Message> messages;
};

TEST_F(ComposeSendTest, AReplyGoesIsRecordedAndMarksTheAnsweredMail) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    selectMail(fixture.plainMail);
    main->OnCommand(mainwnd::kBtnReply);
    CMReply* window = service.window();
    ASSERT_NE(window, nullptr);
    window->show();
    // The window keeps answering while the session runs on its worker.
    bool tickedWhileSending = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { tickedWhileSending |= window->IsSending(); });
    ticker.start(0);
    window->OnCommand(compose::kCtlSendNow);
    EXPECT_TRUE(window->IsSending());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return window->IsClosed() || !window->IsSending(); }));
    ticker.stop();
    EXPECT_TRUE(tickedWhileSending);
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました")) << messages.back().text.toStdString();
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(questions.contains(QStringLiteral("メールを送信しますか？")));

    EXPECT_EQ(TheServer().submission.Delivered().size(), 1u) << TheServer().submission.SinkLog();
    EXPECT_TRUE(fs::exists(fixture.mailRoot / "Send" / "R000000.txt"));
    const fs::path answered =
        common::SetMailFileNameFlags(fixture.plainMail.string(), 0, 1, 0, common::kDigitReplyState);
    EXPECT_TRUE(fs::exists(answered)) << answered;
}

TEST_F(ComposeSendTest, AnHtmlMailIsSavedWhenTheEditorAnswersAndGoesAsAPage) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    CMReply& window = NewMail();
    window.AddAddresses(compose::kCtlTo, "hanako@example.jp");
    window.ToolAction(compose::kCmdToggleHtml)->trigger();
    ASSERT_TRUE(window.htmlFlag());
    ASSERT_TRUE(WaitFor([&] { return window.htmlEditor()->HasDocument(); }));

    window.OnCommand(compose::kCmdSave);
    ASSERT_TRUE(WaitFor([&] { return LastMessageIs("下書きフォルダにセーブしました"); }));
    const fs::path saved = fixture.mailRoot / "Ysnd" / "N000001.txt";
    ASSERT_TRUE(fs::exists(saved));

    window.OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] {
        return window.IsClosed() ||
               (!window.IsSending() && !messages.empty() && messages.back().icon == QMessageBox::Critical);
    }));
    ASSERT_TRUE(LastMessageIs("メール送信が完了しました")) << messages.back().text.toStdString();
    const std::vector<fs::path> delivered = TheServer().submission.Delivered();
    ASSERT_EQ(delivered.size(), 1u);
    std::ifstream in(delivered[0], std::ios::binary);
    const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(mail.find("text/html"), std::string::npos) << mail;
}

TEST_F(ComposeSendTest, AWrongPasswordKeepsTheWindowOpenWithItsReason) {
    if (!UseServer("wrong"))
        GTEST_SKIP() << "dovecot submission is not available";
    const int sentRows = RowCount(store::kSentListId);
    CMReply& window = NewMail();
    window.AddAddresses(compose::kCtlTo, "hanako@example.jp");
    window.OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] { return !window.IsSending(); }));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().icon, QMessageBox::Critical);
    EXPECT_FALSE(messages.back().text.isEmpty());
    EXPECT_EQ(window.FieldText(compose::kCtlStatus), messages.back().text.section(u'\n', 0, 0).remove(u'\r'));
    EXPECT_FALSE(window.IsClosed());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(TheServer().submission.Delivered().empty());
    EXPECT_FALSE(fs::exists(fixture.mailRoot / "Send" / "N000001.txt")); // N000000 is the fixture's
    EXPECT_EQ(RowCount(store::kSentListId), sentRows);
}

TEST_F(ComposeSendTest, ASentDraftGoesWithItsFolderAndATemplateStays) {
    if (!UseServer("pw1"))
        GTEST_SKIP() << "dovecot submission is not available";
    const fs::path itemFolder = fixture.draft.parent_path() / fixture.draft.stem();
    fs::create_directories(itemFolder);
    const int draftRows = RowCount(store::kDraftsListId);
    CMReply& draft = OpenItem(fixture.draft, store::kDraftsListId);
    draft.OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] { return draft.IsClosed(); }));
    EXPECT_FALSE(fs::exists(fixture.draft));
    EXPECT_FALSE(fs::exists(itemFolder));
    EXPECT_EQ(RowCount(store::kDraftsListId), draftRows - 1);

    service.DestroyComposeWindow();
    CMReply& templ = OpenItem(fixture.templ, store::kDraftsListId);
    templ.OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] { return templ.IsClosed(); }));
    EXPECT_TRUE(fs::exists(fixture.templ));
    EXPECT_EQ(TheServer().submission.Delivered().size(), 2u);
}

TEST_F(ComposeSendTest, SendLaterHoldsANewMailInThePendingFolder) {
    CMReply& window = NewMail();
    window.AddAddresses(compose::kCtlTo, "hanako@example.jp");
    window.OnCommand(compose::kCtlSendLater);
    EXPECT_TRUE(LastMessageIs("未送信フォルダにセーブしました"));
    EXPECT_TRUE(window.IsClosed());
    const fs::path held = fixture.mailRoot / "Resv" / "AN000000.txt";
    ASSERT_TRUE(fs::exists(held));
    common::SendItemRecord record;
    store::ReadSendItemRecord(held.string(), record, main->ComposeItemEnv());
    EXPECT_EQ(record.to, "hanako@example.jp");
}

TEST_F(ComposeSendTest, SendLaterOfAHeldItemOpenedAgainOverwritesItsOwnFile) {
    const fs::path held = fixture.mailRoot / "Resv" / "AN000003.txt";
    common::SendItemRecord item;
    item.replyKind = 4;
    item.to = "old@example.jp";
    item.subject = "held";
    item.body = "body\r\n";
    ASSERT_TRUE(store::WriteSendItemRecord(held.string(), held.string(), item, store::kPendingListId,
                                           main->ComposeItemEnv()));
    common::SendItemRecord record;
    store::ReadSendItemRecord(held.string(), record, main->ComposeItemEnv());
    record.replyKind = 11;
    record.listId = store::kPendingListId;
    record.startFile = held.string();
    service.CreateComposeWindow(*main, record);
    CMReply& window = *service.window();
    window.AddAddresses(compose::kCtlTo, "new@example.jp");
    window.OnCommand(compose::kCtlSendLater);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(fs::exists(fixture.mailRoot / "Resv" / "AN000000.txt"));
    store::ReadSendItemRecord(held.string(), record, main->ComposeItemEnv());
    EXPECT_EQ(record.to, "old@example.jp,new@example.jp");
}

TEST_F(ComposeSendTest, PhonePreviewShowsTheWrappedBodyWithSenderAndSubject) {
    CMReply& window = NewMail();
    auto* body = static_cast<QPlainTextEdit*>(window.Control(compose::kCtlBody));
    body->setPlainText(QStringLiteral("一行目\n\n\n二行目"));
    static_cast<QPlainTextEdit*>(window.Control(compose::kCtlSubject))->setPlainText(QStringLiteral("件名"));
    static_cast<QCheckBox*>(window.Control(compose::kCtlBlankLinesCheck))->setChecked(true);
    QString shownSubject, shownBody;
    window.runPhonePreview = [&](QDialog& dialog) {
        auto& preview = static_cast<compose::CKeitai&>(dialog);
        shownBody = preview.bodyView()->toPlainText();
        shownSubject = preview.findChildren<QLineEdit*>().value(1)->text();
    };
    window.OnCommand(compose::kCtlPhonePreview);
    EXPECT_EQ(shownSubject, QStringLiteral("件名"));
    EXPECT_FALSE(shownBody.contains(QStringLiteral("\n\n\n")));
    EXPECT_TRUE(shownBody.startsWith(QStringLiteral("一行目"))) << shownBody.toStdString();
    EXPECT_EQ(window.FieldText(compose::kCtlPhoneBody).remove(u'\r'), shownBody);
}

TEST_F(ComposeSendTest, SaveWritesADraftAndASecondSaveOverwritesIt) {
    CMReply& window = NewMail();
    window.AddAddresses(compose::kCtlTo, "hanako@example.jp");
    const int rows = RowCount(store::kDraftsListId);
    EXPECT_TRUE(window.Save());
    EXPECT_TRUE(LastMessageIs("下書きフォルダにセーブしました"));
    const fs::path saved = fixture.mailRoot / "Ysnd" / "N000001.txt"; // N000000 is the fixture's draft
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(RowCount(store::kDraftsListId), rows + 1);
    EXPECT_FALSE(window.IsDirty());

    window.AddAddresses(compose::kCtlTo, "jiro@example.jp");
    EXPECT_TRUE(window.Save());
    EXPECT_FALSE(fs::exists(fixture.mailRoot / "Ysnd" / "N000002.txt"));
    EXPECT_EQ(RowCount(store::kDraftsListId), rows + 1);
    common::SendItemRecord record;
    store::ReadSendItemRecord(saved.string(), record, main->ComposeItemEnv());
    EXPECT_EQ(record.to, "hanako@example.jp,jiro@example.jp");
    EXPECT_FALSE(window.IsClosed());
}

TEST_F(ComposeSendTest, NoRecipientIsRefusedWithoutAQuestion) {
    CMReply& window = NewMail();
    window.OnCommand(compose::kCtlSendNow);
    EXPECT_FALSE(window.IsSending());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(LastMessageIs("メールの必須項目（宛先、本文）が無指定"));
    EXPECT_EQ(window.FieldText(compose::kCtlStatus),
              QStringLiteral("メールの必須項目（宛先、本文）が無指定"));
}

} // namespace
