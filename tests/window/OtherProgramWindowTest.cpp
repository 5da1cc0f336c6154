// The other mail program's ".dbx" store in a whole main window: its folders in the tree, a folder
// opened into list 42000, and its rows imported into a chosen or new folder, into the drafts and
// by a drop on a folder's row, with the progress window only past 50 mails.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>

#include "app/WindowControllers.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/SettingsFile.h"
#include "frame/RunContext.h"
#include "frame/widgets/CProgressWnd.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/MenuBarTable.h"
#include "mainwnd/PopupCommands.h"
#include "platform/Codepage.h"
#include "settings/widgets/CWinMail.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "support/AccessibilityCheck.h"
#include "support/DataFolderBuilder.h"
#include "support/DbxWriter.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace mainwnd::popupcmd;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

// Every list call in this file goes to the other-program list through this id.
constexpr int kOtherList = store::kOtherProgramsListId;

// Each mail differs by `n` in both subject and body, so imported copies can be matched back to
// their sources after sorting. Lines end in CRLF, and imports are compared byte for byte.
std::string MailText(int n) {
    return "From: =?ISO-2022-JP?B?GyRCO1E4NhsoQg==?= <taro@example.jp>\r\nTo: hanako@example.jp\r\n"
           "Subject: note " +
           std::to_string(n) + "\r\n\r\nbody " + std::to_string(n) + "\r\n";
}

// A store whose "受信トレイ" holds `count` messages and whose "下書き" holds none.
void WriteStore(const fs::path& store, int count) {
    // A count of 0 gives an empty inbox store.
    std::vector<testsupport::DbxTestMessage> messages(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        messages[static_cast<std::size_t>(n)].subject = "note " + std::to_string(n);
        messages[static_cast<std::size_t>(n)].text = MailText(n);
    }
    // Folder names are converted to CP932 before writing. The tree is then looked up by the UTF-8
    // names in the store's path.
    WriteFile(store / "Folders.dbx",
              testsupport::MakeFoldersDbx({
                  {.id = 1, .name = platform::Utf8ToCp932("受信トレイ"), .dbxFile = "Inbox.dbx", .order = 1},
                  {.id = 2, .name = platform::Utf8ToCp932("下書き"), .dbxFile = "Drafts.dbx", .order = 2},
              }));
    WriteFile(store / "Inbox.dbx", testsupport::MakeMessageDbx(messages));
    // The drafts store holds no messages.
    WriteFile(store / "Drafts.dbx", testsupport::MakeMessageDbx({}));
}

// Counts the progress windows shown, however briefly.
class ProgressWindowCounter : public QObject {
public:
    // A filter on the application sees the events of every object, so a progress window shown and
    // hidden within a single import is still counted.
    ProgressWindowCounter() { qApp->installEventFilter(this); }
    ~ProgressWindowCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only Show events on a CProgressWnd are counted.
        if (event->type() == QEvent::Show && qobject_cast<frame::CProgressWnd*>(watched))
            ++shown;
        // Returning false lets every event go on to its target.
        return false;
    }
};

std::vector<std::string> MailFiles(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error_code, a missing folder gives an empty list instead of throwing.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".eml")
            names.push_back(entry.path().filename().string());
    // Sorting keeps the result independent of directory order.
    std::sort(names.begin(), names.end());
    return names;
}

// WINEPREFIX set to `prefix` for the scope's life.
class ScopedWinePrefix {
public:
    explicit ScopedWinePrefix(const fs::path& prefix) {
        const char* before = std::getenv("WINEPREFIX");
        // Whether the variable was set at all is kept, so the destructor can restore its old value
        // or unset it again.
        m_had = before != nullptr;
        m_before = before ? before : "";
        ::setenv("WINEPREFIX", prefix.c_str(), 1);
    }
    ~ScopedWinePrefix() {
        if (m_had)
            ::setenv("WINEPREFIX", m_before.c_str(), 1);
        else
            ::unsetenv("WINEPREFIX");
    }
    // Copying is deleted, so the restore runs only once per scope.
    ScopedWinePrefix(const ScopedWinePrefix&) = delete;
    ScopedWinePrefix& operator=(const ScopedWinePrefix&) = delete;

private:
    bool m_had = false;
    std::string m_before;
};

