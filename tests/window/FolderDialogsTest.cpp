// The folder dialogs on a whole window: creating and renaming a folder, customising one, copying
// mails into a folder (the targets offered) and the switches of all folders; and the dialogs'
// own controls: the name checks and the colour edits.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/BroadcastPageIds.h"
#include "addressbook/widgets/AddressBookService.h"
#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "store/CurrentFolder.h"
#include "store/FolderFileSizes.h"
#include "store/FolderSettings.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CCustmize.h"
#include "store/widgets/CFolder.h"
#include "store/widgets/CMakeFol.h"
#include "store/widgets/CMultiFol.h"
#include "store/widgets/FolderDialogsController.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Builds a minimal mail with CRLF line ends; an empty subject yields a bare "Subject: " header,
// which the copy test expects to be listed under the no-subject placeholder.
std::string Mail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject +
           "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\n\r\nbody\r\n";
}

// Reads only the top-level rows, in the order the widget shows them.
std::vector<std::string> Texts(const QTreeWidget& list, int column = 0) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts.push_back(list.topLevelItem(row)->text(column).toStdString());
    return texts;
}

// Every row of a tree, depth first, a child indented by two spaces a level.
std::vector<std::string> Outline(const QTreeWidget& list) {
    std::vector<std::string> lines;
    // Held in a std::function so that the lambda can call itself for each child.
    std::function<void(QTreeWidgetItem*, const std::string&)> add = [&](QTreeWidgetItem* item,
                                                                        const std::string& indent) {
        lines.push_back(indent + item->text(0).toStdString());
        for (int child = 0; child < item->childCount(); ++child)
            add(item->child(child), indent + "  ");
    };
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        add(list.topLevelItem(row), "");
    return lines;
}

// Fixture whose window is started by Start() rather than SetUp, so a test can write files or set
// withBroadcastPage before the run begins.
class FolderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }
    void TearDown() override { main.reset(); }

    fs::path recv() const { return dir / "data/Mail/Recv"; }

    // Accounts "home" (with a sub-folder) and "work", user folders "Archive" and "Projects".
    void Start() {
        folder.settings.runCount = 1; // no preset account
        // Only home receives; the manage-folders test later checks that this flag is cleared.
        folder.Account(0, "home").options = common::kAccountReceives;
        folder.Account(1, "work");
        folder.WriteSettings();
        // Two mails in home, the second with an empty subject.
        WriteFile(recv() / "home/m100_00000000.eml", Mail("first"));
        WriteFile(recv() / "home/m200_00000000.eml", Mail(""));
        fs::create_directories(recv() / "home/sub");
        fs::create_directories(recv() / "work");
        fs::create_directories(recv() / "Archive");
        fs::create_directories(recv() / "Projects");
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        // The address book service is wired in only when a test asked for the broadcast page
        // before calling Start.
        if (withBroadcastPage)
            options.services.addressBook = &addressBook;
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
    }

    store::FolderDialogsController& dialogs() { return main->areas().folderDialogs; }

    // Returns the first in-use entry whose display name matches exactly; the fixtures keep those
    // names unique.
    store::ListPane* folderNamed(const std::string& name) {
        for (int i = 0; i < store::kFolderCount; ++i) {
            store::ListPane& entry = main->run().lists.folders().Entry(i);
            if (entry.inUse && entry.displayName == name)
                return &entry;
        }
        return nullptr;
    }

    // Makes the folder current in the run state, switches the view to the mail folder list and
    // then selects every row, so a copy command acts on all of that folder's mails.
    void showAndSelectAll(int listId) {
        store::SelectCurrentFolder(main->run().lists, main->run().view, listId);
        main->SwitchToList(store::kViewMailFolder, true, false);
        main->ListControl(listId)->selectAll();
    }

    // Answers the next dialog of type D with `act`, which answers its result.
    template <typename D> void answerWith(std::function<int(D&)> act) {
        prompts.answerDialog = [act](QDialog& dialog) {
            D* typed = qobject_cast<D*>(&dialog);
            // Any dialog of another type is rejected; each call replaces the previous answer.
            return typed ? act(*typed) : static_cast<int>(QDialog::Rejected);
        };
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    bool withBroadcastPage = false;
    addressbook::AddressBookService addressBook;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(FolderDialogsTest, CopyToFolderOffersTheRightTargetsAndCopies) {
    Start();
    const int home = folderNamed("home")->listId;
    ASSERT_NE(folderNamed("sub"), nullptr);
    // Archive stays in the folder table, but its directory is gone when the dialog is built.
    fs::remove_all(recv() / "Archive"); // listed in the table, but its directory is gone
    showAndSelectAll(home);

    std::vector<std::string> targets;
    std::vector<std::string> sources;
    answerWith<store::CFolder>([&](store::CFolder& dialog) {
        targets = Outline(*dialog.targetList());
        sources = Texts(*dialog.sourceList());
        // Accepting with no target chosen is refused with a message and the dialog stays open;
        // that message is the first one checked further down.
        dialog.accept(); // nothing chosen yet
        dialog.targetList()->setCurrentItem(
            dialog.targetList()->findItems("Projects", Qt::MatchExactly | Qt::MatchRecursive).value(0));
        dialog.copyButton()->setChecked(true);
        dialog.accept();
        return dialog.result();
    });
    main->OnCommand(store::kCmdCopyToFolder); // the context menu's row

    // From home, the source itself and the missing Archive are left out, and sub is offered
    // without its hidden parent.
    EXPECT_EQ(targets, (std::vector<std::string>{"sub", "work", "Projects"}))
        << "every folder but the source and a missing directory";

    // From another folder the source's sub-folders show below it, as in the folder tree.
    showAndSelectAll(folderNamed("work")->listId);
    // This second round only records the outline and rejects, so nothing is copied from work.
    answerWith<store::CFolder>([&](store::CFolder& dialog) {
        targets = Outline(*dialog.targetList());
        return static_cast<int>(QDialog::Rejected);
    });
    dialogs().OnCopyToFolder();
    // Seen from work, sub is nested under home with a two-space indent.
    EXPECT_EQ(targets, (std::vector<std::string>{"home", "  sub", "Projects"}));
    // Sorted because only the set of source subjects is under test, not their order.
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (std::vector<std::string>{"first", "件名なし"}));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.front().text, "移動先を指定してください");

    // At least two entries in Projects, which allows for files besides the two copied mails.
    EXPECT_EQ(std::distance(fs::directory_iterator(recv() / "Projects"), fs::directory_iterator()) >= 2,
              true);
    EXPECT_TRUE(fs::exists(recv() / "home/m100_00000000.eml")) << "copied, not moved";
    // The Projects pane lists the two copied mails.
    EXPECT_EQ(folderNamed("Projects")->rows.Count(), 2);
}

