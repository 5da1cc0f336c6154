// The other mail program's ".dbx" store in the folder tree and in list 42000: its folders under
// paths of safe names, a folder's present messages listed and kept in its mirror's list file, a
// message taken out when its row's file is needed, and a store that lies listed as empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "common/SecretBox.h"
#include "platform/Codepage.h"
#include "settings/OtherProgramFolderView.h"
#include "settings/OtherProgramStore.h"
#include "settings/OtherProgramTree.h"
#include "store/FolderTreeRows.h"
#include "store/ListColumns.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/RowFiles.h"
#include "support/DbxWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace store;
using testsupport::DbxTestFolder;
using testsupport::DbxTestMessage;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Store records are built in CP932 bytes while the expectations compare against UTF-8 text, so the
// view is expected to decode names and subjects as it lists them.
std::string Cp932(const std::string& text) {
    return platform::Utf8ToCp932(text);
}

// The subject field is CP932 but the raw text keeps the UTF-8 subject, so a taken-out file can be
// compared with a plain UTF-8 literal; of the three Inbox messages, the tests expect the one built
// with flags 0x80 alone to stay out of the list.
DbxTestMessage Message(const std::string& subject, uint8_t flags) {
    DbxTestMessage message;
    message.subject = Cp932(subject);
    message.flags = flags;
    message.text = "From: taro@example.jp\r\nSubject: " + subject + "\r\n\r\n本文\r\n";
    return message;
}

class OtherProgramFolderViewTest : public ::testing::Test {
protected:
    // m_box can be built from m_dir in the initializer list because m_dir is declared first and so
    // is constructed first; m_store, declared right after it, is ready before the body writes the
    // store files.
    OtherProgramFolderViewTest() : m_box(m_dir / "data") {
        // A folder list with a nested folder and one whose name climbs out with "..\".
        WriteFile(
            m_store / "Folders.dbx",
            testsupport::MakeFoldersDbx({
                {.id = 1, .parentId = 0, .name = Cp932("受信トレイ"), .dbxFile = "Inbox.dbx", .order = 1},
                {.id = 2, .parentId = 1, .name = Cp932("仕事"), .dbxFile = "Work.dbx"},
                {.id = 3, .parentId = 0, .name = "..\\Recv", .dbxFile = "Evil.dbx", .order = 2},
                {.id = 4, .parentId = 0, .name = Cp932("下書き"), .dbxFile = "Drafts.dbx", .order = 3},
            }));
        WriteFile(m_store / "Inbox.dbx",
                  testsupport::MakeMessageDbx(
                      {Message("一通目", 0x81), Message("消えた", 0x80), Message("二通目", 0x01)}));
        // 0x3000 bytes of 'x' make a file large enough to look like a store but holding none;
        // opening that folder is expected to report kReadStore with zero rows rather than fail.
        WriteFile(m_store / "Work.dbx", std::string(0x3000, 'x')); // no store file at all
        // Data folder and mail root both sit under the temporary directory, so every mirror folder
        // the tree or an open creates stays inside it.
        m_lists.paths().dataFolder = m_dir / "data";
        m_lists.paths().mailRoot = mailRoot();
        settings::FillOtherProgramPaths(m_lists.paths(), m_store.string());
        common::DisplayItemCatalogue catalogue;
        // Subject and the file-column lookups below read other().columns, which this call prepares
        // for the other-programs list id.
        other().InitForList(kOtherProgramsListId, catalogue);
    }

    fs::path mailRoot() const { return m_dir / "data/Mail"; }
    // Each store folder gets a mirror under this folder, where its list file and its taken-out
    // messages are written.
    fs::path mirror() const { return mailRoot() / "Outlook Express"; }
    ListPane& other() { return *m_lists.FindList(kOtherProgramsListId); }
    std::string folder(const std::string& relative) const { return (m_store / relative).string(); }

    // Every open shares the same view state, so the result tells whether the pane was read from
    // the store (kReadStore), left as shown on reopening the same folder (kKept) or reloaded from
    // the folder's list file (kLoaded).
    settings::OtherFolderOpen Open(const std::string& relative) {
        return settings::OpenOtherProgramFolder(m_lists, m_accounts, m_box, folder(relative), m_view);
    }
    // The subject column is found by its item id rather than by a fixed position.
    std::string Subject(int row) {
        return std::string(other().rows.Cell(row, other().columns.ColumnOf(received::kSubject)));
    }

    TempDir m_dir;
    fs::path m_store = m_dir / "store";
    ListSet m_lists;
    common::AccountTable m_accounts;
    common::SecretBox m_box;
    settings::OtherProgramViewState m_view;
};