class OtherProgramWindowTest : public ::testing::Test {
protected:
    void Start(int mails) {
        WriteStore(store(), mails);
        Launch(store());
    }

    // The window over a data folder whose other-program store is `storeFolder`.
    void Launch(const fs::path& storeFolder) {
        testsupport::EnsureQtApp();
        // The data folder is set up and written before the window is made, so the window reads the
        // store folder and the account at start.
        folder.settings.runCount = 1;
        folder.settings.otherMailStoreDir = storeFolder.string();
        folder.Account(0, "home");
        folder.WriteSettings();
        // The Archive folder exists before the start, so the window loads it as a mail folder for
        // the imports below.
        fs::create_directories(recv() / "Archive");
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        // Archive is looked up after the start. ASSERT_TRUE stops the case if the window did not
        // load it.
        archive = main->run().lists.folders().FindFolderByPath((recv() / "Archive").string());
        ASSERT_TRUE(archive);
    }
    // Only the window is destroyed here. `dir` is declared first, so the temporary folder goes
    // last, after the window and the builder.
    void TearDown() override { main.reset(); }

    fs::path store() const { return dir / "store"; }
    fs::path recv() const { return dir / "data/Mail/Recv"; }
    store::FolderTreeController& tree() { return main->areas().tree; }
    // This dereferences the list found, so it relies on the other-program list existing once the
    // window has started.
    store::ListPane& other() { return *main->run().lists.FindList(kOtherList); }

    // The tree row of the store folder `relative` shown (its branch expanded), or -1.
    int ShowTreeRow(const std::string& relative) {
        // Finds the item whose extra column holds the folder's full store path. Each ancestor is
        // then expanded so the item gets a row. For example, the inbox under the store root gets a
        // row once its parent is expanded.
        store::TreeItemStore& items = tree().control()->tree();
        for (int item = 0; item < items.ItemCount(); ++item) {
            if (items.GetItemText(item, store::kTreeColumnExtra) != (store() / relative).string())
                continue;
            for (int up = items.ParentItem(item); up >= 0; up = items.ParentItem(up))
                items.ExpandItem(up, false);
            return items.RowOfItem(item);
        }
        return -1;
    }

    // This walks items, not rows, so a folder inside a collapsed branch still counts.
    bool TreeHasFolder(const fs::path& storeFolder) {
        const store::TreeItemStore& items = tree().control()->tree();
        for (int item = 0; item < items.ItemCount(); ++item)
            if (items.GetItemText(item, store::kTreeColumnExtra) == storeFolder.string())
                return true;
        return false;
    }

    // Opens the folder as a click on its tree row does.
    void OpenFolder(const std::string& relative) {
        const int row = ShowTreeRow(relative);
        ASSERT_GE(row, 0) << relative;
        // The row is selected first, then opened, in the same order a click on the tree does.
        tree().control()->SelectRow(row);
        tree().OnOpenTreeFolder(row);
    }

    // The import dialog picks the existing folder `name`, or types a new one.
    void AnswerImportDialog(const std::string& existing, const std::string& newName = {}) {
        // findText returns -1 for a name not in the combo, which leaves the combo with no current
        // item. With an empty new name, the folder chosen in the combo is the target.
        prompts.answerDialog = [existing, newName](QDialog& dialog) {
            auto& chooser = dynamic_cast<settings::CWinMail&>(dialog);
            chooser.folderCombo()->setCurrentIndex(
                chooser.folderCombo()->findText(QString::fromStdString(existing)));
            chooser.newNameEdit()->setText(QString::fromStdString(newName));
            dialog.accept();
            // The dialog's result is returned as is. It stays not accepted when the dialog refuses
            // the OK.
            return dialog.result();
        };
    }

    bool Said(const std::string& text) const {
        return std::any_of(prompts.messages.begin(), prompts.messages.end(),
                           [&](const auto& message) { return message.text == text; });
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* archive = nullptr;
};

} // namespace

