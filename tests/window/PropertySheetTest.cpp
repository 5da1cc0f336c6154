// The properties sheet opened from the window's command on a selected mail: its pages come from
// the mail, a scrambled mail opens through a private plain copy that goes with the sheet, chosen
// addresses become address-list entries, and the next sheet opens on the page the last one
// closed on.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "addressbook/AddressBookFolder.h"
#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "common/SecretBox.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CMain.h"
#include "reading/widgets/CPropery.h"
#include "reading/widgets/ReadingService.h"
#include "store/CurrentFolder.h"
#include "store/FolderTreeRows.h"
#include "store/FolderTreeSelect.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/DataFolderBuilder.h"
#include "support/PagelessReading.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Two Received lines, newest first, plus From, To and a quoted-name Cc, X-Priority 1, and a
// multipart body with a base64 attachment named report.pdf; each piece feeds one of the fields the
// sheet test checks.
constexpr const char* kMail =
    "Received: from relay.example by mx.example with ESMTP id 2; Mon, 1 Jan 2024\r\n"
    "Received: from client.example by relay.example with ESMTP id 1; Mon, 1 Jan 2024\r\n"
    "From: Taro <taro@example.jp>\r\nTo: hanako@example.jp\r\n"
    "Cc: \"Jiro\" <jiro@example.jp>\r\nSubject: s\r\nX-Priority: 1\r\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
    "--b\r\nContent-Type: text/plain\r\n\r\nbody line\r\n"
    "--b\r\nContent-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"report.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "AAEC\r\n--b--\r\n";

using SheetReading = testsupport::PagelessReading;
using testsupport::VCardCount;

// A window over a data folder with one account (`prepare` adds to the folder before the run starts);
// its folder-tree rows open the folder page.
struct SheetWindow {
    // prepare runs after the account and settings are written but before the window is built, so
    // the files it adds are present when the run starts.
    explicit SheetWindow(const std::function<void(const fs::path& data)>& prepare = {}) {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(data);
        folder.Account(0, "home");
        folder.WriteSettings();
        if (prepare)
            prepare(data);
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = data;
        options.services.reading = &reading;
        options.services.compose = &recording;
        options.services.addressBook = &recording;
        options.controllers = app::WindowControllers(&reading);
        main = app::MakeMainWindow(options);
        // Tests assert started before using the window, since a failed start leaves nothing to
        // drive.
        started = testsupport::StartRun(*main);
    }

    // The sheet of tree row `row`: its pages' names and the folder page's text.
    std::pair<QStringList, QString> Open(int row) {
        // Selecting the row makes it the target of the folder-properties command below.
        main->folderTree()->SelectRow(row);
        QStringList pages;
        QString text;
        // The modal sheet is answered here in place of the user: its tab names and folder text are
        // read and Accepted is returned.
        prompts.answerDialog = [&](QDialog& dialog) {
            auto& sheet = dynamic_cast<reading::CPropery&>(dialog);
            for (int i = 0; i < sheet.pages()->count(); ++i)
                pages << sheet.pages()->tabText(i);
            text = sheet.findChild<QPlainTextEdit*>("folder")->toPlainText();
            return static_cast<int>(QDialog::Accepted);
        };
        main->OnCommand(mainwnd::kCmdFolderProperties);
        return {pages, text};
    }

    // dir must stay declared before data, since data is initialised from it and members initialise
    // in declaration order.
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices recording;
    SheetReading reading;
    std::unique_ptr<mainwnd::CMain> main;
    bool started = false;
};

