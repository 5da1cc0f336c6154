/*
 * Tests the sent, drafts and pending item lists: the icon and note chosen from the start of a
 * record's file name, loading a pending folder into rows, removing leftover item folders, adding
 * or updating one row, and rewriting a record's mark and kind. The fixture points the environment
 * at a temporary mail root and data folder. Pane builds a pane from the catalogue, and Cell reads
 * a cell by catalogue entry rather than by column number.
 */
#include "store/SendItemList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Codepage.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

class SendItemListTest : public ::testing::Test {
protected:
    SendItemListTest() {
        env.mailRoot = root;
        env.dataFolder = dir.path();
    }

    // A pane of `listId` with the default columns.
    store::ListPane Pane(int listId) {
        store::ListPane pane;
        pane.InitForList(listId, catalogue);
        return pane;
    }
    std::string Cell(const store::ListPane& pane, int row, int item) {
        return std::string(pane.rows.Cell(row, pane.columns.ColumnOf(item)));
    }

    testsupport::TempDir dir;
    fs::path root = dir / "Mail";
    store::SendItemFileEnv env;
    common::DisplayItemCatalogue catalogue;
};

TEST_F(SendItemListTest, IconsAndNotesFollowTheFirstLetter) {
    struct Case {
        int listId;
        const char* name;
        int icon;
        const char* note;
    } cases[] = {
        {store::kPendingListId, "NF000000.txt", 25, "自動回送機能で送信を保留しているアイテムです"},
        {store::kPendingListId, "a000000.txt", 24, "送信を保留しているアイテムです"},
        {store::kPendingListId, "AN000000.txt", 24, "送信を保留しているアイテムです"},
        {store::kPendingListId, "t000000.txt", 24,
         "自動回送機能で指定時間まで送信を保留しているアイテムです"},
        {store::kPendingListId, "X000000.txt", 24, ""},
        {store::kDraftsListId, "N000000.txt", 9, "このアイテムはメール送信後にこのフォルダから削除されます"},
        {store::kDraftsListId, "L000000.txt", 10, "このアイテムは定型文書なので送信後に削除されません"},
        {store::kSentListId, "N000000.txt", 15, "新規作成して送信されたアイテムです"},
        {store::kSentListId, "R000000.txt", 12, "送信者に返信されたアイテムです"},
        {store::kSentListId, "F000000.txt", 22, "回送したアイテムです"},
        {store::kSentListId, "U000000.txt", 23, "自動回送したアイテムです"},
        {store::kSentListId, "I000000.txt", 24, "未送信フォルダから送信したアイテムです"},
        {store::kSentListId, "X000000.txt", 0, ""},
        {store::kSentListId, "", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store::SendItemRowIcon(c.listId, c.name), c.icon) << c.listId << " " << c.name;
        // The note is chosen by the view kind that the list id maps to, not by the list id
        // directly.
        EXPECT_EQ(store::SendItemKindNote(store::ListIdToViewKind(c.listId), c.name), c.note)
            << c.listId << " " << c.name;
    }
}