TEST_F(OtherProgramFolderViewTest, TheTreeShowsTheStoreFoldersUnderSafePaths) {
    TreeItemStore tree;
    settings::OtherProgramTreeInput input;
    input.storeFolder = m_store.string();
    input.mailRoot = mailRoot();
    settings::AddOtherProgramTree(tree, input);
    struct Row {
        std::string name;
        int level;
        bool hasChildren;
        int id;
        std::string extra;
        int image;
    };
    // Each tree item is copied into a Row so the expectations can index them in display order.
    std::vector<Row> rows;
    for (int item = 0; item < tree.ItemCount(); ++item)
        rows.push_back({tree.GetItemText(item, 0), tree.GetItemLevel(item), tree.Item(item).hasChildren,
                        tree.GetItemInt(item, kTreeColumnId), tree.GetItemText(item, kTreeColumnExtra),
                        tree.Item(item).image});
    // Five rows: the program node and the four store folders, the nested folder directly after its
    // parent.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, "Outlook Express");
    EXPECT_TRUE(rows[0].hasChildren);
    EXPECT_EQ(rows[0].id, kTreeOtherProgramsId);
    EXPECT_EQ(rows[1].name, "受信トレイ");
    EXPECT_EQ(rows[1].level, 2);
    EXPECT_TRUE(rows[1].hasChildren);
    // The extra column holds the folder's full path under the store folder, built from the shown
    // names, so the child's path joins both names.
    EXPECT_EQ(rows[1].extra, folder("受信トレイ"));
    EXPECT_EQ(rows[2].name, "仕事");
    EXPECT_EQ(rows[2].level, 3);
    EXPECT_EQ(rows[2].extra, folder("受信トレイ/仕事"));
    // Folder rows carry the other-programs list id, while the node carries kTreeOtherProgramsId.
    EXPECT_EQ(rows[2].id, kOtherProgramsListId);
    // The standard folders come first with their own pictures, whatever the list's order.
    EXPECT_EQ(rows[1].image, 1);
    EXPECT_EQ(rows[2].image, kTreeImageFolder);
    EXPECT_EQ(rows[3].name, "下書き");
    EXPECT_EQ(rows[3].image, 4);
    // The name is shown as the store has it; its path and mirror stay inside.
    EXPECT_EQ(rows[4].name, "..\\Recv");
    EXPECT_EQ(rows[4].image, kTreeImageFolder);
    EXPECT_EQ(rows[4].extra, folder("Recv"));
    EXPECT_TRUE(fs::is_directory(mirror() / "Recv"));
    // Had the climbing part of the name been followed, the mirror would sit beside the
    // other-program folder at the mail root; this shows it was not.
    EXPECT_FALSE(fs::exists(mailRoot() / "Recv"));

    // A list made stale takes its list settings along.
    WriteFile(mirror() / "受信トレイ/list.txt", "rows");
    WriteFile(mirror() / "受信トレイ/custom.txt", "settings");
    // With a rebuild reason set on the same input, building the tree again is expected to delete
    // each mirror's list file and its custom settings.
    input.listRebuildReason = 1;
    TreeItemStore again;
    settings::AddOtherProgramTree(again, input);
    EXPECT_FALSE(fs::exists(mirror() / "受信トレイ/list.txt"));
    EXPECT_FALSE(fs::exists(mirror() / "受信トレイ/custom.txt"));

    // A folder list that cannot be read leaves the node alone.
    WriteFile(m_store / "Folders.dbx", std::string(0x3000, '\xFF'));
    TreeItemStore broken;
    settings::AddOtherProgramTree(broken, input);
    ASSERT_EQ(broken.ItemCount(), 1);
    EXPECT_FALSE(broken.Item(0).hasChildren);
}

TEST_F(OtherProgramFolderViewTest, AFolderListsItsPresentMessagesOnceThenFromItsListFile) {
    // A file named like a taken-out message is expected to be deleted by the first read of the
    // store, while keep.txt, named otherwise, survives.
    WriteFile(mirror() / "受信トレイ/OE0000000001_00000000.eml", "taken out last time");
    WriteFile(mirror() / "受信トレイ/keep.txt", "x");
    EXPECT_EQ(Open("受信トレイ"), settings::OtherFolderOpen::kReadStore);
    // Two rows, not three: the message built with flags 0x80 stays out, and the others keep their
    // store order.
    ASSERT_EQ(other().rows.Count(), 2);
    EXPECT_EQ(Subject(0), "一通目");
    EXPECT_EQ(Subject(1), "二通目");
    EXPECT_FALSE(fs::exists(mirror() / "受信トレイ/OE0000000001_00000000.eml"));
    EXPECT_TRUE(fs::exists(mirror() / "受信トレイ/keep.txt"));
    // The first read writes the folder's list file into its mirror; later opens reload from it.
    EXPECT_TRUE(fs::is_regular_file(mirror() / "受信トレイ" / kListFileName));
    // Reopening the folder already shown reports kKept.
    EXPECT_EQ(Open("受信トレイ"), settings::OtherFolderOpen::kKept);

    // A store file that lies gives an empty list, and the shown one is kept in its list file.
    EXPECT_EQ(Open("受信トレイ/仕事"), settings::OtherFolderOpen::kReadStore);
    EXPECT_EQ(other().rows.Count(), 0);
    // Reading Work replaced the rows, so going back to Inbox reloads them from the list file the
    // first read wrote, reported as kLoaded with the same two subjects.
    EXPECT_EQ(Open("受信トレイ"), settings::OtherFolderOpen::kLoaded);
    ASSERT_EQ(other().rows.Count(), 2);
    EXPECT_EQ(Subject(0) + Subject(1), "一通目二通目");
}