TEST(PropertySheetTest, OpensFromTheSelectedMailWithItsPages) {
    SheetWindow window([](const fs::path& data) {
        // The mail is kept scrambled: its third flag digit is set.
        const common::SecretBox box(data);
        // The box is built over the same data folder the window runs on.
        testsupport::WriteFile(data / "Mail/Recv/home/m_00100000.eml", box.ScrambleText(kMail));
    });
    ASSERT_TRUE(window.started);
    const fs::path& data = window.data;
    testsupport::RecordingPrompts& prompts = window.prompts;
    mainwnd::CMain* main = window.main.get();
    std::vector<QUrl> opened;
    std::string openedText;
    unsigned openedMode = 0;
    // Contents and permission bits are captured inside the callback, while the copy still exists;
    // it is removed when the sheet goes.
    window.reading.openLink = [&](const QUrl& url) {
        opened.push_back(url);
        openedText = testsupport::ReadFile(url.toLocalFile().toStdString());
        // Only the permission bits are kept, for the 0600 check.
        struct stat st {};
        if (::stat(url.toLocalFile().toLocal8Bit().constData(), &st) == 0)
            openedMode = st.st_mode & 0777;
    };
    const store::ListPane* inbox =
        main->run().lists.folders().FindFolderByPath((data / "Mail/Recv/home").string());
    ASSERT_NE(inbox, nullptr);
    const int listId = inbox->listId;
    // Making the inbox current and switching to its list puts the mail in a list control that can
    // be selected.
    store::SelectCurrentFolder(main->run().lists, main->run().view, listId);
    main->SwitchToList(store::kViewMailFolder, true, false);
    store::CColorList* list = main->ListControl(listId);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // Selecting the only row makes it the target of the item-properties command.
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    std::vector<int> openedOnPage;
    fs::path plainCopy;
    // The handler runs for each modal dialog; any non-sheet is rejected. The first sheet gets the
    // full checks, and later ones only record the page they opened on.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto* sheet = dynamic_cast<reading::CPropery*>(&dialog);
        if (!sheet)
            return static_cast<int>(QDialog::Rejected);
        openedOnPage.push_back(sheet->pages()->currentIndex());
        if (openedOnPage.size() > 1)
            return static_cast<int>(QDialog::Accepted);
        // Shown so the later visibility check after Enter means something.
        sheet->show();
        EXPECT_EQ(sheet->pages()->count(), 5);
        EXPECT_EQ(sheet->findChild<QLineEdit*>("ﾒｰﾙｻｰﾊﾞｰ")->text(), "home から受信しました");
        EXPECT_EQ(sheet->findChild<QLineEdit*>("重要度")->text(), "高い");
        EXPECT_EQ(sheet->findChild<QLineEdit*>("添付ﾌｧｲﾙ")->text(), "report.pdf");
        // The route runs oldest hop first: client.example from the bottom Received line, ending at
        // mx.example from the top one, the reverse of header order.
        EXPECT_EQ(sheet->findChild<QPlainTextEdit*>("route")->toPlainText(),
                  "送信者　↓\n\nclient.example\nrelay.example\nmx.example\n");
        const QString header = sheet->findChild<QPlainTextEdit*>("header")->toPlainText();
        EXPECT_TRUE(header.startsWith("Received: from relay.example")) << header.toStdString();
        EXPECT_FALSE(header.contains("body line")) << "only the header block";
        EXPECT_TRUE(
            sheet->findChild<QPlainTextEdit*>("other")->toPlainText().contains("暗号化されて保存しています"));

        // The scrambled mail opens as a private plain copy.
        sheet->findChild<QPushButton*>("openMailFile")->click();
        // The copy holds the unscrambled mail text and is readable by its owner alone.
        EXPECT_EQ(openedText, kMail);
        EXPECT_EQ(openedMode, 0600u);
        if (!opened.empty())
            plainCopy = opened.back().toLocalFile().toStdString();

        // The sender and the Cc address chosen, then added.
        QTreeWidget* addresses = sheet->addressList();
        // The three rows are the From, To and Cc addresses; column 2 names the header each came
        // from.
        EXPECT_EQ(addresses->topLevelItemCount(), 3);
        for (int i = 0; i < addresses->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = addresses->topLevelItem(i);
            item->setSelected(item->text(2) == "From" || item->text(2) == "Cc");
        }
        // Only the From and Cc rows are selected, which is why two address-list entries are
        // expected after the sheet closes.
        sheet->findChild<QPushButton*>("addToAddressList")->click();
        EXPECT_TRUE(sheet->wroteAddresses());
        QTest::keyClick(addresses, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible()) << "Enter in the address list does not close the sheet";
        // Page 3 is left current when the sheet closes, so the next sheet must open there.
        sheet->pages()->setCurrentIndex(3);
        sheet->hide();
        return static_cast<int>(QDialog::Accepted);
    };
    main->OnCommand(mainwnd::kCmdItemProperties);
    // Exactly one sheet opened, and it opened on the first page.
    ASSERT_EQ(openedOnPage, std::vector<int>{0});
    ASSERT_FALSE(plainCopy.empty());
    EXPECT_FALSE(fs::exists(plainCopy)) << "the plain copy goes with the sheet";
    EXPECT_EQ(VCardCount(data), 2);

    // The second sheet is answered by the early return above, which only records its starting
    // page.
    main->OnCommand(mainwnd::kCmdItemProperties);
    EXPECT_EQ(openedOnPage, (std::vector<int>{0, 3})) << "the next sheet opens on the page last shown";
}

