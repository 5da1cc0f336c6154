// The server-operations dialog offscreen against a private dovecot: its servers and controls,
// the listing and header fetch on the worker, the hold toggle, a mail not yet received viewed in
// the safe mail view (its text shown, its remote image never asked for) and a delete after the
// confirmation.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "common/OptionBits.h"
#include "reading/widgets/MailView.h"
#include "store/HoldMarkers.h"
#include "support/CountingHttpServer.h"
#include "support/DovecotFixture.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "transport/widgets/CServer.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int kSubjectColumn = 6;

void App() {
    EnsureQtApp(QtAppKind::WithWebEngine);
}

std::string HtmlMail(int port) {
    return "From: Alice <alice@example.org>\r\nTo: u1@example.org\r\nSubject: picture\r\n"
           "Date: Tue, 05 Mar 2024 10:20:00 +0900\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/html; charset=us-ascii\r\n\r\n"
           "<html><body><p>Visible words here</p><img src=\"http://127.0.0.1:" +
           std::to_string(port) + "/remote.png\"></body></html>\r\n";
}

// Waits until the view's text holds `words`. One request for the text is in flight at a time: a
// request every turn of the loop would pile up in a busy renderer faster than it answers them.
bool ShowsText(QWebEngineView& view, const QString& words) {
    auto asked = std::make_shared<bool>(false);
    auto shown = std::make_shared<QString>();
    return WaitFor([&] {
        if (!*asked) {
            *asked = true;
            view.page()->toPlainText([asked, shown](const QString& text) {
                *shown = text;
                *asked = false;
            });
        }
        return shown->contains(words);
    });
}

std::string TextMail(const std::string& subject) {
    return "From: bob@example.org\r\nTo: u1@example.org\r\nSubject: " + subject +
           "\r\nDate: Tue, 05 Mar 2024 11:00:00 +0900\r\n\r\nplain body\r\n";
}

class ServerDialogTest : public DovecotFixture {
protected:
    void SetUp() override {
        App();
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        m_server->AddMail("u1", HtmlMail(m_http.port()));
        m_server->AddMail("u1", TextMail("note"));
        ASSERT_NO_FATAL_FAILURE(StartServer());
    }

    std::unique_ptr<transport::CServer> Dialog(uint32_t optionsWord = 0) {
        transport::CServer::Context context;
        context.optionsWord = optionsWord;
        common::CMailAccount& account = context.settings.accounts[0];
        account.identName = "main";
        account.popServer = "127.0.0.1";
        account.popPort = m_server->plainPort();
        account.popAccount = "u1";
        account.popPassword = "pw1";
        account.options = common::kAccountReceives;
        context.settings.accounts[1].identName = "send-only"; // no receive server: not offered
        context.settings.dataFolder = m_dir / "data";
        context.settings.workFolder = m_dir / "data" / "work";
        fs::create_directories(context.settings.workFolder);
        auto dialog = std::make_unique<transport::CServer>(std::move(context));
        dialog->askOkCancel = [this](const QString& question) {
            m_questions << question;
            return true;
        };
        dialog->confirm = [this](const QString& question, int&) {
            m_questions << question;
            return true;
        };
        dialog->message = [this](const QString& text, int) { m_messages << text; };
        return dialog;
    }

    // Lists the mailbox at open and waits until both rows are there with their headers.
    void ListBoth(transport::CServer& dialog) {
        dialog.SetListAtOpen(true);
        dialog.show();
        ASSERT_TRUE(WaitFor([&] {
            return RowWithSubject(dialog.list(), "picture") && RowWithSubject(dialog.list(), "note") &&
                   !dialog.WorkerRunning();
        })) << m_messages.join("\n").toStdString();
    }

    static QImage RowImage(QTreeWidgetItem* row) { return row->icon(0).pixmap(16, 16).toImage(); }

    static QTreeWidgetItem* RowWithSubject(QTreeWidget* list, const QString& subject) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(kSubjectColumn) == subject)
                return list->topLevelItem(i);
        }
        return nullptr;
    }

    TempDir m_dir;
    CountingServer m_http;
    QStringList m_questions;
    QStringList m_messages;
};