TEST_F(FolderDialogsTest, CreateAndRenameGoThroughTheNameDialog) {
    Start();
    // The first name holds a slash and is refused with the invalid-character message while the
    // dialog stays open; the second name is then accepted.
    answerWith<store::CMakeFol>([](store::CMakeFol& dialog) {
        dialog.nameEdit()->setText("a/b");
        dialog.accept();
        dialog.nameEdit()->setText("Neu");
        dialog.accept();
        return dialog.result();
    });
    // The parent is the receive root, so "Neu" becomes a top-level folder.
    ASSERT_TRUE(dialogs().CreateMailFolder(recv().string()));
    EXPECT_TRUE(prompts.LastMessage().starts_with("フォルダ名として使用できない文字が含まれています"));
    EXPECT_TRUE(fs::is_directory(recv() / "Neu"));
    ASSERT_NE(folderNamed("Neu"), nullptr);
    const int listId = folderNamed("Neu")->listId;
    EXPECT_EQ(main->GetCurrentListId(), listId) << "the new folder is shown";

    answerWith<store::CMakeFol>([](store::CMakeFol& dialog) {
        // The rename dialog opens pre-filled with the folder's current name.
        EXPECT_EQ(dialog.nameEdit()->text(), "Neu");
        dialog.nameEdit()->setText("NEU");
        dialog.accept();
        return dialog.result();
    });
    ASSERT_TRUE(dialogs().OnRenameFolder(listId));
    EXPECT_TRUE(fs::is_directory(recv() / "NEU"));
    EXPECT_FALSE(fs::exists(recv() / "Neu"));
    ASSERT_NE(folderNamed("NEU"), nullptr) << "a change of case alone is a rename";
    EXPECT_EQ(folderNamed("NEU")->listId, listId);

    answerWith<store::CMakeFol>([](store::CMakeFol& dialog) {
        // Accepting the unchanged name makes OnRenameFolder return false.
        dialog.accept(); // the same name
        return dialog.result();
    });
    EXPECT_FALSE(dialogs().OnRenameFolder(listId));
}

