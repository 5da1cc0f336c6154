// The window's mail backup: "back up all" through its dialog (the switches it saves, the copies,
// the backed-up marks), its refusal without a backup folder, the button bar's one-list backup
// with deletion, and a backup month opened in the folder tree after a backup dropped its list file.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "app/WindowControllers.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MenuBarTable.h"
#include "settings/SettingsCommandIds.h"
#include "settings/widgets/BackupController.h"
#include "settings/widgets/CBackupDlg.h"
#include "settings/widgets/CBackupOpt.h"
#include "store/CurrentFolder.h"
#include "store/FolderSettings.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/AccessibilityCheck.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

// Builds a short message dated the given day of June 2024; both mails in the tests therefore land
// in the june() folder of the backup.
std::string Mail(const std::string& subject, int day) {
    return "From: a@example.org\r\nSubject: " + subject + "\r\nDate: Mon, " + std::to_string(day) +
           " Jun 2024 10:00:00 +0900\r\n\r\nbody\r\n";
}

// Every test calls Start() first; an ASSERT that fails inside Start() returns only from Start(),
// and the test then goes on.
class BackupWindowTest : public ::testing::Test {
protected:
    void Start() {
        testsupport::EnsureQtApp();
        folder.settings.runCount = 1;
        folder.Account(0, "home");
        folder.settings.backupFolder = backup().string();
        // The shown mail is never marked read (renamed) while a backup runs, however long a busy
        // machine makes the backup take.
        folder.settings.readDelaySeconds = -1;
        folder.WriteSettings();
        // The names end in _00000000; after a backup the name changes, so the tests read the
        // backed-up mark from the file names.
        WriteFile(home() / "a1_00000000.eml", Mail("一", 3));
        WriteFile(home() / "a2_00000000.eml", Mail("二", 4));
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        // pane points into the window's lists, so it can be used only while main is alive.
        pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
        ASSERT_TRUE(pane);
    }
    void TearDown() override { main.reset(); }

    fs::path home() const { return dir / "data/Mail/Recv/home"; }
    fs::path backup() const { return dir / "Backup"; }
    fs::path june() const { return backup() / "2024年/06月"; }
    // Waits because the closing message can arrive after the command has returned; only the start
    // of the last message is compared.
    bool Told(const std::string& prefix) {
        return WaitFor(
            [&] { return !prompts.messages.empty() && prompts.LastMessage().starts_with(prefix); });
    }

    testsupport::TempDir dir;
    // folder is built from dir, so dir has to be declared above it, because members are
    // initialised in the order they are declared.
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* pane = nullptr;
};

} // namespace

TEST_F(BackupWindowTest, BackUpAllSavesTheSwitchesCopiesAndMarks) {
    Start();
    // Starts as true, so the later EXPECT_FALSE shows that the box really was read and found
    // unchecked.
    bool deleteShown = true;
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& backupDialog = dynamic_cast<settings::CBackupDlg&>(dialog);
        deleteShown = backupDialog.findChild<QCheckBox*>("deleteAfterBackup")->isChecked();
        // allOff clears every row and only the first row is checked again, so the count below
        // covers just the two mails written in Start().
        backupDialog.findChild<QPushButton*>("allOff")->click();
        QTreeWidget* list = backupDialog.findChild<QTreeWidget*>("folderList");
        list->topLevelItem(0)->setCheckState(0, Qt::Checked); // the account's folder
        backupDialog.findChild<QPushButton*>("okButton")->click();
        return backupDialog.result();
    };
    main->OnCommand(mainwnd::kCmdBackupAll);
    ASSERT_TRUE(Told("バックアップが終了しました。\n\n2 件バックアップしました。")) << prompts.LastMessage();
    EXPECT_FALSE(deleteShown);
    // Only the backup dialog may have opened during the whole command.
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"settings::CBackupDlg"});

    store::FolderSettings saved;
    ASSERT_TRUE(store::LoadFolderSettings(home(), saved, main->run().secrets));
    // The chosen folder's switch is saved in its folder settings on disk, while the trash, which
    // was not chosen, stays off in memory.
    EXPECT_TRUE(saved.inBulkBackup);
    EXPECT_TRUE(main->run().lists.FindList(store::kTrashListId)->settings.inBulkBackup == false);
    EXPECT_EQ(ReadFile(june() / "a1_00000000.eml"), Mail("一", 3));
    // The backed-up mail keeps its copy in the backup folder, and its file in the home folder now
    // has a new suffix in place of the old name.
    EXPECT_TRUE(fs::exists(home() / "a1_00001000.eml"));
    EXPECT_FALSE(fs::exists(home() / "a1_00000000.eml"));

    // The month shown from the folder tree: its list file, which the backup dropped, comes back.
    EXPECT_FALSE(fs::exists(june() / "list.txt"));
    store::CTreeListCtrl* tree = main->folderTree();
    const int backupRoot = store::FindTreeRow(tree->tree(), store::kTreeBackupId);
    ASSERT_GE(backupRoot, 0);
    // Expanding the backup root makes its year row appear; the month is then taken as the row just
    // below the year, at year + 1.
    tree->ExpandRow(backupRoot, true);
    const int year = store::FindTreeRow(tree->tree(), store::kBackupListId);
    ASSERT_GE(year, 0);
    tree->SelectRow(year + 1);
    // Emitting openRow runs the window's handling of an opened row without any mouse input.
    emit tree->openRow(year + 1);
    // Opening the month reads both mails into the backup list and writes its list.txt again.
    EXPECT_EQ(main->run().lists.FindList(store::kBackupListId)->rows.Count(), 2);
    EXPECT_TRUE(fs::exists(june() / "list.txt"));
}