TEST_F(OtherProgramFolderViewTest, ARowsMessageIsTakenOutWhenItsFileIsNeeded) {
    Open("受信トレイ");
    // GetRowFilePath calls this when a row's file has to be taken out of the store; the later call
    // without it shows that afterwards the row names a file already on disk.
    const ExtractStoreMessageFn extract = [this](const std::string& folderPath, const std::string& text) {
        return settings::ExtractDbxRowMessage(m_lists, folderPath, text);
    };
    // The file column's text before the take-out is kept to show that it changes, and is reused
    // below as a valid value given with the wrong folder.
    const std::string offset(other().rows.Cell(1, other().columns.fileColumn));
    // Row 1 is the second listed message; its bytes come out exactly as built, so the take-out
    // writes the stored text unchanged into the Inbox mirror.
    const std::string path = GetRowFilePath(m_lists, m_accounts, kOtherProgramsListId, 1, extract);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), mirror() / "受信トレイ");
    EXPECT_EQ(ReadFile(path), "From: taro@example.jp\r\nSubject: 二通目\r\n\r\n本文\r\n");
    // The row names the file now, found again without taking it out.
    EXPECT_NE(other().rows.Cell(1, other().columns.fileColumn), offset);
    EXPECT_EQ(GetRowFilePath(m_lists, m_accounts, kOtherProgramsListId, 1), path);
    // The size column is updated to the taken-out file's size on disk.
    EXPECT_EQ(other().rows.Cell(1, other().columns.ColumnOf(received::kSize)),
              std::to_string(fs::file_size(path)));

    // Not a message of the store: nothing is written.
    EXPECT_EQ(settings::ExtractDbxRowMessage(m_lists, folder("受信トレイ"), "12"), "");
    EXPECT_EQ(settings::ExtractDbxRowMessage(m_lists, folder("受信トレイ/仕事"), offset), "");
    EXPECT_EQ(settings::ExtractDbxRowMessage(m_lists, (m_dir / "elsewhere").string(), offset), "");

    // A mail with an attachment says so in its name and row once it is taken out.
    WriteFile(m_store / "Inbox.dbx", testsupport::MakeMessageDbx({[] {
                  DbxTestMessage message;
                  message.text = "Subject: att\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
                                 "boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\ntext\r\n--b\r\n"
                                 "Content-Type: application/pdf\r\nContent-Disposition: attachment; "
                                 "filename=a.pdf\r\n\r\nJVBERi0=\r\n--b--\r\n";
                  return message;
              }()}));
    // Opening Work first and then deleting Inbox's list file keeps the next open from reporting
    // kKept or reloading the old rows, so it reads the rewritten store.
    Open("受信トレイ/仕事");
    fs::remove(mirror() / "受信トレイ" / kListFileName);
    Open("受信トレイ");
    const std::string withAttachment = GetRowFilePath(m_lists, m_accounts, kOtherProgramsListId, 0, extract);
    ASSERT_TRUE(fs::is_regular_file(withAttachment)) << withAttachment;
    EXPECT_FALSE(withAttachment.ends_with("_00000000.eml")) << withAttachment;
    // Once the file exists, the row's flags also carry the attachment bit.
    EXPECT_NE(GetRowFlags(m_lists, kOtherProgramsListId, 0) & common::kHeaderHasAttachment, 0u);
}

TEST(OtherProgramFolderView, AFolderOfMailFilesListsItsMails) {
    TempDir dir;
    const fs::path store = dir / "store";
    // In a store of plain mail folders only the .eml file becomes a row; b.txt is skipped.
    WriteFile(store / "Inbox/a.eml", "From: a@example.jp\r\nSubject: one\r\n\r\nbody\r\n");
    WriteFile(store / "Inbox/b.txt", "no mail");
    ListSet lists;
    lists.paths().mailRoot = dir / "Mail";
    settings::FillOtherProgramPaths(lists.paths(), store.string());
    common::DisplayItemCatalogue catalogue;
    lists.FindList(kOtherProgramsListId)->InitForList(kOtherProgramsListId, catalogue);
    const common::AccountTable accounts;
    const common::SecretBox box(dir.path());
    settings::OtherProgramViewState view;
    EXPECT_EQ(settings::OpenOtherProgramFolder(lists, accounts, box, (store / "Inbox").string(), view),
              settings::OtherFolderOpen::kReadStore);
    EXPECT_EQ(lists.FindList(kOtherProgramsListId)->rows.Count(), 1);
    // The row's file is the source mail itself, so no take-out and no mirror copy is involved.
    EXPECT_EQ(GetRowFilePath(lists, accounts, kOtherProgramsListId, 0), (store / "Inbox/a.eml").string());
}

} // namespace
