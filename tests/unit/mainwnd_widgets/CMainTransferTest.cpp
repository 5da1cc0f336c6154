// Copying and moving the selected rows of any list into a mail folder through the main window:
// mails of folders, the trash and the junk list go as files, drafts become mail files there, and
// a clash, a Cancel, a missing folder and the folder itself as target each end as the user expects.

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressEntry.h"
#include "addressbook/VCardFile.h"
#include "app/MainWindowMaker.h"
#include "common/MailRecords.h"
#include "mainwnd/widgets/CMain.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/FolderDialogsController.h"
#include "store/widgets/TransferController.h"
#include "support/DataFolderBuilder.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Builds a small mail with CRLF line ends. The body tells apart mails that share a file name, for
// example "new b" against "old b".
std::string Mail(const std::string& subject, const std::string& body = "body") {
    return "From: a@example.jp\r\nSubject: " + subject + "\r\n\r\n" + body + "\r\n";
}

// Each test gets a data folder with the account "home", three mails in Mail/Recv/Box, and an empty
// Mail/Recv/Archive as the transfer target.
class CMainTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(data());
        folder.Account(0, "home").senderAddress = "me@example.jp";
        folder.WriteSettings();
        WriteFile(box() / "a00_00000000.eml", Mail("first", "new a"));
        // b00_10000000.eml is the name the clash test also writes into the archive.
        WriteFile(box() / "b00_10000000.eml", Mail("second", "new b"));
        WriteFile(box() / "c00_00000000.eml", Mail("third", "new c"));
        fs::create_directories(archive());
    }

    fs::path data() const { return m_dir.path() / "data"; }
    fs::path box() const { return data() / "Mail/Recv/Box"; }
    fs::path archive() const { return data() / "Mail/Recv/Archive"; }

    // The window starts with the test's files already on disk, so its lists are built from them.
    // No services or profile are handed in.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.offerPresetAccount = false;
        options.dataFolder = data();
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    // Returns 0 when no folder list has that path.
    int folderId(CMain& main, const fs::path& path) {
        const store::ListPane* pane = main.run().lists.folders().FindFolderByPath(path.string());
        return pane ? pane->listId : 0;
    }

    // Selects every row of the list (shown in `view`, for a folder with `folderId`).
    void selectAll(CMain& main, int listId, int view) {
        // The folder view shows whichever folder currentFolderListId names, so that id is set
        // before switching. The other views each have a fixed list.
        if (view == store::kViewMailFolder)
            main.run().view.currentFolderListId = listId;
        main.SwitchToList(view, true, false);
        store::CColorList* control = main.ListControl(listId);
        ASSERT_NE(control, nullptr);
        control->selectAll();
    }

    // Moves (or copies) the whole list into the archive folder.
    int transferAll(CMain& main, int listId, int view, bool copy) {
        selectAll(main, listId, view);
        // The result is what TransferSelectedItems counts as moved or copied. Rows left behind by
        // a Cancel, a failure or a refusal do not count.
        return main.areas().transfer.TransferSelectedItems(listId, folderId(main, archive()),
                                                           archive().string(), copy);
    }

    std::vector<std::string> archiveFiles() const { return testsupport::FileNamesIn(archive()); }
    std::vector<std::string> mailsIn(const fs::path& folder) const {
        std::vector<std::string> names = testsupport::FileNamesIn(folder);
        // Only .eml files count as mails, so other files in a folder stay out of the comparison.
        std::erase_if(names, [](const std::string& name) { return !name.ends_with(".eml"); });
        return names;
    }

    testsupport::TempDir m_dir;
    testsupport::RecordingPrompts prompts;
};

} // namespace