TEST_F(OtherProgramWindowTest, TheTreeShowsTheStoreAndAFolderOpensInTheList) {
    Start(3);
    // The drafts folder has a row, so both store folders are in the tree.
    ASSERT_GE(ShowTreeRow("下書き"), 0);
    OpenFolder("受信トレイ");
    EXPECT_EQ(main->run().view.viewKind, store::kViewOtherPrograms);
    EXPECT_EQ(other().outsideFolder, (store() / "受信トレイ").string());
    EXPECT_EQ(other().rows.Count(), 3);
    // The selected tree row's count column shows the folder's 3 mails.
    EXPECT_EQ(tree().control()->tree().GetRowText(tree().SelectedTreeRow(), store::kTreeColumnCount), "3");
    // The shown mail is a message taken out of the store into its mirror.
    main->SelectRow(kOtherList, 1);
    const std::string path = main->GetRowFilePath(kOtherList, 1);
    // The mail shown is written to a mirror folder under the data folder's Mail folder, named
    // after the store folder.
    EXPECT_EQ(fs::path(path).parent_path(), dir / "data/Mail/Outlook Express/受信トレイ");
    EXPECT_EQ(ReadFile(path).substr(0, 5), "From:");

    // Read again on request, the folder shows the store as it is now.
    WriteFile(store() / "Inbox.dbx", testsupport::MakeMessageDbx({testsupport::DbxTestMessage{}}));
    // The menu target is set to the other list, so the rebuild command acts on it.
    main->run().view.menuTargetListId = kOtherList;
    main->OnCommand(kRebuildList);
    // The rebuild runs on a job. The case waits for the single row and for the busy flag to return
    // to 0.
    ASSERT_TRUE(WaitFor([&] { return other().rows.Count() == 1 && main->run().flags.listBusy == 0; }));
    // The mirror file of the old message is removed once the list is read again.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(OtherProgramWindowTest, SelectedRowsImportIntoAChosenFolderOnce) {
    Start(3);
    OpenFolder("受信トレイ");
    main->ListControl(kOtherList)->selectAll();
    AnswerImportDialog("Archive");
    main->OnCommand(kImportOtherItem);
    // The import runs on a job. The done message with the count of 3 marks its end.
    ASSERT_TRUE(WaitFor([&] { return Said("3 件インポートしました。"); }));
    // Exactly one dialog was shown: the folder chooser.
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"settings::CWinMail"});
    const std::vector<std::string> files = MailFiles(recv() / "Archive");
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> texts;
    for (const std::string& name : files)
        texts.push_back(ReadFile(recv() / "Archive" / name));
    // The texts are sorted, so the check does not depend on the names the files got.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{MailText(0), MailText(1), MailText(2)}));
    // The Archive list shows the imported rows as well as the files on disk.
    EXPECT_EQ(archive->rows.Count(), 3);

    // Imported again, each mail is found there and told.
    prompts.messages.clear();
    main->OnCommand(kImportOtherItem);
    // Each mail already in Archive gives one message of its own, and no file is added.
    ASSERT_TRUE(WaitFor([&] { return prompts.messages.size() == 3; }));
    for (const auto& message : prompts.messages)
        EXPECT_TRUE(message.text.ends_with("\nは既に存在します。")) << message.text;
    EXPECT_EQ(MailFiles(recv() / "Archive").size(), 3u);

    // With the mail folders off in the tree, nothing is imported.
    prompts.messages.clear();
    common::DisplayItemCatalogue& items = main->run().settings.displayItems;
    // Hiding every folder-tree entry whose alignment is the folder-group id turns the mail folders
    // off in the tree.
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n)
        if (items.Entry(common::kFolderTreeTable, n).alignment == store::kTreeFolderGroupId)
            items.Entry(common::kFolderTreeTable, n).show = 0;
    main->OnCommand(kImportOtherItem);
    EXPECT_EQ(prompts.LastMessage(), "メールフォルダが無効になっているためインポートできません。");
}

