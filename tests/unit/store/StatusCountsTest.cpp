/*
 * Checks the status bar texts that BuildStatusTexts derives from a list pane's rows and a
 * StatusCountInput. Panes are built in memory with one flags cell and one size cell per row. The
 * formatter wraps the byte total in brackets, so a test can read the number that went into the
 * text. Cases vary the view kind, the counting and folder-size switches and the extra sizes the
 * caller supplies, over non-empty, empty and item lists.
 */
#include "store/StatusCounts.h"

#include <gtest/gtest.h>

#include <string>

#include "store/ListIds.h"

using store::ListPane;
using store::StatusCountInput;

namespace {

// Stands in for the byte-size formatter: the number in brackets.
std::string Bytes(int64_t size) {
    return "[" + std::to_string(size) + "]";
}

// A list with one row per (flags word, size) pair.
ListPane PaneWithRows(int listId, std::initializer_list<std::pair<const char*, const char*>> rows) {
    ListPane pane;
    pane.InitForList(listId, common::DisplayItemCatalogue());
    const int sizeItem = listId == store::kTrashListId || listId == store::kJunkListId
                             ? int(store::trash::kSize)
                             : int(store::received::kSize);
    for (auto [flags, size] : rows) {
        store::ListRow row;
        // Cells are sized to the pane's columns first, so SetCell writes into an existing slot.
        row.ResizeCells(pane.columns.Count());
        if (pane.columns.flagColumn >= 0)
            row.SetCell(pane.columns.flagColumn, flags);
        if (pane.columns.ColumnOf(sizeItem) >= 0)
            row.SetCell(pane.columns.ColumnOf(sizeItem), size);
        pane.rows.Append(std::move(row));
    }
    return pane;
}

TEST(StatusCountsTest, MailFolderCountsUnreadAndTotalsSizesWithListFile) {
    // Unread: flags without bit 0x1 ("-2147483647" is 0x80000001 written signed: read).
    const ListPane pane =
        PaneWithRows(21000, {{"0", "100"}, {"1", "250"}, {"48", "1000"}, {"-2147483647", "5"}});
    StatusCountInput input;
    input.viewKind = store::kViewMailFolder;
    input.folderSizeOption = true;
    input.listFileSize = 40;
    // The total is the row sizes 100 + 250 + 1000 + 5 = 1355 plus the list file's 40, giving 1395.
    const store::StatusTexts texts = store::BuildStatusTexts(pane, input, Bytes);
    EXPECT_EQ(texts.unreadCount, 2);
    EXPECT_EQ(texts.totalText, "このフォルダの合計　[1395]");
    EXPECT_EQ(texts.countText, "4 件のメールがあります、2 件が未読です");

    // With the folder size option off, the total text is empty even though the sizes are known.
    input.folderSizeOption = false;
    EXPECT_EQ(store::BuildStatusTexts(pane, input, Bytes).totalText, "");
}

TEST(StatusCountsTest, ReceivedViewTexts) {
    struct Case {
        const char* name;
        int listId;
        int viewKind;
        bool countingOff;
        bool otherStoreAsFolders;
        const char* countText;
        bool hasTotal;
    };
    // Both rows carry bit 0x1 ("1" and "33"), so every mail view reports no unread mail. Sizes 10
    // + 20 give the total 30, with no list file size. Turning counting off removes the total but
    // keeps the count text. An other-programs list shown as folders counts items instead of mails.
    const Case cases[] = {
        {"all read", 21000, store::kViewMailFolder, false, false, "2 件のメールがあります、全て既読です",
         true},
        {"counting off", 21000, store::kViewMailFolder, true, false, "2 件のメールがあります、全て既読です",
         false},
        {"trash", store::kTrashListId, store::kViewTrash, false, false,
         "2 件のメールがあります、全て既読です", true},
        {"other store as folders", store::kOtherProgramsListId, store::kViewOtherPrograms, false, true,
         "2 件のアイテムがあります", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListPane pane = PaneWithRows(c.listId, {{"1", "10"}, {"33", "20"}});
        StatusCountInput input;
        input.viewKind = c.viewKind;
        input.countingOff = c.countingOff;
        input.otherStoreAsFolders = c.otherStoreAsFolders;
        input.folderSizeOption = true;
        const store::StatusTexts texts = store::BuildStatusTexts(pane, input, Bytes);
        EXPECT_EQ(texts.countText, c.countText);
        EXPECT_EQ(texts.hasTotal, c.hasTotal);
        EXPECT_EQ(texts.totalText, c.hasTotal ? "このフォルダの合計　[30]" : "");
    }
}

TEST(StatusCountsTest, EmptyListTextsByView) {
    const std::pair<int, const char*> cases[] = {
        {store::kViewMailFolder, "受信メールがありません"},
        {store::kViewTrash, "削除メールがありません"},
        {store::kViewJunk, "迷惑メールがありません"},
        {store::kViewAddressList, "アイテムがありません"},
        {store::kViewSent, "アイテムがありません"},
        {store::kViewDrafts, "アイテムがありません"},
        {store::kViewOtherPrograms, "アイテムがありません"},
        {store::kViewPending, ""},
        {store::kViewBackup, ""},
        {store::kViewBroadcast, ""},
    };
    // One empty pane serves every view, so the text depends only on viewKind; three views expect
    // an empty count text.
    const ListPane pane = PaneWithRows(21000, {});
    for (auto [viewKind, text] : cases) {
        StatusCountInput input;
        input.viewKind = viewKind;
        EXPECT_EQ(store::BuildStatusTexts(pane, input, Bytes).countText, text) << viewKind;
    }
}

TEST(StatusCountsTest, EmptyTrashShowsNoTotalWithTheOptionOff) {
    const ListPane trash = PaneWithRows(store::kTrashListId, {});
    StatusCountInput input;
    input.viewKind = store::kViewTrash;
    // The list file size is set while the size option is still off, showing that the option alone
    // decides whether a total appears.
    input.listFileSize = 12;
    store::StatusTexts texts = store::BuildStatusTexts(trash, input, Bytes);
    EXPECT_EQ(texts.countText, "削除メールがありません");
    EXPECT_EQ(texts.totalText, "");
    input.folderSizeOption = true;
    // With no rows, the total is the list file size by itself: 12.
    EXPECT_EQ(store::BuildStatusTexts(trash, input, Bytes).totalText, "このフォルダの合計　[12]");
}

TEST(StatusCountsTest, ItemListsCountItemsAndShowTheCallersTotal) {
    const ListPane sent = PaneWithRows(store::kSentListId, {{"", ""}, {"", ""}, {"", ""}});
    StatusCountInput input;
    input.viewKind = store::kViewSent;
    input.folderSizeOption = true;
    // Item lists count rows as items and do not total their rows' sizes. hasTotal stays false, and
    // the text is empty while filesTotal is zero.
    store::StatusTexts texts = store::BuildStatusTexts(sent, input, Bytes);
    EXPECT_EQ(texts.countText, "3 件のアイテムがあります");
    EXPECT_FALSE(texts.hasTotal);
    EXPECT_EQ(texts.totalText, "");
    input.filesTotal = 4096;
    // A non-zero filesTotal from the caller is shown as the folder total.
    EXPECT_EQ(store::BuildStatusTexts(sent, input, Bytes).totalText, "このフォルダの合計　[4096]");
}

} // namespace