TEST_F(SendItemListTest, FillListsVisibleRecordsAndTidiesItemFolders) {
    const fs::path resv = root / "Resv";
    const std::string first =
        "Date: 10:00 01/02/2024\r\nReply: 4\r\nServer: 仕事\r\nFrom: 太郎\r\nMark: 2\r\n"
        "To: a@example.jp\r\nSubject: 一通目\r\nText: \r\n<!DOCTYPE HTML PUBLIC "
        "\"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";
    // The first record is written in CP932, so the Japanese names, server and subject below come
    // out right only if the loader converts them.
    WriteFile(resv / "AN000000.txt", platform::Utf8ToCp932(first));
    WriteFile(resv / "AN000000" / "x.bin", "x");
    WriteFile(resv / "NF000000.txt",
              "Date: 09:00 01/02/2024\r\nReply: 9\r\nTo: b@example.jp\r\nAttfr: x.bin\r\n");
    WriteFile(resv / "NF000000" / "x.bin", "x");
    WriteFile(resv / "a000001.txt", "Date: 11:00 01/02/2024\r\nSubject: hidden\r\n");
    WriteFile(resv / "a000001" / "Mail.txt", "kept: its record is only hidden");
    // This record is made hidden and gets no row, yet its item folder is kept.
    ASSERT_TRUE(platform::SetFileHidden(resv / "a000001.txt", false));
    // A record without a date gets no row.
    WriteFile(resv / "a000002.txt", "Subject: no date\r\n");
    // Neither "custom.txt" nor "list.txt" is treated as a record, so they take no progress step
    // and get no row.
    WriteFile(resv / "custom.txt", "Date: 11:00 01/02/2024\r\n");
    WriteFile(resv / "list.txt", "Date: 11:00 01/02/2024\r\n");
    // An item folder with no record is removed together with its subfolders.
    WriteFile(resv / "a000009" / "Mail.txt", "record gone");
    fs::create_directories(resv / "a000009" / "deeper");
    // The "Attf" folder is kept even though it has no record.
    WriteFile(resv / "Attf" / "keep.bin", "attf");
    fs::create_directories(dir / "elsewhere");
    // A symbolic link in place of an item folder may be removed, but the folder it points to must
    // survive.
    fs::create_directory_symlink(dir / "elsewhere", resv / "a000010");

    store::ListPane pane = Pane(store::kPendingListId);
    pane.settings.sortColumn = pane.columns.ColumnOf(store::drafts::kSavedDate);
    // Sorting by saved date ascending puts the 09:00 "NF" record before the 10:00 "AN" record.
    pane.settings.sortDirection = 1;
    int steps = 0;
    const int selected =
        store::LoadSendItemList(pane, root, (resv / "an000000.TXT").string(), env, [&steps] { ++steps; });

    ASSERT_EQ(pane.rows.Count(), 2);
    EXPECT_EQ(steps, 4);    // the four record files other than "custom.txt" and "list.txt"
    EXPECT_EQ(selected, 1); // the remembered file, letters without case
    // Row 0 is the earlier save.
    EXPECT_EQ(pane.rows.Cell(0, pane.columns.fileColumn), "NF000000.txt");
    EXPECT_EQ(pane.rows.Row(0).image, 25);
    EXPECT_EQ(Cell(pane, 0, store::drafts::kExtra), "A");
    EXPECT_EQ(Cell(pane, 0, store::drafts::kTo), "b@example.jp");
    EXPECT_EQ(Cell(pane, 1, store::drafts::kExtra), "H");
    EXPECT_EQ(Cell(pane, 1, store::drafts::kMark), store::MarkSymbol(2).symbol);
    EXPECT_EQ(Cell(pane, 1, store::drafts::kFromName), "太郎");
    EXPECT_EQ(Cell(pane, 1, store::drafts::kSubject), "一通目");
    EXPECT_EQ(Cell(pane, 1, store::drafts::kSavedDate), "10:00 01/02/2024");
    EXPECT_EQ(Cell(pane, 1, store::drafts::kServer), "仕事");
    // The size cell is the record file's size in bytes.
    EXPECT_EQ(Cell(pane, 1, store::drafts::kSize), std::to_string(fs::file_size(resv / "AN000000.txt")));
    EXPECT_EQ(pane.rows.Row(1).image, 24);

    EXPECT_FALSE(fs::exists(resv / "a000009"));
    EXPECT_TRUE(fs::exists(resv / "a000001" / "Mail.txt"));
    EXPECT_TRUE(fs::exists(resv / "AN000000" / "x.bin"));
    EXPECT_TRUE(fs::exists(resv / "Attf" / "keep.bin"));
    EXPECT_TRUE(fs::exists(dir / "elsewhere"));
}

TEST_F(SendItemListTest, OtherListsAreOnlyEmptied) {
    store::ListPane pane = Pane(store::kTrashListId);
    pane.rows.Append({{"x"}, 0, 0});
    // Loading a list that is not a send-item list only clears it and returns -1.
    EXPECT_EQ(store::LoadSendItemList(pane, root, "", env), -1);
    EXPECT_EQ(pane.rows.Count(), 0);
}

TEST_F(SendItemListTest, AddRowUpdatesTheRowOfTheSameFile) {
    store::ListPane pane = Pane(store::kSentListId);
    common::SendItemRecord record;
    record.recordPath = (root / "Send" / "R000000.txt").string();
    // A record with no date is refused with -1.
    EXPECT_EQ(store::AddSendItemRow(pane, record, false), -1); // no date: no row
    record.date = "10:00 01/02/2024";
    record.subject = "one";
    EXPECT_EQ(store::AddSendItemRow(pane, record, false), 0);
    record.subject = "two";
    // A second add for the same recordPath rewrites row 0 instead of adding a row.
    EXPECT_EQ(store::AddSendItemRow(pane, record, false), 0);
    EXPECT_EQ(Cell(pane, 0, store::drafts::kSubject), "two");
    // With the last argument true, the same record gets a second row, at index 1.
    EXPECT_EQ(store::AddSendItemRow(pane, record, true), 1);
}

TEST_F(SendItemListTest, MarkAndKindChangesRewriteTheRecord) {
    const fs::path path = root / "Send" / "N000000.txt";
    WriteFile(path, "Date: 10:00 01/02/2024\r\nReply: 4\r\nSubject: s\r\nText: \r\nbody\r\n");
    // The mark and the kind are written into the record file itself. The read-back shows both as 5
    // while the subject and body stay intact, and a missing file makes the call return false.
    ASSERT_TRUE(store::SetSendItemMark(path.string(), 5, env));
    ASSERT_TRUE(store::SetSendItemKind(path.string(), 5, env));
    common::SendItemRecord record;
    store::ReadSendItemRecord(path.string(), record, env);
    EXPECT_EQ(record.mark, 5);
    EXPECT_EQ(record.replyKind, 5);
    EXPECT_EQ(record.subject, "s");
    EXPECT_EQ(record.body, "body\r\n");
    EXPECT_FALSE(store::SetSendItemMark((root / "Send" / "missing.txt").string(), 1, env));
}

} // namespace