TEST_F(OtherProgramWindowTest, TheWholeFolderGoesIntoANewFolderAndTheSelectionStays) {
    Start(3);
    OpenFolder("受信トレイ");
    // Only row 1 is selected, but the folder command imports all 3 mails, and row 1 is still the
    // selection afterwards.
    main->SelectRow(kOtherList, 1);
    AnswerImportDialog("Archive", "旧メール");
    main->OnCommand(kImportOtherFolder);
    ASSERT_TRUE(WaitFor([&] { return Said("3 件インポートしました。"); }));
    EXPECT_EQ(MailFiles(recv() / "旧メール").size(), 3u);
    EXPECT_TRUE(main->run().lists.folders().FindFolderByPath((recv() / "旧メール").string()));
    EXPECT_EQ(main->SelectedRows(kOtherList), std::vector<int>{1});

    // A name taken keeps the dialog open with a warning.
    prompts.messages.clear();
    // The name now taken is typed again. Accepted comes back only if the dialog closed accepted,
    // so the warning shows it stayed open.
    prompts.answerDialog = [](QDialog& dialog) {
        dynamic_cast<settings::CWinMail&>(dialog).newNameEdit()->setText(QStringLiteral("旧メール"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
    };
    main->OnCommand(kImportOtherFolder);
    EXPECT_EQ(prompts.LastMessage(), "このフォルダは既に存在します");
}

TEST_F(OtherProgramWindowTest, RowsBecomeDraftsAndDropOnAFolder) {
    Start(2);
    OpenFolder("受信トレイ");
    main->ListControl(kOtherList)->selectAll();
    // The drafts count before the import, so the two new rows can be counted.
    const int drafts = main->run().lists.FindList(store::kDraftsListId)->rows.Count();
    main->OnCommand(kImportOtherToDrafts);
    // The rows' messages are taken out of the store on a job first.
    ASSERT_TRUE(WaitFor([&] { return Said("2 件インポートしました。"); }));
    EXPECT_EQ(main->run().lists.FindList(store::kDraftsListId)->rows.Count(), drafts + 2);
    // The two drafts are written as N000000.txt and N000001.txt in the Ysnd folder.
    EXPECT_TRUE(fs::exists(dir / "data/Mail/Ysnd/N000000.txt"));
    EXPECT_TRUE(fs::exists(dir / "data/Mail/Ysnd/N000001.txt"));

    // Dropped on the trash nothing happens; on a folder the rows are copied in.
    const int trash = main->run().lists.FindList(store::kTrashListId)->rows.Count();
    // A drop on the trash list changes neither the trash nor the other list.
    tree().OnDropOnFolderTree(store::kTrashListId, kOtherList, false);
    EXPECT_EQ(main->run().lists.FindList(store::kTrashListId)->rows.Count(), trash);
    EXPECT_EQ(other().rows.Count(), 2);
    // With mail files stored sealed, the copies are sealed and say so in their names.
    main->run().settings.optionsWord |= common::kOptionScrambleMailFiles;
    tree().OnDropOnFolderTree(archive->listId, kOtherList, false);
    ASSERT_TRUE(WaitFor([&] { return archive->rows.Count() == 2; }));
    const std::vector<std::string> files = MailFiles(recv() / "Archive");
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files) {
        int replyState = 0;
        int mark = 0;
        // The scrambled bit decoded from each file name must be set, and the plain subject line
        // must not appear in the file.
        EXPECT_NE(common::DecodeMailFileNameFlags(name, 0, replyState, mark, false) & common::kDigitScrambled,
                  0u)
            << name;
        EXPECT_EQ(ReadFile(recv() / "Archive" / name).find("Subject: note"), std::string::npos) << name;
    }
}

TEST_F(OtherProgramWindowTest, OnlyAnImportOfMoreThanFiftyMailsShowsItsProgress) {
    // The store holds 51 mails. One folder is imported twice, first with 50 rows selected and then
    // with 51.
    Start(51);
    OpenFolder("受信トレイ");
    ProgressWindowCounter progress;
    AnswerImportDialog("Archive");
    for (int rows : {50, 51}) {
        prompts.messages.clear();
        main->ListControl(kOtherList)->clearSelection();
        // The first `rows` rows are selected one by one as whole rows.
        for (int row = 0; row < rows; ++row)
            main->ListControl(kOtherList)
                ->selectionModel()
                ->select(main->ListControl(kOtherList)->model()->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        main->OnCommand(kImportOtherItem);
        // Any message marks the end of each import, so the count of shown progress windows is
        // final.
        ASSERT_TRUE(WaitFor([&] { return !prompts.messages.empty(); }));
        // 50 rows show no progress window, and 51 rows show exactly one.
        EXPECT_EQ(progress.shown, rows == 50 ? 0 : 1) << rows;
    }
    // After both runs, Archive holds one file for each of the 51 mails.
    EXPECT_EQ(MailFiles(recv() / "Archive").size(), 51u);
}

// A store of ".eml" folders: a folder's mails listed from its files and imported byte for byte.
TEST_F(OtherProgramWindowTest, AFolderOfMailFilesListsAndImportsItsFiles) {
    const fs::path plain = dir / "plain";
    for (int n = 0; n < 2; ++n)
        WriteFile(plain / "Inbox" / ("m" + std::to_string(n) + ".eml"), MailText(n));
    // The .txt file is no mail, so the folder lists only the 2 .eml files.
    WriteFile(plain / "Inbox/notes.txt", "no mail");
    // The window starts over the folder of .eml files, with no .dbx store written.
    Launch(plain);

    store::TreeItemStore& items = tree().control()->tree();
    int row = -1;
    for (int item = 0; item < items.ItemCount() && row < 0; ++item)
        if (items.GetItemText(item, store::kTreeColumnExtra) == (plain / "Inbox").string()) {
            // Only the direct parent is expanded here, which is enough for the folder directly
            // below the store root.
            items.ExpandItem(items.ParentItem(item), false);
            row = items.RowOfItem(item);
        }
    ASSERT_GE(row, 0);
    // The Inbox folder's row shows the display name expected for an inbox.
    EXPECT_EQ(items.GetRowText(row, 0), "受信トレイ");
    tree().control()->SelectRow(row);
    tree().OnOpenTreeFolder(row);
    ASSERT_EQ(other().rows.Count(), 2);
    main->ListControl(kOtherList)->selectAll();
    AnswerImportDialog("Archive");
    main->OnCommand(kImportOtherItem);
    ASSERT_TRUE(WaitFor([&] { return Said("2 件インポートしました。"); }));
    std::vector<std::string> texts;
    for (const std::string& name : MailFiles(recv() / "Archive"))
        texts.push_back(ReadFile(recv() / "Archive" / name));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{MailText(0), MailText(1)}));
    EXPECT_EQ(ReadFile(plain / "Inbox/m0.eml"), MailText(0)); // the store is only read
}