TEST_F(CMainTransferTest, AClashAnsweredOkReplacesTheTargetMailAndItsRow) {
    // An older mail under the same name in the archive makes the move of b00 ask whether to
    // overwrite.
    WriteFile(archive() / "b00_10000000.eml", Mail("second", "old b"));
    auto main = start();
    const int archiveId = folderId(*main, archive());
    ASSERT_EQ(main->FindList(archiveId)->rows.Count(), 1);

    // The single question is answered by the prompts' default, and all three rows are counted.
    EXPECT_EQ(transferAll(*main, folderId(*main, box()), store::kViewMailFolder, false), 3);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"同一ファイルが存在します、上書きしますか？"});
    EXPECT_EQ(prompts.LastMessage(), "3 件移動しました");
    EXPECT_TRUE(mailsIn(box()).empty());
    EXPECT_EQ(mailsIn(archive()),
              (std::vector<std::string>{"a00_00000000.eml", "b00_10000000.eml", "c00_00000000.eml"}));
    EXPECT_NE(ReadFile(archive() / "b00_10000000.eml").find("new b"), std::string::npos);
    EXPECT_EQ(main->FindList(archiveId)->rows.Count(), 3) << "the replaced mail keeps no second row";
    EXPECT_EQ(main->FindList(folderId(*main, box()))->rows.Count(), 0);
}

TEST_F(CMainTransferTest, CancelAtAClashStopsButKeepsWhatWasDone) {
    // With the default answer set to no, the overwrite question is refused and the transfer stops
    // there.
    prompts.defaultAnswer = false;
    auto main = start();
    const int boxId = folderId(*main, box());
    // The clash lies on the middle row: the rows go from the last, so the last one went before
    // the question and the first one is never reached.
    std::vector<std::string> rowFiles;
    // Names are read from the list rows, because the row order decides which mail meets the clash.
    for (int row = 0; row < 3; ++row)
        rowFiles.push_back(fs::path(main->GetRowFilePath(boxId, row)).filename().string());
    WriteFile(archive() / rowFiles[1], Mail("clash", "old"));

    // The count reports only what was done before the Cancel: one move.
    EXPECT_EQ(transferAll(*main, boxId, store::kViewMailFolder, false), 1);
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.LastMessage(), "1 件移動しました");
    EXPECT_TRUE(fs::exists(box() / rowFiles[0]));
    EXPECT_TRUE(fs::exists(box() / rowFiles[1]));
    EXPECT_FALSE(fs::exists(box() / rowFiles[2]));
    EXPECT_TRUE(fs::exists(archive() / rowFiles[2]));
    // The clashing archive file keeps its old body, because the refused overwrite wrote nothing.
    EXPECT_NE(ReadFile(archive() / rowFiles[1]).find("old"), std::string::npos);
    EXPECT_EQ(main->FindList(boxId)->rows.Count(), 2);
}

TEST_F(CMainTransferTest, CopiesKeepTheSourceAndTheFolderItselfChangesNothing) {
    auto main = start();
    const int boxId = folderId(*main, box());
    // With copy set to true, every source file stays and the message speaks of copying.
    EXPECT_EQ(transferAll(*main, boxId, store::kViewMailFolder, true), 3);
    EXPECT_EQ(prompts.LastMessage(), "3 件コピーしました");
    EXPECT_EQ(mailsIn(box()).size(), 3u);
    EXPECT_EQ(mailsIn(archive()).size(), 3u);

    prompts.messages.clear();
    selectAll(*main, boxId, store::kViewMailFolder);
    // With the target equal to the source, the call returns 0 and says nothing, so neither files
    // nor rows change.
    EXPECT_EQ(main->areas().transfer.TransferSelectedItems(boxId, boxId, box().string(), false), 0);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(mailsIn(box()).size(), 3u);
    EXPECT_EQ(main->FindList(boxId)->rows.Count(), 3);
}

TEST_F(CMainTransferTest, TrashAndJunkRowsGoBackIntoAFolder) {
    // Mail/Dust/Box and Mail/Spam/Box are Box's mirror folders under the trash and junk roots.
    // Their mails show as rows of the trash and junk lists at start.
    WriteFile(data() / "Mail/Dust/Box/t00_00000000.eml", Mail("thrown"));
    WriteFile(data() / "Mail/Spam/Box/j00_00000000.eml", Mail("junk"));
    auto main = start();
    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
    ASSERT_EQ(main->FindList(store::kJunkListId)->rows.Count(), 1);

    EXPECT_EQ(transferAll(*main, store::kTrashListId, store::kViewTrash, false), 1);
    EXPECT_EQ(transferAll(*main, store::kJunkListId, store::kViewJunk, false), 1);
    // Both mails keep their file names in the archive.
    EXPECT_EQ(mailsIn(archive()), (std::vector<std::string>{"j00_00000000.eml", "t00_00000000.eml"}));
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 0);
    EXPECT_EQ(main->FindList(store::kJunkListId)->rows.Count(), 0);
    const store::ListPane* target = main->FindList(folderId(*main, archive()));
    ASSERT_EQ(target->rows.Count(), 2);
    // rfind at position 0 checks that the row's path begins with the archive folder, so the row
    // follows the moved file.
    EXPECT_EQ(main->GetRowFilePath(target->listId, 0).rfind(archive().string(), 0), 0u);
}