TEST_F(FolderDialogsTest, ARenamedFolderTakesItsSubFoldersAlong) {
    // Written before Start so that the run lists Projects/Old with one mail and the trash with one
    // deleted mail under its Projects/Old mirror.
    WriteFile(recv() / "Projects/Old/m300_00000000.eml", Mail("old"));
    WriteFile(dir / "data/Mail/Dust/Projects/Old/t400_00000000.eml", Mail("deleted"));
    Start();
    const store::ListPane* trash = main->FindList(store::kTrashListId);
    ASSERT_EQ(trash->rows.Count(), 1);
    store::ListPane* old = folderNamed("Old");
    ASSERT_NE(old, nullptr);
    const int oldId = old->listId;
    // Showing Old loads its pane, so the rename below has rows whose file paths must follow.
    showAndSelectAll(oldId);
    ASSERT_EQ(old->rows.Count(), 1);

    answerWith<store::CMakeFol>([](store::CMakeFol& dialog) {
        dialog.nameEdit()->setText("Current");
        dialog.accept();
        return dialog.result();
    });
    // Renaming the parent Projects to Current must keep Old's list id, rewrite its folder path and
    // its rows' file paths, and move the trash mirror and its rows along with it.
    ASSERT_TRUE(dialogs().OnRenameFolder(folderNamed("Projects")->listId));
    store::ListPane* moved = folderNamed("Old");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->listId, oldId);
    EXPECT_EQ(moved->folderPath, (recv() / "Current/Old").string());
    EXPECT_EQ(moved->rows.Count(), 1);
    EXPECT_EQ(main->GetRowFilePath(oldId, 0), (recv() / "Current/Old/m300_00000000.eml").string());
    EXPECT_TRUE(fs::is_directory(dir / "data/Mail/Dust/Current")) << "the trash mirror follows";
    EXPECT_EQ(main->GetRowFilePath(store::kTrashListId, 0),
              (dir / "data/Mail/Dust/Current/Old/t400_00000000.eml").string());

    // An account's own receive folder is named after the account, not here.
    prompts.dialogs.clear();
    EXPECT_FALSE(dialogs().OnRenameFolder(folderNamed("home")->listId));
    EXPECT_TRUE(prompts.dialogs.empty());
}

TEST_F(FolderDialogsTest, ARenamedSubFolderLeavesNoMirrorBehind) {
    Start();
    const fs::path dust = dir / "data/Mail/Dust";
    answerWith<store::CMakeFol>([](store::CMakeFol& dialog) {
        dialog.nameEdit()->setText("プロジェクト");
        dialog.accept();
        return dialog.result();
    });
    ASSERT_TRUE(dialogs().CreateMailFolder((recv() / "home").string()));
    ASSERT_NE(folderNamed("プロジェクト"), nullptr);
    // The deleted mail is written into the mirror only after the folder exists under home.
    WriteFile(dust / "home/プロジェクト/t500_00000000.eml", Mail("deleted"));

    answerWith<store::CMakeFol>([](store::CMakeFol& dialog) {
        dialog.nameEdit()->setText("Renamed");
        dialog.accept();
        return dialog.result();
    });
    ASSERT_TRUE(dialogs().OnRenameFolder(folderNamed("プロジェクト")->listId));
    EXPECT_TRUE(fs::exists(dust / "home/Renamed/t500_00000000.eml")) << "its deleted mail follows";
    // No copy under the old name may remain in either the Dust or the Spam tree, whether at top
    // level or under home.
    for (const fs::path& left :
         {dust / "プロジェクト", dust / "home/プロジェクト", dir / "data/Mail/Spam/プロジェクト",
          dir / "data/Mail/Spam/home/プロジェクト"})
        EXPECT_FALSE(fs::exists(left)) << left;
}