// The dialog on its own: every control named, the folder limit refuses a new folder and leaves
// the dialog open, and without a new name the folder chosen in the combo is the target.
TEST(CWinMailTest, NamedControlsTheFolderLimitAndTheChosenFolder) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    const std::vector<settings::CWinMail::FolderChoice> folders = {{"Archive", "/m/Recv/Archive"},
                                                                   {"仕事", "/m/Recv/仕事"}};
    // With these arguments, typing a new name and pressing OK gives the limit message. The folder
    // is not made, and the dialog stays open.
    settings::CWinMail full(prompts, "受信トレイ", folders, dir / "Mail", 50, 1);
    full.show();
    EXPECT_TRUE(testsupport::AccessibilityFindings(&full).isEmpty())
        << testsupport::AccessibilityFindings(&full).join('\n').toStdString();
    full.newNameEdit()->setText(QStringLiteral("新規"));
    full.accept();
    EXPECT_EQ(prompts.LastMessage(),
              "フォルダ数の上限(最大50個)に達しています、これ以上メールフォルダを作成することはで"
              "きません。");
    EXPECT_FALSE(fs::exists(dir / "Mail/Recv/新規"));
    EXPECT_NE(full.result(), QDialog::Accepted);

    settings::CWinMail chosen(prompts, "受信トレイ", folders, dir / "Mail", 3, 1);
    // With no new name typed, index 1 picks the second choice. Its path becomes the target, and no
    // new folder is made.
    chosen.folderCombo()->setCurrentIndex(1);
    chosen.accept();
    EXPECT_EQ(chosen.result(), QDialog::Accepted);
    EXPECT_EQ(chosen.target(), "/m/Recv/仕事");
    EXPECT_FALSE(chosen.newFolder());
}