TEST_F(CMainTransferTest, AMissingTargetFolderIsNamedAndNothingMoves) {
    auto main = start();
    const int archiveId = folderId(*main, archive());
    // The folder is removed from disk after the window has listed it, so its id still resolves
    // while its path no longer exists.
    fs::remove_all(archive());
    selectAll(*main, folderId(*main, box()), store::kViewMailFolder);
    EXPECT_EQ(main->areas().transfer.TransferSelectedItems(folderId(*main, box()), archiveId,
                                                           archive().string(), false),
              0);
    // Three messages come, and the first names the missing folder as its caption. No mail leaves
    // Box.
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[0].text, "フォルダが無効です");
    EXPECT_EQ(prompts.messages[0].caption, archive().string());
    EXPECT_EQ(mailsIn(box()).size(), 3u);
}

TEST_F(CMainTransferTest, MovedDraftsBecomeMailsThatAMailReaderParses) {
    // The attachment has a non-ASCII name, and the parser below must give that name back
    // unchanged.
    const fs::path attachment = m_dir.path() / "資料.txt";
    WriteFile(attachment, "attached bytes\n");
    store::SendItemFileEnv env;
    env.mailRoot = data() / "Mail";
    fs::create_directories(data() / "Mail/Ysnd");
    for (const char* name : {"N000000.txt", "N000001.txt"}) {
        common::SendItemRecord record;
        record.replyKind = 4;
        record.server = "home";
        record.to = "to@example.jp";
        record.subject = std::string("下書き ") + name;
        record.body = "本文です";
        record.attachments = attachment.string();
        const std::string path = (data() / "Mail/Ysnd" / name).string();
        // Each draft is written as a send item record in Mail/Ysnd, the folder of the drafts list.
        ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, store::kDraftsListId, env));
    }
    // A file of the first number is there already: the numbering goes past it.
    WriteFile(archive() / "01_00000000.eml", Mail("kept"));
    auto main = start();
    ASSERT_EQ(main->FindList(store::kDraftsListId)->rows.Count(), 2);

    EXPECT_EQ(transferAll(*main, store::kDraftsListId, store::kViewDrafts, false), 2);
    EXPECT_EQ(prompts.LastMessage(), "2 件移動しました");
    EXPECT_EQ(main->FindList(store::kDraftsListId)->rows.Count(), 0);
    EXPECT_FALSE(fs::exists(data() / "Mail/Ysnd/N000000.txt"));
    // The archive already holds 01_00000000.eml, so the two new mails take 02 and 03.
    EXPECT_EQ(mailsIn(archive()),
              (std::vector<std::string>{"01_00000000.eml", "02_00000000.eml", "03_00000000.eml"}));
    // No dot-named file may be left in the archive after the mails are made.
    for (const std::string& name : archiveFiles())
        EXPECT_FALSE(name.starts_with(".")) << "a temporary file was left: " << name;
    EXPECT_EQ(main->FindList(folderId(*main, archive()))->rows.Count(), 3);

    // Python's email parser reads each made mail back and prints To, Subject, the attachment names
    // and the plain body, one line each.
    const fs::path script = m_dir.path() / "read.py";
    WriteFile(script,
              "import email, email.policy, sys\n"
              "m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)\n"
              "print(m['To']); print(m['Subject'])\n"
              "print([p.get_filename() for p in m.iter_attachments()])\n"
              "print(m.get_body(('plain',)).get_content().strip())\n");
    std::vector<std::string> subjects;
    for (const char* name : {"02_00000000.eml", "03_00000000.eml"}) {
        // A non-zero exit of python3 prints its error output.
        const testsupport::ProcessRun run =
            testsupport::RunProcess({"/usr/bin/python3", script.string(), (archive() / name).string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = testsupport::Lines(run.out);
        ASSERT_EQ(lines.size(), 4u) << run.out;
        EXPECT_EQ(lines[0], "to@example.jp");
        subjects.push_back(lines[1]);
        EXPECT_EQ(lines[2], "['資料.txt']");
        EXPECT_EQ(lines[3], "本文です");
    }
    // Which draft became 02 and which became 03 is not checked, so the subjects are sorted before
    // the comparison.
    std::sort(subjects.begin(), subjects.end());
    EXPECT_EQ(subjects, (std::vector<std::string>{"下書き N000000.txt", "下書き N000001.txt"}));
}

TEST_F(CMainTransferTest, ADraftWhoseMailCannotBeMadeStaysWhereItIs) {
    store::SendItemFileEnv env;
    env.mailRoot = data() / "Mail";
    fs::create_directories(data() / "Mail/Ysnd");
    common::SendItemRecord record;
    record.replyKind = 4;
    record.server = "home";
    record.to = "to@example.jp";
    record.subject = "添付が消えた";
    record.body = "本文";
    // The attachment path names a file that was never written, so the mail for this draft cannot
    // be made.
    record.attachments = (m_dir.path() / "gone.pdf").string();
    const std::string path = (data() / "Mail/Ysnd/N000000.txt").string();
    ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, store::kDraftsListId, env));
    auto main = start();

    EXPECT_EQ(transferAll(*main, store::kDraftsListId, store::kViewDrafts, false), 0);
    // The failure is reported, the draft file and its row stay, and neither a mail nor a dot-named
    // file is left in the archive.
    EXPECT_EQ(prompts.LastMessage(), "ファイルコピーに失敗しました");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(main->FindList(store::kDraftsListId)->rows.Count(), 1);
    EXPECT_TRUE(mailsIn(archive()).empty());
    for (const std::string& name : archiveFiles())
        EXPECT_FALSE(name.starts_with(".")) << name;
}

