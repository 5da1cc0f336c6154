/*
 * Unit tests for DisplayItemCatalogue's default contents and its lookup, reset and settings-key
 * helpers. A catalogue holds kTableCount tables of kEntryCount CDisplayItem entries. Used entries
 * carry position, order, headings, show, width, alignment and required values, and unused ones
 * equal a default CDisplayItem. In the folder-tree table, the alignment field holds an id that
 * IsTreeItemShown matches, and it returns that entry's current show value.
 */
#include "common/DisplayItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using common::CDisplayItem;
using common::DisplayItemCatalogue;

namespace {

constexpr int kLeft = CDisplayItem::kAlignLeft;
constexpr int kRight = CDisplayItem::kAlignRight;
constexpr int kCentre = CDisplayItem::kAlignCentre;

// Headings of the shown entries of a table, in display order.
std::vector<std::string> ShownHeadings(const DisplayItemCatalogue& c, int table) {
    std::vector<const CDisplayItem*> shown;
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n)
        if (c.Entry(table, n).show != 0)
            shown.push_back(&c.Entry(table, n));
    std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<std::string> names;
    for (auto* item : shown)
        names.push_back(item->shortName);
    return names;
}

TEST(DisplayItemsTest, FreshReceivedListShowsItsDefaultColumns) {
    const DisplayItemCatalogue c;
    EXPECT_EQ(
        ShownHeadings(c, common::kReceivedListTable),
        (std::vector<std::string>{"I", "R", "M", "送信日付", "送信人ﾒｰﾙｱﾄﾞﾚｽ", "送信人名", "件名", "ｻｲｽﾞ"}));
    // Entries 8 to 10 of the received list start off, with columnIndex -1.
    for (int n : {8, 9, 10}) {
        const CDisplayItem& off = c.Entry(common::kReceivedListTable, n);
        EXPECT_EQ(off.show, 0) << off.shortName;
        EXPECT_EQ(off.columnIndex, -1) << off.shortName;
    }
    EXPECT_EQ(c.Entry(common::kReceivedListTable, 8).shortName, "受信日付");
    EXPECT_EQ(c.Entry(common::kReceivedListTable, 9).shortName, "宛先");
    EXPECT_EQ(c.Entry(common::kReceivedListTable, 10).shortName, "送信ﾒｰﾗｰ");
}

TEST(DisplayItemsTest, EntriesNumberThemselvesAndUnusedOnesAreEmpty) {
    const DisplayItemCatalogue c;
    // Used entries per table, in table index order.
    const int usedCount[] = {11, 12, 9, 9, 12};
    for (int t = 0; t < DisplayItemCatalogue::kTableCount; ++t)
        for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n) {
            SCOPED_TRACE(testing::Message() << "table " << t << " entry " << n);
            const CDisplayItem& e = c.Entry(t, n);
            if (n >= usedCount[t]) {
                // Entries past the used count must compare equal to a default CDisplayItem.
                EXPECT_EQ(e, CDisplayItem{});
                continue;
            }
            EXPECT_EQ(e.position, n);
            EXPECT_EQ(e.order, n);
            EXPECT_FALSE(e.shortName.empty());
            EXPECT_FALSE(e.description.empty());
            // List tables start with columnIndex -1, while the tree starts at 0.
            EXPECT_EQ(e.columnIndex, t == common::kFolderTreeTable ? 0 : -1);
        }
    // Entry checks both indices and throws std::out_of_range; table 5 and entry 12 are each one
    // past the end.
    EXPECT_THROW(c.Entry(5, 0), std::out_of_range);
    EXPECT_THROW(c.Entry(0, 12), std::out_of_range);
    EXPECT_THROW(c.Entry(-1, 0), std::out_of_range);
}

// In tree rows, width is 0 and alignment holds the id, such as 40001 for entry 0, instead of a
// text alignment.
TEST(DisplayItemsTest, DefaultRowsOfEachTable) {
    const struct {
        int table, entry;
        const char* heading;
        const char* description;
        int show, width, alignment, required;
    } rows[] = {
        {common::kReceivedListTable, 0, "I", "状態、種別(I)", 1, 22, kCentre, 1},
        {common::kReceivedListTable, 4, "送信人ﾒｰﾙｱﾄﾞﾚｽ", "送信人のメールアドレス", 1, 120, kLeft, 0},
        {common::kReceivedListTable, 7, "ｻｲｽﾞ", "メールサイズ", 1, 60, kRight, 1},
        {common::kReceivedListTable, 10, "送信ﾒｰﾗｰ", "送信者が使用したメールソフト", 0, 150, kLeft, 0},
        {common::kTrashTable, 0, "I", "アイテムの種類", 1, 28, kLeft, 1},
        {common::kTrashTable, 3, "削除日付", "ごみ箱、迷惑メールフォルダに入った日付", 1, 130, kCentre, 1},
        {common::kTrashTable, 11, "ﾌｫﾙﾀﾞ", "削除前に存在したフォルダ", 1, 100, kLeft, 0},
        {common::kAddressListTable, 3, "識別名2", "識別名の名前の氏名を逆にしたもの", 0, 130, kLeft, 0},
        {common::kAddressListTable, 7, "ｻｰﾊﾞｰ", "送信時に使用するメールサーバー", 1, 100, kLeft, 1},
        {common::kAddressListTable, 8, "回数", "この項目を使用した回数", 1, 40, kRight, 0},
        {common::kDraftsTable, 1, "A", "付加情報(添付ファイルの有無、HTMLメール)", 1, 28, kCentre, 1},
        {common::kDraftsTable, 5, "件名", "メールの件名（Subject）", 1, 250, kLeft, 1},
        {common::kDraftsTable, 7, "ﾒｰﾙｻｰﾊﾞｰ", "送信したあるいは送信する予定のメールサーバー", 1, 100, kLeft,
         1},
        {common::kFolderTreeTable, 0, "受信ﾘｽﾄ", "サーバー毎の受信メールを保存するリスト", 2, 0, 40001, 1},
        {common::kFolderTreeTable, 9, "Webﾒｰﾙ", "Webメールを操作するタブ", 1, 0, 1632, 0},
        {common::kFolderTreeTable, 11, "Windows メール", "Windows メールの仮想フォルダ", 1, 0, 40005, 0},
    };
    const DisplayItemCatalogue c;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.heading);
        const CDisplayItem& e = c.Entry(r.table, r.entry);
        EXPECT_EQ(e.shortName, r.heading);
        EXPECT_EQ(e.description, r.description);
        EXPECT_EQ(e.show, r.show);
        EXPECT_EQ(e.width, r.width);
        EXPECT_EQ(e.alignment, r.alignment);
        EXPECT_EQ(e.required, r.required);
    }
}

