// The FTP dialog against a private pure-ftpd: the list of the home folder, an upload through the
// button with the file chooser answered by the test, a double click that downloads and asks
// before opening (and never opens a script), the maintenance that removes only the web copies,
// and "適用(&Y)" writing the edited settings into the caller's block with the password hidden.
// Against a server that accepts and never answers, the dialog's event loop runs while the call
// waits, and closing the dialog ends the call and its connection.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

#include "support/PureFtpd.h"
#include "support/QtApp.h"
#include "support/SilentServer.h"
#include "support/TempDir.h"
#include "transport/FtpSession.h"
#include "transport/widgets/CFtpDlg.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Each test gets its own server and local folder; the settings point at the server's "mail" folder
// over plain passive FTP.
class FtpDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PureFtpd::Available())
            GTEST_SKIP() << "pure-ftpd is not installed, or this is no run as root";
        EnsureQtApp();
        ASSERT_TRUE(m_server.ok()) << m_server.error();
        fs::create_directories(m_server.home() / "mail");
        // Open permissions on the folder, so the server's FTP account can upload and delete in it.
        fs::permissions(m_server.home() / "mail", fs::perms::all);
        // The port travels inside the host string after a colon. There is no separate port field.
        m_settings.host = "127.0.0.1:" + std::to_string(m_server.port());
        m_settings.account = PureFtpd::kUser;
        m_settings.password = PureFtpd::kPassword;
        m_settings.folder = "mail";
        m_settings.testUrl = "www.example.jp/mail";
        m_settings.options = transport::kFtpPassive | transport::kFtpAllowPlain;
    }

    // Returns column 0 of the top-level rows in display order, so comparing with an ordered list
    // also checks the sorting.
    QStringList Names(transport::CFtpDlg& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("ftpFiles");
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }
    // Clicks the button and waits for the server calls it made.
    void Click(transport::CFtpDlg& dialog, const char* name) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(name), Qt::LeftButton);
        Settle(dialog);
    }
    // The dialog's server calls run without blocking the test, so every check that follows a click
    // waits here first.
    static void Settle(transport::CFtpDlg& dialog) {
        ASSERT_TRUE(WaitFor([&] { return !dialog.ServerBusy(); }));
    }

    PureFtpd m_server;
    TempDir m_local;
    common::CFtpSettings m_settings;
};