// A renamed folder takes the trash and junk rows of its deleted mails along: their mirror folders
// move with it, and a mirror already at the new place keeps its own file beside the arriving one.
TEST_F(CMainTransferTest, ARenamedFolderTakesItsTrashAndJunkRowsAlong) {
    // Box gets a trash mirror and a junk mirror. Spam/Renamed already holds a file with the same
    // name as the arriving junk mail.
    WriteFile(data() / "Mail/Dust/Box/t00_00000000.eml", Mail("thrown"));
    WriteFile(data() / "Mail/Spam/Box/j00_00000000.eml", Mail("junk"));
    WriteFile(data() / "Mail/Spam/Renamed/j00_00000000.eml", Mail("older junk"));
    auto main = start();
    const int boxId = folderId(*main, box());
    const fs::path renamed = data() / "Mail/Recv/Renamed";
    // RenameFolder is called after the rename on disk, with the folder's old id, its new name and
    // its new path.
    fs::rename(box(), renamed);
    main->areas().folderDialogs.RenameFolder(boxId, "Renamed", renamed.string());

    const int renamedId = folderId(*main, renamed);
    ASSERT_NE(renamedId, 0);
    EXPECT_EQ(main->FindList(renamedId)->rows.Count(), 3);
    // The folder's rows now point into the new path.
    EXPECT_EQ(fs::path(main->GetRowFilePath(renamedId, 0)).parent_path(), renamed);

    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
    EXPECT_EQ(main->GetRowFilePath(store::kTrashListId, 0),
              (data() / "Mail/Dust/Renamed/t00_00000000.eml").string());
    EXPECT_TRUE(fs::exists(data() / "Mail/Dust/Renamed/t00_00000000.eml"));

    // Every junk row must lie in Spam/Renamed. The older file keeps its content and the folder
    // holds two mails, so the arriving one was written under another name.
    std::vector<std::string> junk;
    for (int row = 0; row < main->FindList(store::kJunkListId)->rows.Count(); ++row)
        junk.push_back(main->GetRowFilePath(store::kJunkListId, row));
    ASSERT_FALSE(junk.empty());
    for (const std::string& path : junk) {
        EXPECT_EQ(fs::path(path).parent_path(), data() / "Mail/Spam/Renamed") << path;
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    EXPECT_EQ(ReadFile(data() / "Mail/Spam/Renamed/j00_00000000.eml"), Mail("older junk"));
    EXPECT_EQ(mailsIn(data() / "Mail/Spam/Renamed").size(), 2u);
}

// A draft deleted into the trash is still an item there: moved out into a folder it becomes a
// mail file, and its trash row and hidden record go.
TEST_F(CMainTransferTest, ADeletedDraftInTheTrashBecomesAMail) {
    store::SendItemFileEnv env;
    env.mailRoot = data() / "Mail";
    fs::create_directories(data() / "Mail/Ysnd");
    common::SendItemRecord record;
    record.replyKind = 4;
    record.server = "home";
    record.to = "to@example.jp";
    record.subject = "捨てた下書き";
    record.body = "本文";
    const std::string path = (data() / "Mail/Ysnd/N000000.txt").string();
    ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, store::kDraftsListId, env));
    auto main = start();
    // OnDeleteItems moves the selected draft into the trash.
    selectAll(*main, store::kDraftsListId, store::kViewDrafts);
    main->areas().deleting.OnDeleteItems();
    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);

    EXPECT_EQ(transferAll(*main, store::kTrashListId, store::kViewTrash, false), 1);
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 0);
    // The move removes the draft record from Mail/Ysnd. The empty archive gives the mail the first
    // number, 01.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(mailsIn(archive()), std::vector<std::string>{"01_00000000.eml"});
    EXPECT_NE(ReadFile(archive() / "01_00000000.eml").find("To: to@example.jp"), std::string::npos);
}

