// The attachments dialog opened from the window's command on a selected mail and from its
// properties sheet: the mail's attachments parsed into the dialog's own folder (never the shared
// one, which another parse may refill under the same names), saved into the desktop folder, dragged out as
// file addresses, opened by the desktop after a question for a runnable file, and vCards imported.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <memory>

#include "addressbook/AddressBookFolder.h"
#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CMain.h"
#include "parser/MailParser.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/CPropery.h"
#include "reading/widgets/CSaveAttf.h"
#include "reading/widgets/ReadingService.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/DataFolderBuilder.h"
#include "support/PagelessReading.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A multipart mail with a text body and four attachments: a binary, a shell script and two vCards.
// The checks below expect report.pdf to decode to the three bytes 0, 1, 2 and setup.sh to the
// two-line script they compare.
constexpr const char* kAttachmentMail =
    "From: Taro <taro@example.jp>\r\nTo: hanako@example.jp\r\nSubject: cards\r\n"
    "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
    "--b\r\nContent-Type: text/plain\r\n\r\nbody line\r\n"
    "--b\r\nContent-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"report.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "AAEC\r\n"
    "--b\r\nContent-Type: application/x-shellscript\r\n"
    "Content-Disposition: attachment; filename=\"setup.sh\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "IyEvYmluL3NoCmVjaG8gaGkK\r\n"
    "--b\r\nContent-Type: text/vcard\r\n"
    "Content-Disposition: attachment; filename=\"a.vcf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "QkVHSU46VkNBUkQNClZFUlNJT046My4wDQpGTjpBDQpFTUFJTDphQGV4YW1wbGUuanANCkVORDpWQ0FSRA0K\r\n"
    "--b\r\nContent-Type: text/vcard\r\n"
    "Content-Disposition: attachment; filename=\"b.vcf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "QkVHSU46VkNBUkQNClZFUlNJT046My4wDQpGTjpCDQpFTUFJTDpiQGV4YW1wbGUuanANCkVORDpWQ0FSRA0K\r\n"
    "--b--\r\n";

using SheetReading = testsupport::PagelessReading;
using testsupport::VCardCount;

// Builds a data folder with one account and this one mail in it, and starts the window with the
// reading service recording opens. The mail's row is left selected, so the commands the tests send
// act on it.
struct Window {
    testsupport::TempDir dir;
    fs::path data = dir / "data";
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices recording;
    SheetReading reading;
    std::vector<std::string> opened;
    std::unique_ptr<mainwnd::CMain> main;