TEST_F(BackupWindowTest, WithoutABackupFolderTheSettingsOpenOnTheBackupPage) {
    Start();
    // Without the backup directory the command must refuse before its dialog would open.
    fs::remove_all(backup());
    main->OnCommand(mainwnd::kCmdBackupAll);
    EXPECT_EQ(prompts.LastMessage(), settings::kBackupFolderWrongText);
    // The command leaves the settings start page at 12, and no backup directory is created again.
    EXPECT_EQ(main->run().view.setupStartPage, 12);
    EXPECT_TRUE(std::find(prompts.dialogs.begin(), prompts.dialogs.end(), "settings::CBackupDlg") ==
                prompts.dialogs.end());
    EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(BackupWindowTest, TheBarButtonBacksUpTheShownListAndRemovesTheRowsItCopied) {
    Start();
    main->widget().resize(1300, 700); // wide enough for the bar's last button
    main->widget().show();
    // Lets the layout run so that the button has its real width before it is checked.
    QCoreApplication::processEvents();
    // The account's receive folder is made current and shown, because the bar button backs up the
    // list on show.
    store::SelectCurrentFolder(main->run().lists, main->run().view, pane->listId);
    main->SwitchToList(store::kViewMailFolder, true, false);
    auto* button = qobject_cast<QAbstractButton*>(main->Control(settings::kBtnBackupList));
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->width(), 0);
    ASSERT_TRUE(button->isEnabled());
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& option = dynamic_cast<settings::CBackupOpt&>(dialog);
        // The remove box starts unchecked, as the last test shows, so it is checked here to have
        // the copied rows removed.
        option.findChild<QCheckBox*>("removeAfterBackup")->setChecked(true);
        option.findChild<QPushButton*>("okButton")->click();
        return option.result();
    };
    button->click();
    ASSERT_TRUE(Told("バックアップが終了しました。")) << prompts.LastMessage();
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"settings::CBackupOpt"});
    EXPECT_EQ(pane->rows.Count(), 0) << prompts.LastMessage();
    EXPECT_FALSE(fs::exists(home() / "a2_00000000.eml"));
    EXPECT_EQ(ReadFile(june() / "a2_00000000.eml"), Mail("二", 4));
    // An empty list has nothing to back up: the button greys.
    EXPECT_FALSE(button->isEnabled());
    // The send items are no mail folder.
    main->SwitchToList(store::kViewDrafts, true, false);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(BackupWindowTest, BothDialogsNameEveryControlAndStartFromTheChosenFolder) {
    Start();
    // Built with the pane's folder path as the chosen folder; unlike the dialog opened by the
    // command, this one starts with deleteAfterBackup checked.
    settings::CBackupDlg dialog(main->run().lists, main->run().secrets, pane->folderPath, true);
    dialog.show();
    // The check runs a second time only to print its findings when the first run found any.
    EXPECT_TRUE(testsupport::AccessibilityFindings(&dialog).isEmpty())
        << testsupport::AccessibilityFindings(&dialog).join("\n").toStdString();
    QTreeWidget* list = dialog.findChild<QTreeWidget*>("folderList");
    ASSERT_NE(list->currentItem(), nullptr);
    // Each row keeps its list id under Qt::UserRole, which is how the current row is matched to
    // the pane.
    EXPECT_EQ(list->currentItem()->data(0, Qt::UserRole).toInt(), pane->listId);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("deleteAfterBackup")->isChecked());
    dialog.reject();

    // Takes the backup folder path as text.
    settings::CBackupOpt option(backup().string());
    option.show();
    EXPECT_TRUE(testsupport::AccessibilityFindings(&option).isEmpty())
        << testsupport::AccessibilityFindings(&option).join("\n").toStdString();
    EXPECT_FALSE(option.findChild<QCheckBox*>("removeAfterBackup")->isChecked());
    option.reject();
}