TEST_F(OtherProgramWindowTest, WithNoStoreChosenTheOneInTheCompatibilityPrefixIsShown) {
    const fs::path prefix = dir / "prefix";
    const fs::path found =
        prefix / "drive_c/users/taro/AppData/Local/Identities/{1}/Microsoft/Outlook Express";
    // The store is written at the place inside the prefix where the window looks for it.
    WriteStore(found, 2);
    {
        // The prefix is set only while the window starts, which is when the search happens.
        const ScopedWinePrefix scoped(prefix);
        Launch(fs::path());
    }
    // The store found in the prefix is remembered in the settings.
    EXPECT_EQ(main->run().settings.otherMailStoreDir, found.string());
    EXPECT_TRUE(TreeHasFolder(found / "受信トレイ"));
}

TEST_F(OtherProgramWindowTest, WithNoStoreFoundTheFolderChosenFromTheMenuIsRememberedAndShown) {
    {
        // The prefix named here holds no store, so the window starts with none.
        const ScopedWinePrefix scoped(dir / "empty prefix");
        Launch(fs::path());
    }
    EXPECT_EQ(main->run().settings.otherMailStoreDir, "");
    EXPECT_FALSE(TreeHasFolder(store() / "受信トレイ"));

    // A folder without mail folders is refused and nothing is remembered.
    WriteFile(dir / "papers/note.txt", "no mail here");
    // This is the answer the folder chooser gets.
    prompts.folder = (dir / "papers").string();
    main->OnCommand(mainwnd::kCmdChooseOtherStore);
    EXPECT_EQ(prompts.LastQuestion(), "他のメールソフトの保存フォルダを選択してください");
    EXPECT_EQ(prompts.LastMessage(),
              "選択したフォルダに他のメールソフトのメールが見つかりません。\n\n" + (dir / "papers").string());
    EXPECT_EQ(main->run().settings.otherMailStoreDir, "");

    WriteStore(store(), 2);
    prompts.folder = store().string();
    main->OnCommand(mainwnd::kCmdChooseOtherStore);
    EXPECT_EQ(main->run().settings.otherMailStoreDir, store().string());
    OpenFolder("受信トレイ");
    EXPECT_EQ(other().rows.Count(), 2);
    // Loading the settings from disk into a fresh object shows the store folder was written out at
    // once.
    common::AppSettings saved;
    common::LoadSettings(dir / "data", saved, main->run().secrets);
    EXPECT_EQ(saved.otherMailStoreDir, store().string()) << "saved with the settings at once";
}

TEST_F(OtherProgramWindowTest, AnImportFromAStoreThatIsGoneOffersToChooseItAgain) {
    Start(2);
    OpenFolder("受信トレイ");
    main->ListControl(kOtherList)->selectAll();
    const fs::path moved = dir / "moved store";
    // The store is moved away after its folder has been listed.
    fs::rename(store(), moved);
    // The chooser is answered with the store's new place.
    prompts.folder = moved.string();
    main->OnCommand(kImportOtherItem);
    EXPECT_NE(std::find(prompts.questions.begin(), prompts.questions.end(),
                        "他のメールソフトの保存フォルダが見つかりません。\n保存フォルダを選択しますか？"),
              prompts.questions.end());
    // No import dialog is shown for rows of the store that moved.
    EXPECT_TRUE(prompts.dialogs.empty()) << "no import from rows of the store that went";
    EXPECT_EQ(main->run().settings.otherMailStoreDir, moved.string());
    EXPECT_TRUE(TreeHasFolder(moved / "受信トレイ")) << "the tree shows the store where it is now";
}