    Window() {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(data);
        folder.Account(0, "home");
        folder.WriteSettings();
        testsupport::WriteFile(data / "Mail/Recv/home/m_00000000.eml", kAttachmentMail);
        // Opening by the desktop is replaced here: `opened` collects each file the dialog hands
        // over.
        reading.openAttachment = [this](const std::string& file) { opened.push_back(file); };
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = data;
        options.services.reading = &reading;
        options.services.compose = &recording;
        options.services.addressBook = &recording;
        // The controllers get the same reading object, so the attachment dialog they open records
        // into `opened` too.
        options.controllers = app::WindowControllers(&reading);
        main = app::MakeMainWindow(options);
        EXPECT_TRUE(testsupport::StartRun(*main));
        const store::ListPane* inbox =
            main->run().lists.folders().FindFolderByPath((data / "Mail/Recv/home").string());
        EXPECT_NE(inbox, nullptr);
        // The folder is made current before the switch, so the switched-to list control is the one
        // that shows its single row.
        store::SelectCurrentFolder(main->run().lists, main->run().view, inbox->listId);
        main->SwitchToList(store::kViewMailFolder, true, false);
        store::CColorList* list = main->ListControl(inbox->listId);
        EXPECT_EQ(list->model()->rowCount(), 1);
        // ClearAndSelect with Rows leaves exactly the whole first row selected.
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

// HOME and XDG_CONFIG_HOME for one test, as they were afterwards.
class HomeFolder {
public:
    // The old values and whether XDG_CONFIG_HOME was set at all are kept, so the destructor can
    // tell an unset variable from an empty one. HOME moves under root, where the test expects
    // home/Desktop as the dialog's target folder.
    explicit HomeFolder(const fs::path& root)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", QByteArray::fromStdString((root / "home").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "config").string()));
    }
    // HOME is always put back. XDG_CONFIG_HOME is unset again when it was unset before.
    ~HomeFolder() {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_home, m_config;
    bool m_hadConfig;
};

// Clearing first means each call leaves exactly the listed rows selected.
void SelectRows(reading::CSaveAttf& dialog, std::initializer_list<int> rows) {
    dialog.list()->clearSelection();
    for (int row : rows)
        dialog.list()->item(row)->setSelected(true);
}

} // namespace

TEST(SaveAttachmentsWindowTest, TheCommandListsTheMailsOwnPartsAndSavesOpensDragsAndImports) {
    Window window;
    const fs::path desktop = window.dir / "home/Desktop";
    fs::create_directories(desktop);
    // Set after the window is built and before the command, so only the dialog sees the temporary
    // home.
    const HomeFolder home(window.dir.path());

    fs::path ownFolder;
    bool ran = false;
    // Every modal dialog goes through this callback, and its return is taken as the dialog's
    // result. Any dialog other than the attachment dialog is rejected.
    window.prompts.answerDialog = [&](QDialog& dialog) {
        auto* attf = dynamic_cast<reading::CSaveAttf*>(&dialog);
        if (!attf)
            return static_cast<int>(QDialog::Rejected);
        ran = true;
        // Shown so that the isVisible check on the import button depends on the button alone.
        attf->show();
        QStringList names;
        for (int row = 0; row < attf->list()->count(); ++row)
            names << attf->list()->item(row)->text();
        EXPECT_EQ(names, (QStringList{"report.pdf", "setup.sh", "a.vcf", "b.vcf"}));
        EXPECT_EQ(attf->targetFolder()->text().toStdString(), desktop.string());
        EXPECT_TRUE(attf->importButton()->isVisible());

        // Drag data: the chosen files as file addresses.
        SelectRows(*attf, {0, 2});
        // The test takes ownership of the returned drag data and frees it at the end of the block.
        std::unique_ptr<QMimeData> drag(attf->list()->DragData());
        EXPECT_EQ(drag->urls().size(), 2);
        // Returning early here keeps urls()[0] below from reading past a short list.
        if (drag->urls().size() != 2)
            return static_cast<int>(QDialog::Rejected);
        for (const QUrl& url : drag->urls()) {
            EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
            EXPECT_TRUE(fs::exists(url.toLocalFile().toStdString()));
        }
        // The dialog's own folder is the parent of the first dragged file. It must differ from the
        // shared attachment folder of the data folder.
        ownFolder = fs::path(drag->urls()[0].toLocalFile().toStdString()).parent_path();
        EXPECT_NE(ownFolder, parser::GetAttfFolderPath(window.data));
        EXPECT_EQ(testsupport::ReadFile(ownFolder / "report.pdf"), std::string("\0\1\2", 3));

        // Opening: a plain file goes straight to the desktop, a script only after a question.
        attf->findChild<QPushButton*>("open")->click();
        // Rows 0 and 2 are still selected, and the open button leads to exactly one recorded open.
        EXPECT_EQ(window.opened.size(), 1u);
        SelectRows(*attf, {1});
        // The next question is answered no. The script is not handed over, so the count stays at
        // one, and the question must name setup.sh.
        window.prompts.answers = {false};
        attf->findChild<QPushButton*>("open")->click();
        EXPECT_EQ(window.opened.size(), 1u);
        EXPECT_TRUE(window.prompts.LastQuestion().find("setup.sh") != std::string::npos);

        // Saving into the desktop folder, never executable.
        SelectRows(*attf, {0, 1});
        attf->findChild<QPushButton*>("save")->click();
        EXPECT_EQ(testsupport::ReadFile(desktop / "report.pdf"), std::string("\0\1\2", 3));
        EXPECT_EQ(testsupport::ReadFile(desktop / "setup.sh"), "#!/bin/sh\necho hi\n");
        // Only the owner-execute bit is masked out and checked, so a saved script cannot be run as
        // it lands.
        EXPECT_EQ(fs::status(desktop / "setup.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
        // The save accepts the dialog, yet the same dialog stays in use for the import below.
        EXPECT_EQ(attf->result(), QDialog::Accepted);

        // Both cards become entries of the address list.
        SelectRows(*attf, {2, 3});
        attf->findChild<QPushButton*>("importVcards")->click();
        // The message text is compared exactly, with the count 2 for the two selected cards.
        EXPECT_EQ(window.prompts.LastMessage(), "2 件インポートしました");
        attf->hide();
        return static_cast<int>(QDialog::Accepted);
    };
    window.main->OnCommand(reading::kSaveAttachments);
    ASSERT_TRUE(ran);
    EXPECT_EQ(VCardCount(window.data), 2);
    EXPECT_FALSE(ownFolder.empty());
    // Checked after the command returns, once the dialog is gone.
    EXPECT_FALSE(fs::exists(ownFolder)) << "the dialog's folder goes with it";
}

TEST(SaveAttachmentsWindowTest, ThePropertiesSheetsAttachmentButtonOpensTheDialog) {
    Window window;
    std::vector<std::string> shown;
    window.prompts.answerDialog = [&](QDialog& dialog) {
        // Class names are recorded in the order the dialogs run. The attachment dialog runs nested
        // inside the sheet's own callback, so it comes second.
        shown.push_back(dialog.metaObject()->className());
        if (auto* sheet = dynamic_cast<reading::CPropery*>(&dialog)) {
            auto* button = sheet->findChild<QPushButton*>("openAttachments");
            EXPECT_TRUE(button->isEnabled());
            button->click();
        }
        return static_cast<int>(QDialog::Accepted);
    };
    window.main->OnCommand(mainwnd::kCmdItemProperties);
    EXPECT_EQ(shown, (std::vector<std::string>{"reading::CPropery", "reading::CSaveAttf"}));
}