TEST_F(FolderDialogsTest, CustomizeRenamesAndStoresTheColours) {
    Start();
    const int listId = folderNamed("Projects")->listId;
    answerWith<store::CCustmize>([](store::CCustmize& dialog) {
        // A user folder's name can be edited and its reply server can be chosen.
        EXPECT_FALSE(dialog.nameEdit()->isReadOnly());
        EXPECT_TRUE(dialog.replyServerBox()->isEnabled());
        // Hex 102030 becomes {16, 32, 48}: 0x10, 0x20 and 0x30.
        dialog.colorEdit(store::kBackHexEdit)->setText("102030");
        dialog.textSwatch(2)->click();
        dialog.gridBox()->setChecked(true);
        // Index 1 is "work", the value checked in the saved settings.
        dialog.replyServerBox()->setCurrentIndex(1);
        dialog.nameEdit()->setText("Work Items");
        dialog.accept();
        return dialog.result();
    });
    // The name change inside the customise dialog renames the directory while the list id stays
    // the same; the settings are then read back from the new path.
    ASSERT_TRUE(dialogs().CustomizeFolder(listId));
    store::ListPane* renamed = folderNamed("Work Items");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->listId, listId);
    EXPECT_EQ(renamed->folderPath, (recv() / "Work Items").string());
    store::FolderSettings saved;
    ASSERT_TRUE(store::LoadFolderSettings(recv() / "Work Items", saved, main->run().secrets));
    EXPECT_EQ(saved.backColor, (store::FolderColor{16, 32, 48}));
    EXPECT_EQ(saved.textColor, (store::FolderColor{128, 0, 0}));
    EXPECT_TRUE(saved.gridLines);
    EXPECT_EQ(saved.replyServer, "work");

    // A top-level receive folder keeps its name and reply server.
    answerWith<store::CCustmize>([](store::CCustmize& dialog) {
        // A top-level receive folder keeps its name read-only, shows its own account as the reply
        // server and keeps its directory.
        EXPECT_TRUE(dialog.nameEdit()->isReadOnly());
        EXPECT_FALSE(dialog.replyServerBox()->isEnabled());
        EXPECT_EQ(dialog.replyServerBox()->currentText(), "home");
        dialog.accept();
        return dialog.result();
    });
    EXPECT_TRUE(dialogs().CustomizeFolder(folderNamed("home")->listId));
    EXPECT_TRUE(fs::is_directory(recv() / "home"));
}