TEST(DisplayItemsTest, TreeItemShownState) {
    DisplayItemCatalogue c;
    // An id not found in the tree table gives 0, both for an unknown value and for 0.
    EXPECT_EQ(c.IsTreeItemShown(21000), 0);
    EXPECT_EQ(c.IsTreeItemShown(0), 0);
    EXPECT_EQ(c.IsTreeItemShown(40001), 2);
    EXPECT_EQ(c.IsTreeItemShown(40002), 2);
    EXPECT_EQ(c.IsTreeItemShown(1030), 1);
    std::set<int> ids;
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n)
        ids.insert(c.Entry(common::kFolderTreeTable, n).alignment);
    EXPECT_EQ(ids,
              (std::set<int>{40001, 1030, 1038, 1033, 1034, 1260, 1031, 40003, 40004, 1632, 40002, 40005}));

    // IsTreeItemShown reads the live show value, so switching off entry 8, whose id is 40004,
    // makes it return 0.
    c.Entry(common::kFolderTreeTable, 8).show = 0; // broadcast switched off
    EXPECT_EQ(c.IsTreeItemShown(40004), 0);
}

TEST(DisplayItemsTest, ResetRestoresOnlyTheChosenTable) {
    DisplayItemCatalogue c;
    const DisplayItemCatalogue fresh;
    for (int t = 0; t < DisplayItemCatalogue::kTableCount; ++t) {
        c.Entry(t, 0).order = 7;
        c.Entry(t, 0).show = 0;
        c.Entry(t, 2).shortName = "changed";
    }
    c.Entry(common::kTrashTable, 3).columnIndex = 4;

    // Resetting only the trash table must make its entries equal a fresh catalogue's, including
    // the changed columnIndex. The other four tables keep their edits.
    c.ResetDisplayItems(common::kTrashTable);
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n)
        EXPECT_EQ(c.Entry(common::kTrashTable, n), fresh.Entry(common::kTrashTable, n)) << n;
    for (int t : {0, 2, 3, 4}) {
        EXPECT_EQ(c.Entry(t, 0).order, 7) << t;
        EXPECT_EQ(c.Entry(t, 0).show, 0) << t;
        EXPECT_EQ(c.Entry(t, 2).shortName, "changed") << t;
    }
    // Tree entry 0 still has show 0, so its id reads as not shown.
    EXPECT_EQ(c.IsTreeItemShown(40001), 0);

    // An empty entry that was written to is cleared again.
    c.Entry(common::kDraftsTable, 10) = c.Entry(common::kDraftsTable, 1);
    // An out-of-range table number leaves everything as it was, while -1 resets every table.
    c.ResetDisplayItems(7); // no such table: nothing happens
    EXPECT_EQ(c.Entry(common::kDraftsTable, 10).shortName, "A");
    c.ResetDisplayItems(-1);
    for (int t = 0; t < DisplayItemCatalogue::kTableCount; ++t)
        for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n)
            EXPECT_EQ(c.Entry(t, n), fresh.Entry(t, n)) << t << " " << n;
}

TEST(DisplayItemsTest, SettingsKeysAndTheirOrder) {
    std::vector<std::string> keys;
    // kSettingsOrder lists the tables in the order their keys appear; SettingsKeyPrefix returns
    // nullptr for a table number out of range.
    for (int t : DisplayItemCatalogue::kSettingsOrder)
        keys.push_back(DisplayItemCatalogue::SettingsKeyPrefix(t));
    EXPECT_EQ(keys, (std::vector<std::string>{"LList", "MList", "DList", "RList", "TList"}));
    EXPECT_STREQ(DisplayItemCatalogue::SettingsKeyPrefix(common::kTrashTable), "DList");
    EXPECT_STREQ(DisplayItemCatalogue::SettingsKeyPrefix(common::kAddressListTable), "MList");
    EXPECT_EQ(DisplayItemCatalogue::SettingsKeyPrefix(5), nullptr);
    EXPECT_EQ(DisplayItemCatalogue::SettingsKeyPrefix(-1), nullptr);
}

} // namespace