TEST_F(ServerDialogTest, OffersReceivingServersAndNamesEveryControl) {
    auto dialog = Dialog();
    auto* combo = dialog->findChild<QComboBox*>("serverCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "main");
    EXPECT_EQ(combo->itemData(0).toInt(), 1);
    EXPECT_EQ(combo->itemText(1), QString::fromUtf8("全ての有効なサーバー"));
    dialog->SetChosenServer(7); // clamped to the last entry
    EXPECT_EQ(combo->currentIndex(), 1);
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
    // Nothing listed yet: only listing is offered.
    EXPECT_FALSE(dialog->findChild<QPushButton*>("deleteButton")->isEnabled());
}

TEST_F(ServerDialogTest, ListsFetchesHeadersHoldsViewsSafelyAndDeletes) {
    auto dialog = Dialog();
    QTreeWidget* list = dialog->list();
    // The listing starts at once; its question about the mails not received starts the header fetch.
    ASSERT_NO_FATAL_FAILURE(ListBoth(*dialog));
    EXPECT_TRUE(m_questions.front().contains(QString::fromUtf8("未受信のメールが2件")));
    EXPECT_EQ(RowWithSubject(list, "note")->text(4), "bob@example.org");

    // Hold toggles the mark and its file.
    list->clearSelection();
    RowWithSubject(list, "note")->setSelected(true);
    const QImage pending = RowImage(RowWithSubject(list, "note"));
    EXPECT_FALSE(pending.isNull());
    dialog->OnHold();
    EXPECT_EQ(m_messages.back(), QString::fromUtf8("1 件のアイテムを受信保留しました"));
    // A held mail does not look like one merely not received.
    EXPECT_NE(RowImage(RowWithSubject(list, "note")), pending);
    const std::string uid = RowWithSubject(list, "note")->text(10).toStdString();
    EXPECT_TRUE(store::HoldMarkers(m_dir / "data").Write("main", uid, store::HoldMarkers::kQuery));
    dialog->OnHold();
    EXPECT_EQ(m_messages.back(), QString::fromUtf8("1 件のアイテムを受信保留解除しました"));
    EXPECT_FALSE(store::HoldMarkers(m_dir / "data").Write("main", uid, store::HoldMarkers::kQuery));

    // A mail not received is fetched and shown in the safe view: its words, never its remote image.
    list->clearSelection();
    RowWithSubject(list, "picture")->setSelected(true);
    dialog->OnView();
    ASSERT_NE(dialog->viewer(), nullptr) << m_messages.join("\n").toStdString();
    EXPECT_NE(ReadFile(dialog->lastPage()).find("Visible words here"), std::string::npos);
    EXPECT_NE(dialog->lastPage().filename(), "Temps.htm") << "HTML shown as HTML is off";
    ASSERT_TRUE(ShowsText(*dialog->viewer(), "Visible words here"));
    EXPECT_EQ(m_http.PageConnections(), 0);

    // Delete after the confirmation: the row goes, and the server deletes at the QUIT.
    list->clearSelection();
    RowWithSubject(list, "note")->setSelected(true);
    m_questions.clear();
    dialog->OnDelete();
    EXPECT_EQ(RowWithSubject(list, "note"), nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(m_server->CountMails("u1"), 1);
    // Its header was fetched, so no question was needed.
    EXPECT_TRUE(m_questions.isEmpty());

    // A selected row whose mail has left the server meanwhile: nothing deleted, and the user is told.
    for (const char* folder : {"new", "cur"}) {
        for (const auto& entry : fs::directory_iterator(m_server->Maildir("u1") / folder))
            fs::remove(entry.path());
    }
    list->selectAll();
    m_messages.clear();
    dialog->OnDelete();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(m_messages, QStringList{QString::fromUtf8("削除するアイテムを選択してください")});
    delete dialog->viewer();
}

TEST_F(ServerDialogTest, SortsWithTheHeaderMarkerAndShowsHtmlAsHtmlWhenChosen) {
    auto dialog = Dialog(common::kOptionHtmlAsHtml);
    ASSERT_NO_FATAL_FAILURE(ListBoth(*dialog));
    QTreeWidget* list = dialog->list();
    const auto title = [&](int column) { return list->headerItem()->text(column); };
    list->sortByColumn(kSubjectColumn, Qt::AscendingOrder);
    ASSERT_TRUE(WaitFor([&] { return title(kSubjectColumn) == QString::fromUtf8("件名▼"); }));
    list->sortByColumn(kSubjectColumn + 1, Qt::DescendingOrder);
    ASSERT_TRUE(WaitFor([&] { return title(kSubjectColumn + 1) == QString::fromUtf8("ｻｲｽﾞ▲"); }));
    EXPECT_EQ(title(kSubjectColumn), QString::fromUtf8("件名"));

    list->clearSelection();
    RowWithSubject(list, "picture")->setSelected(true);
    dialog->OnView();
    EXPECT_EQ(dialog->lastPage().filename(), "Temps.htm");
    EXPECT_NE(ReadFile(dialog->lastPage()).find("Visible words here"), std::string::npos);
    delete dialog->viewer();
}

} // namespace