TEST_F(FolderDialogsTest, ManageFoldersWithThePendingListHiddenKeepsForwarding) {
    store::FolderSettings forwarding;
    // Both folders are written with this option bit set before the run starts; the test later
    // checks that the bit survives the dialog.
    forwarding.forwarding.options = 0x1;
    forwarding.forwarding.forwardTo = "far@example.org";
    folder.WriteFolderSettings(recv() / "Projects", forwarding);
    folder.WriteFolderSettings(recv() / "Archive", forwarding);
    Start();
    // The pending list's tree item is off: forwarding shows as "無効" everywhere.
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
        common::CDisplayItem& item = main->run().settings.displayItems.Entry(common::kFolderTreeTable, n);
        if (item.alignment == store::kPendingListId)
            item.show = 0;
    }

    std::vector<std::string> forwardCells;
    std::vector<std::string> names;
    answerWith<store::CMultiFol>([&](store::CMultiFol& dialog) {
        names = Texts(*dialog.table(), store::kSwitchNameColumn);
        forwardCells = Texts(*dialog.table(), store::kForwardColumn);
        const int projects =
            static_cast<int>(std::find(names.begin(), names.end(), "Projects") - names.begin());
        // Shown first so that visualRect gives an on-screen rectangle the mouse click can hit.
        dialog.show();
        QTreeWidget* table = dialog.table();
        const QRect cell = table->visualRect(table->model()->index(projects, store::kBackupColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        dialog.OnClickList(projects, store::kSortingColumn); // "無効" cannot be switched on here
        dialog.OnClickList(0, store::kSwitchImageColumn);    // home's account stops receiving
        dialog.accept();
        return dialog.result();
    });
    main->OnCommand(store::kCmdManageFolders);

    // The dialog indents sub with a single space under home.
    EXPECT_EQ(names, (std::vector<std::string>{"home", " sub", "work", "Archive", "Projects"}));
    // All five forwarding cells show the disabled text, including the two folders whose settings
    // have forwarding on.
    EXPECT_EQ(forwardCells, std::vector<std::string>(5, "無効"));
    EXPECT_EQ(prompts.LastMessage(), "この項目はこのダイアログでは有効にできません");
    for (const char* name : {"Projects", "Archive"}) {
        store::FolderSettings saved;
        ASSERT_TRUE(store::LoadFolderSettings(recv() / name, saved, main->run().secrets));
        // The dialog does not write forwarding off, even though it showed it as disabled.
        EXPECT_EQ(saved.forwarding.options & 0x1, 0x1u) << name << ": forwarding stays on";
        // Only Projects, whose backup cell was clicked, becomes a bulk backup target.
        EXPECT_EQ(saved.inBulkBackup, std::string(name) == "Projects") << name;
    }
    // Clicking home's switch image cleared kAccountReceives on account 0.
    EXPECT_EQ(main->run().settings.accounts[0].options & common::kAccountReceives, 0u);
}

TEST_F(FolderDialogsTest, ManageFoldersRefillsTheBroadcastRosterChoice) {
    withBroadcastPage = true;
    Start();
    main->SwitchToList(store::kViewBroadcast, true, true);
    auto* combo = qobject_cast<QComboBox*>(main->Control(addressbook::kBcRosterCombo));
    ASSERT_NE(combo, nullptr);
    // Projects is not in the roster choice yet; once its broadcast column is switched on, the
    // combo is refilled without the view being shown again.
    EXPECT_EQ(combo->findText("Projects"), -1);
    answerWith<store::CMultiFol>([&](store::CMultiFol& dialog) {
        const std::vector<std::string> names = Texts(*dialog.table(), store::kSwitchNameColumn);
        const auto projects = std::find(names.begin(), names.end(), "Projects") - names.begin();
        dialog.OnClickList(static_cast<int>(projects), store::kBroadcastColumn);
        dialog.accept();
        return dialog.result();
    });
    main->OnCommand(store::kCmdManageFolders);
    EXPECT_NE(combo->findText("Projects"), -1);
}

TEST_F(FolderDialogsTest, TheCopyDialogsChecks) {
    const std::vector<store::CopySourceRow> sources = {{"件名", "/m/Recv/Work/a_00000000.eml"},
                                                       {"", "/m/Recv/Work/b_00000000.eml"}};
    // A copy dialog built directly, with source folder "Work" and an empty target list.
    store::CFolder alone(prompts, sources, {}, "Work", 0);
    // With no target, OK is disabled, both source rows start selected and the count label reports
    // 2.
    EXPECT_FALSE(alone.okButton()->isEnabled()) << "no folder to go to";
    EXPECT_EQ(alone.sourceList()->selectedItems().size(), 2);
    EXPECT_EQ(alone.findChild<QLabel*>("countLabel")->text(), "2 件のｱｲﾃﾑが選択されています");

    // The single target differs from the source folder only in case; OK is enabled, but accepting
    // it is refused as the same folder.
    store::CFolder same(prompts, sources, {{"WORK", "/m/Recv/WORK", store::kTargetIconUserFolder}}, "Work",
                        0);
    EXPECT_TRUE(same.okButton()->isEnabled());
    same.targetList()->setCurrentItem(same.targetList()->topLevelItem(0));
    same.accept();
    EXPECT_NE(same.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.LastMessage(), "移動先と移動元が同じです");
}

TEST_F(FolderDialogsTest, TheNameDialogsChecks) {
    testsupport::TempDir parent;
    fs::create_directories(parent / "Taken");
    // Create mode shows the name hint, while rename mode, further down, hides it.
    store::CMakeFol create(prompts, parent.path().string(), "", false, 0);
    EXPECT_FALSE(create.findChild<QWidget*>("nameHint")->isHidden());
    // An empty name, ".." and an existing directory are each refused, and each records one
    // message, which makes three in all.
    for (const char* refused : {"", "..", "Taken"}) {
        create.nameEdit()->setText(QString::fromUtf8(refused));
        create.accept();
        EXPECT_EQ(create.result(), QDialog::Rejected) << refused;
    }
    EXPECT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[0].text, "フォルダ名を指定してください");
    EXPECT_EQ(prompts.messages[2].text, "このフォルダは既に存在します。新しいフォルダ名を指定してください");
    create.nameEdit()->setText("taken2");
    create.accept();
    // In create mode name() returns the full path; in rename mode it returns the bare name and
    // newPath() the full path.
    EXPECT_EQ(create.result(), QDialog::Accepted);
    EXPECT_EQ(create.name(), (parent / "taken2").string());

    store::CMakeFol rename(prompts, parent.path().string(), "Taken", true, 0);
    EXPECT_TRUE(rename.findChild<QWidget*>("nameHint")->isHidden());
    // Rename mode pre-selects the current name.
    EXPECT_EQ(rename.nameEdit()->selectedText(), "Taken");
    // A change of case alone is accepted, even though "Taken" exists.
    rename.nameEdit()->setText("TAKEN");
    rename.accept();
    EXPECT_EQ(rename.result(), QDialog::Accepted);
    EXPECT_EQ(rename.name(), "TAKEN");
    EXPECT_EQ(rename.newPath(), (parent / "TAKEN").string());
}