// A deleted address entry in the trash is no mail: a move leaves it there and says so.
TEST_F(CMainTransferTest, AnAddressEntryInTheTrashStaysAndIsCounted) {
    // The address book folder is created before the vCard is written into it.
    const fs::path book = addressbook::AddressBookFolder(data());
    fs::create_directories(book);
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, addressbook::MakeAddressEntryDefaults("home"));
    entry.state = addressbook::kEntryStateNew;
    entry.familyName = "山田";
    entry.address = "taro@example.jp";
    ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
    auto main = start();
    // The entry is deleted into the trash the same way as any list item.
    selectAll(*main, store::kAddressListId, store::kViewAddressList);
    main->areas().deleting.OnDeleteItems();
    ASSERT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);

    // Nothing is moved, the trash row stays, and the message gives the number of address entries
    // that were skipped.
    EXPECT_EQ(transferAll(*main, store::kTrashListId, store::kViewTrash, false), 0);
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
    EXPECT_TRUE(mailsIn(archive()).empty());
    EXPECT_EQ(prompts.LastMessage(), "1 件は宛先リストのアイテムのため移動していません");
}

// An HTML draft goes out as the compose window would send it: its page as the HTML part.
TEST_F(CMainTransferTest, AnHtmlDraftBecomesAnHtmlMail) {
    store::SendItemFileEnv env;
    env.mailRoot = data() / "Mail";
    fs::create_directories(data() / "Mail/Ysnd");
    common::SendItemRecord record;
    record.replyKind = 4;
    record.server = "home";
    record.to = "to@example.jp";
    record.subject = "HTML";
    // The compose window's HTML editor writes its pages under this document type.
    record.body = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                  "<html><body><p>こんにちは</p></body></html>";
    const std::string path = (data() / "Mail/Ysnd/N000000.txt").string();
    ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, store::kDraftsListId, env));
    auto main = start();
    // Copying the HTML draft into the empty archive makes 01_00000000.eml.
    EXPECT_EQ(transferAll(*main, store::kDraftsListId, store::kViewDrafts, true), 1);
    EXPECT_TRUE(fs::exists(path)) << "a copy keeps the draft";

    const fs::path script = m_dir.path() / "html.py";
    WriteFile(script,
              "import email, email.policy, sys\n"
              "m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)\n"
              "print(m['Subject']); print(m.get_body(('html',)).get_content())\n");
    // The parser must find an HTML body. The output starts with the subject, and the paragraph
    // text must appear in the HTML part.
    const testsupport::ProcessRun run = testsupport::RunProcess(
        {"/usr/bin/python3", script.string(), (archive() / "01_00000000.eml").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("HTML\n")) << run.out;
    EXPECT_NE(run.out.find("<p>こんにちは</p>"), std::string::npos) << run.out;
}