TEST_F(FtpDialogTest, ListsUploadsAndDownloads) {
    WriteFile(m_server.home() / "mail" / "old.txt", "old");
    fs::create_directories(m_server.home() / "mail" / "sub");
    transport::CFtpDlg dialog(m_settings, nullptr, m_local / "work");
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("ftpPassword")->echoMode(), QLineEdit::Password);

    Click(dialog, "ftpList");
    // Folder-first order shows up because "sub" comes before "old.txt", although it sorts after it
    // by name.
    EXPECT_EQ(Names(dialog), (QStringList{"sub", "old.txt"})) << "folders first";
    // 226 is the FTP reply that ends a completed listing transfer.
    EXPECT_TRUE(dialog.findChild<QLabel*>("ftpStatus")->text().startsWith("226"));

    // The length argument keeps the two trailing NUL bytes that a C-string constructor would drop,
    // so the byte comparison covers binary content.
    WriteFile(m_local / "picked.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    dialog.chooseUploadFile = [&] { return QString::fromStdString((m_local / "picked.png").string()); };
    Click(dialog, "ftpUpload");
    EXPECT_EQ(ReadFile(m_server.home() / "mail" / "picked.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    EXPECT_TRUE(Names(dialog).contains("picked.png"));
    auto* list = dialog.findChild<QTreeWidget*>("ftpFiles");
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), "picked.png") << "the uploaded file is selected";

    // A double click downloads and asks first; a script is downloaded but never opened.
    WriteFile(m_server.home() / "mail" / "run.sh", "#!/bin/sh\n");
    Click(dialog, "ftpList");
    QStringList questions;
    QList<QUrl> opened;
    dialog.ask = [&](const QString& text) {
        questions << text;
        return true;
    };
    dialog.openUrl = [&](const QUrl& url) { opened << url; };
    for (const char* name : {"old.txt", "run.sh"}) {
        auto found = list->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        emit list->itemDoubleClicked(found.front(), 0);
        Settle(dialog);
    }
    EXPECT_EQ(ReadFile(m_local / "work" / "old.txt"), "old");
    EXPECT_EQ(ReadFile(m_local / "work" / "run.sh"), "#!/bin/sh\n");
    // Only old.txt caused a question. The script was downloaded without being asked about and
    // never passed to openUrl.
    EXPECT_EQ(questions.size(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().fileName(), "old.txt");

    // Rows dragged out arrive as downloaded files; folders stay out.
    std::error_code ec;
    // The work folder is emptied, so the file checked below must come from the drag download
    // itself.
    fs::remove_all(m_local / "work", ec);
    std::optional<QList<QUrl>> dragged;
    dialog.DownloadForDrag({list->findItems("sub", Qt::MatchExactly, 0).front(),
                            list->findItems("picked.png", Qt::MatchExactly, 0).front()},
                           [&](const QList<QUrl>& urls) { dragged = urls; });
    ASSERT_TRUE(WaitFor([&] { return dragged.has_value(); }));
    // Two rows went in, one folder and one file. Only the file comes back as a local URL.
    ASSERT_EQ(dragged->size(), 1);
    EXPECT_EQ(dragged->front().toLocalFile().toStdString(), (m_local / "work" / "picked.png").string());
    EXPECT_EQ(ReadFile(m_local / "work" / "picked.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));

    // A double click on a folder lists it; "上へ" goes back.
    emit list->itemDoubleClicked(list->findItems("sub", Qt::MatchExactly, 0).front(), 0);
    Settle(dialog);
    EXPECT_EQ(dialog.currentFolder(), "mail/sub");
    Click(dialog, "ftpUp");
    EXPECT_EQ(dialog.currentFolder(), "mail");
}

// Of the four files, only "Test.htm" and "M_M0123456789abcdef.htm" are removed, so the question
// counts 2. "index.htm" and "m_m0101.htm" stay.
TEST_F(FtpDialogTest, MaintenanceRemovesOnlyWebCopies) {
    for (const char* name : {"Test.htm", "M_M0123456789abcdef.htm", "m_m0101.htm", "index.htm"})
        WriteFile(m_server.home() / "mail" / name, "x");
    transport::CFtpDlg dialog(m_settings, nullptr, m_local / "work");
    dialog.show();
    QString question;
    dialog.ask = [&](const QString& text) {
        question = text;
        return true;
    };
    Click(dialog, "ftpMaintenance");
    EXPECT_EQ(question, QStringLiteral("選択している 2件のファイルを削除しますか?"));
    EXPECT_EQ(Names(dialog), (QStringList{"index.htm", "m_m0101.htm"}));
    EXPECT_FALSE(fs::exists(m_server.home() / "mail" / "Test.htm"));
}

TEST_F(FtpDialogTest, DropsUploadFilesButNoFoldersAndVerifyUploadsTheTestPage) {
    WriteFile(m_local / "dropped.txt", "dropped");
    fs::create_directories(m_local / "a folder");
    transport::CFtpDlg dialog(m_settings, nullptr, m_local / "work");
    dialog.show();
    // The folder is listed first; it is skipped, and the file after it is still uploaded.
    dialog.UploadDroppedFiles({QString::fromStdString((m_local / "a folder").string()),
                               QString::fromStdString((m_local / "dropped.txt").string())});
    Settle(dialog);
    EXPECT_EQ(ReadFile(m_server.home() / "mail" / "dropped.txt"), "dropped");
    EXPECT_FALSE(fs::exists(m_server.home() / "mail" / "a folder"));
    EXPECT_EQ(Names(dialog), (QStringList{"dropped.txt"}));

    QList<QUrl> opened;
    dialog.openUrl = [&](const QUrl& url) { opened << url; };
    Click(dialog, "ftpVerify");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString(), "http://www.example.jp/mail/Test.htm");
    // Verify writes the test page locally, uploads it, opens its URL through the test URL, and
    // then removes the local copy.
    EXPECT_TRUE(ReadFile(m_server.home() / "mail" / "Test.htm").starts_with("<!DOCTYPE HTML"));
    EXPECT_FALSE(fs::exists(m_local / "work" / "Test.htm")) << "the local page is removed";
}

TEST_F(FtpDialogTest, ApplyWritesTheEditsIntoTheCallersBlock) {
    common::CFtpSettings target = m_settings;
    transport::CFtpDlg dialog(m_settings, &target, m_local / "work");
    dialog.show();
    auto* apply = dialog.findChild<QPushButton*>("ftpApply");
    // Apply starts disabled and turns on only after an edit.
    EXPECT_FALSE(apply->isEnabled());
    auto* password = dialog.findChild<QLineEdit*>("ftpPassword");
    // selectAll followed by keyClicks replaces the field's text rather than appending to it.
    password->selectAll();
    QTest::keyClicks(password, "changed");
    auto* folder = dialog.findChild<QLineEdit*>("ftpFolder");
    folder->selectAll();
    QTest::keyClicks(folder, "other");
    // The dialog's current folder follows the field at once, even though `target` is only written
    // on Apply.
    EXPECT_EQ(dialog.currentFolder(), "other");
    EXPECT_EQ(target.password, PureFtpd::kPassword) << "nothing is stored before 適用";
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), apply) << "Enter moves to 適用 and does not run the default button";
    Click(dialog, "ftpApply");
    EXPECT_EQ(target.password, "changed");
    EXPECT_EQ(target.folder, "other");
    // After Apply, the button is disabled again until the next edit.
    EXPECT_FALSE(apply->isEnabled());
}