TEST(PropertySheetTest, AFolderRowShowsItsFolderPageAlone) {
    SheetWindow window;
    ASSERT_TRUE(window.started);
    // A negative row would mean the trash folder has no row in the tree.
    const int trash = store::FindTreeRow(window.main->folderTree()->tree(), store::kTrashListId);
    ASSERT_GE(trash, 0);
    const auto [pages, text] = window.Open(trash);
    EXPECT_EQ(pages, QStringList{"フォルダ情報"});
    EXPECT_TRUE(text.startsWith("ごみ箱フォルダ\n\n\n\n存在場所\n")) << text.toStdString();
    // The expected count is 50 minus the folders that exist, matching how the folder page reports
    // how many more can be made.
    const int left = 50 - window.main->run().lists.folders().CountFolders();
    EXPECT_TRUE(text.endsWith(QString("あと %1 個のフォルダを作成できます。").arg(left)))
        << text.toStdString();
}

// A web tab's row tells its entry's URL and name and whether an ID and a password are stored,
// never the password itself; the entries that are no tabs are skipped in the numbering.
TEST(PropertySheetTest, AWebTabRowShowsItsEntry) {
    // The columns are URL, ID, password, a flag and a name. plain.example's flag of 0 marks it as
    // the entry skipped in tab numbering, so tab 1 is mail.example and tab 2 is news.example.
    SheetWindow window([](const fs::path& data) {
        std::ofstream(data / "whist.txt", std::ios::binary)
            << "http://plain.example/\t\t\t0\tplain\t\r\n"
            << "http://mail.example/\tme@example.jp\tsecret\t1\tMail\t\r\n"
            << "http://news.example/\t\t\t1\tNews\t\r\n";
    });
    ASSERT_TRUE(window.started);
    store::CTreeListCtrl& tree = *window.main->folderTree();
    // The web-mail row is expanded so its tab rows exist in the tree for the lookup below.
    tree.ExpandRow(store::FindTreeRow(tree.tree(), store::kTreeWebMailId), false);
    const struct {
        int tab;
        const char* text;
    } cases[] = {
        {1,
         "Webタブページ\n\nURL: http://mail.example/\nName: Mail\n\nID: me@example.jp\nPassword: ********"},
        {2, "Webタブページ\n\nURL: http://news.example/\nName: News"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const int row = store::FindWebMailTabRow(tree.tree(), c.tab);
        ASSERT_GE(row, 0);
        const QString text = window.Open(row).second;
        // Each entry's text must be followed by a blank line, so a longer text that merely begins
        // the same way is not accepted.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text) + "\n\n")) << text.toStdString();
        // The stored password is shown masked, never as its text.
        EXPECT_FALSE(text.contains("secret"));
    }
}

} // namespace