TEST_F(FolderDialogsTest, ARenameThatDidNotCompleteKeepsTheCustomisationOpen) {
    testsupport::TempDir parent;
    fs::create_directories(parent / "Box");
    store::CustomizeFields fields;
    fields.folderOrdinal = 3;
    fields.listId = store::kFirstFolderListId + 3;
    fields.folderPath = (parent / "Box").string();
    fields.name = "Box";
    fields.replyServer = "WORK";
    // The rename callback reports kIncomplete, so accepting shows the failure message, keeps the
    // dialog open and leaves every field as it was before.
    auto incomplete = [](const std::string&, const std::string&, std::string&) {
        return store::DirectoryRename::kIncomplete;
    };
    // The empty entry is dropped (count 2), and "WORK" selects "work".
    store::CCustmize dialog(prompts, fields, {"home", "", "work"}, incomplete, 0);
    EXPECT_EQ(dialog.replyServerBox()->currentText(), "work") << "chosen without regard to case";
    EXPECT_EQ(dialog.replyServerBox()->count(), 2);
    dialog.nameEdit()->setText("Box2");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.LastMessage(), "フォルダ名の変更に失敗しました");
    EXPECT_FALSE(dialog.fields().nameChanged);
    EXPECT_EQ(dialog.fields().name, "Box");
    EXPECT_EQ(dialog.fields().folderPath, (parent / "Box").string());
    EXPECT_TRUE(dialog.fields().newPath.empty());
}

TEST_F(FolderDialogsTest, TheColourEditsFollowEachOther) {
    store::CustomizeFields fields;
    fields.listId = store::kTrashListId;
    fields.backColor = {255, 255, 255};
    store::CCustmize dialog(prompts, fields, {"home"}, {}, 0);
    // The trash list is not a folder, so the reply server is hidden and the name is read-only.
    EXPECT_TRUE(dialog.replyServerBox()->isHidden()) << "a list that is no folder has no reply server";
    EXPECT_TRUE(dialog.nameEdit()->isReadOnly());
    // White {255, 255, 255} reads as ffffff.
    EXPECT_EQ(dialog.colorEdit(store::kBackHexEdit)->text(), "ffffff");

    QLineEdit* red = dialog.colorEdit(store::kBackRedEdit);
    red->clear();
    // Typed one key at a time; 256 is out of range, so the hex reads 00ffff while the red edit
    // keeps the typed text.
    QTest::keyClicks(red, "256");
    EXPECT_EQ(dialog.colorEdit(store::kBackHexEdit)->text(), "00ffff");
    EXPECT_EQ(red->text(), "256");

    QLineEdit* hex = dialog.colorEdit(store::kTextHexEdit);
    hex->selectAll();
    // 8040ff gives blue ff, that is 255, and the back red edit now reads 0, in step with the 00 in
    // the back hex.
    QTest::keyClicks(hex, "8040ff");
    EXPECT_EQ(dialog.colorEdit(store::kTextBlueEdit)->text(), "255");
    EXPECT_EQ(dialog.colorEdit(store::kBackRedEdit)->text(), "0");

    dialog.backSwatch(3)->click();
    EXPECT_EQ(dialog.colorEdit(store::kBackHexEdit)->text(), "fedb7f");
    // A stub picker returning (1, 2, 3) stands in for the colour dialog, so the text hex reads
    // 010203.
    dialog.setColorChooser([](const QColor&, QWidget*) { return std::optional<QColor>(QColor(1, 2, 3)); });
    dialog.ChooseTextColor();
    EXPECT_EQ(dialog.colorEdit(store::kTextHexEdit)->text(), "010203");

    dialog.stripedBox()->setChecked(true);
    // ResetToDefaults clears the striped box.
    dialog.ResetToDefaults();
    EXPECT_FALSE(dialog.stripedBox()->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Nothing in the whole sequence showed a message.
    EXPECT_TRUE(prompts.messages.empty());
}

} // namespace