TEST(FtpDialogSilentServer, TheDialogAnswersWhileTheServerSaysNothingAndClosingItEndsTheCall) {
    EnsureQtApp();
    SilentServer server;
    TempDir local;
    common::CFtpSettings settings;
    settings.host = "127.0.0.1:" + std::to_string(server.port());
    settings.account = "user";
    settings.password = "secret";
    settings.folder = "mail";
    settings.options = transport::kFtpPassive | transport::kFtpAllowPlain;
    transport::CFtpDlg dialog(settings, nullptr, local / "work");
    dialog.show();
    auto* listButton = dialog.findChild<QPushButton*>("ftpList");
    QTest::mouseClick(listButton, Qt::LeftButton);
    // The silent server accepts but never replies, so the call stays pending. The dialog must stay
    // responsive, and closing it must cancel the call.
    ASSERT_TRUE(dialog.ServerBusy());
    EXPECT_FALSE(listButton->isEnabled()) << "the server controls show the call under way";

    // The event loop runs while the server keeps silent.
    std::optional<bool> busyWhenFired;
    // A zero-delay timer can fire only when the event loop runs. Seeing it fire while the dialog
    // is still busy proves that the loop keeps turning during the call.
    QTimer::singleShot(0, &dialog, [&] { busyWhenFired = dialog.ServerBusy(); });
    ASSERT_TRUE(WaitFor([&] { return busyWhenFired.has_value(); }));
    EXPECT_TRUE(*busyWhenFired);

    // Closed while the call waits on its connection.
    ASSERT_TRUE(server.ClientCame());
    dialog.reject();
    EXPECT_FALSE(dialog.ServerBusy());
    EXPECT_TRUE(listButton->isEnabled());
    EXPECT_TRUE(server.FirstStay().has_value()) << "the call's connection was shut";
}

} // namespace

// At its first size and at the smallest it allows, no control of the dialog sits on another: the
// field rows, the two button groups and the list stay apart.
TEST(FtpDialogLayout, NoControlOverlapsAnother) {
    // Checks the dialog first at the size it opens with and then at its minimum size.
    EnsureQtApp();
    common::CFtpSettings settings;
    transport::CFtpDlg dialog(settings, nullptr, fs::temp_directory_path());
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
    for (const QSize size : {dialog.size(), dialog.minimumSize()}) {
        dialog.resize(size);
        // Lets the layout apply the new size before any geometry is read.
        QCoreApplication::processEvents();
        QList<QWidget*> controls;
        // Only visible widgets that can take focus count as controls, which leaves out labels and
        // plain containers.
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (child->isVisible() && child->focusPolicy() != Qt::NoFocus)
                controls.append(child);
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                // A widget always covers its own descendants, so pairs where one contains the
                // other are skipped.
                if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                    continue;
                // Both rectangles are mapped into dialog coordinates, so widgets with different
                // parents can be compared.
                const QRect a(controls[i]->mapTo(&dialog, QPoint()), controls[i]->size());
                const QRect b(controls[j]->mapTo(&dialog, QPoint()), controls[j]->size());
                EXPECT_FALSE(a.intersects(b))
                    << size.width() << "x" << size.height() << " " << controls[i]->objectName().toStdString()
                    << " / " << controls[j]->objectName().toStdString();
            }
    }
}
