/*
 * Checks how column layouts are built for each list from the display-item catalogue: titles,
 * widths, the hidden file and Flag columns at the tail, the initial sort column and the mark
 * column. BuildColumnLayout and ColumnLayoutFor take a list id and a catalogue and return a
 * ColumnLayout, and the tests show that building also writes each entry's columnIndex back into
 * the catalogue. For that reason each test, and each table case, starts from a fresh catalogue.
 * The ListPane tests then check that InitForList resets a pane, rebuilds its columns from the
 * catalogue and reports its resets to a rows observer in matched begin/end pairs.
 */
#include "store/ListColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/ListIds.h"
#include "store/ListPane.h"

using common::DisplayItemCatalogue;
using store::ColumnLayout;
using store::ListPane;

namespace {

// Collects the titles in column order so a whole layout can be compared against one expected
// vector.
std::vector<std::string> Titles(const ColumnLayout& layout) {
    std::vector<std::string> titles;
    for (const store::ListColumn& column : layout.columns)
        titles.push_back(column.title);
    return titles;
}

// Counts the resets a view of the rows is told about.
class ResetCounter : public store::ListRowsObserver {
public:
    // Only the reset callbacks are counted; every other notification is accepted and ignored, so
    // row inserts and removals done by the pane do not disturb the counts.
    void BeginInsertRows(int, int) override {}
    void EndInsertRows() override {}
    void BeginRemoveRows(int, int) override {}
    void EndRemoveRows() override {}
    void RowChanged(int) override {}
    void BeginReorder() override {}
    void EndReorder(const std::vector<int>&) override {}
    void BeginReset() override { ++begun; }
    void EndReset() override { ++ended; }
    // Both counters start at zero; tests compare them to see that each BeginReset was matched by
    // an EndReset.
    int begun = 0;
    int ended = 0;
};

// The default catalogue shows received-table entries 0 to 7 in order. The layout then appends the
// file-name column and the Flag column, both 0 wide so they stay hidden.
TEST(ListColumnsTest, FreshReceivedListHasDefaultColumnsAndHiddenTail) {
    DisplayItemCatalogue catalogue;
    const ColumnLayout layout = store::BuildColumnLayout(21000, catalogue);
    EXPECT_EQ(Titles(layout), (std::vector<std::string>{"I", "R", "M", "送信日付", "送信人ﾒｰﾙｱﾄﾞﾚｽ",
                                                        "送信人名", "件名", "ｻｲｽﾞ", "ﾌｧｲﾙ名", "Flag"}));
    EXPECT_EQ(layout.Widths(), (std::vector<int>{22, 28, 28, 130, 120, 120, 390, 60, 0, 0}));
    EXPECT_EQ(layout.fileColumn, 8);
    EXPECT_EQ(layout.flagColumn, 9);
    // ColumnOf and ItemAt look up in opposite directions: kSubject sits in column 6, and column 7
    // holds kSize.
    EXPECT_EQ(layout.ColumnOf(store::received::kSubject), 6);
    EXPECT_EQ(layout.ItemAt(7), store::received::kSize);
    EXPECT_EQ(layout.initialSortColumn, 3); // sent date
    EXPECT_EQ(layout.markColumn, 2);
    // Entries 0..7 are told their own position as columnIndex. Entries 8, 9 and 10 are not shown
    // by default and get -1, marking an entry that has no column.
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(catalogue.Entry(common::kReceivedListTable, n).columnIndex, n <= 7 ? n : -1) << n;
    EXPECT_EQ(catalogue.Entry(common::kReceivedListTable, 11).columnIndex,
              0); // the empty entry stays untouched
}

// Catalogue orders decide column positions. Sent date gets order 8 and received date gets order 3
// and is shown, so received date moves to column 3 and sent date to column 8, after size.
TEST(ListColumnsTest, ReorderedCatalogueMovesColumnsAndSortColumn) {
    DisplayItemCatalogue catalogue;
    auto& sent = catalogue.Entry(common::kReceivedListTable, store::received::kSentDate);
    auto& received = catalogue.Entry(common::kReceivedListTable, store::received::kReceivedDate);
    sent.order = 8;
    received.order = 3;
    received.show = 1;
    const ColumnLayout layout = store::BuildColumnLayout(41000, catalogue);
    EXPECT_EQ(Titles(layout),
              (std::vector<std::string>{"I", "R", "M", "受信日付", "送信人ﾒｰﾙｱﾄﾞﾚｽ", "送信人名", "件名",
                                        "ｻｲｽﾞ", "送信日付", "ﾌｧｲﾙ名", "Flag"}));
    // The initial sort column follows the sent-date entry to its new position instead of staying
    // at column 3.
    EXPECT_EQ(layout.initialSortColumn, 8);
    // The layout build writes the new positions back into the catalogue entries reached through
    // the references taken above.
    EXPECT_EQ(sent.columnIndex, 8);
    EXPECT_EQ(received.columnIndex, 3);
}

// Each case hides or shows entries of one table and checks the starting sort column and the mark
// column. In table 0 with sent date (entry 3) hidden and received date (entry 8) shown, received
// date becomes the sort column at index 7. With both dates hidden, the sort falls back to column
// 0. A table-1 list without deleted date reports -1, and hiding entry 2 of the received table
// leaves no mark column.
TEST(ListColumnsTest, InitialSortColumnFallsBackByTable) {
    struct Case {
        const char* name;
        int listId;
        int table;
        std::vector<std::pair<int, int>> shows; // entry, show
        int sortColumn;
        int markColumn;
    };
    const Case cases[] = {
        {"received date when sent date hidden", 21003, 0, {{3, 0}, {8, 1}}, 7, 2},
        {"column 0 when both dates hidden", 21003, 0, {{3, 0}}, 0, 2},
        {"other programs always 0", store::kOtherProgramsListId, 0, {}, 0, 2},
        {"mark column hidden", 21000, 0, {{2, 0}}, 2, -1},
        {"trash sorts by deleted date", store::kTrashListId, 1, {}, 3, 2},
        {"trash without deleted date: -1", store::kJunkListId, 1, {{3, 0}}, -1, 2},
        {"drafts by saved date", store::kDraftsListId, 3, {}, 6, 2},
        {"sent without saved date: 0", store::kSentListId, 3, {{6, 0}}, 0, 2},
        {"address by recipient name", store::kAddressListId, 2, {}, 4, 1},
        {"address without ident name: 0", store::kAddressListId, 2, {{2, 0}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new catalogue per case keeps one case's show flags from reaching the next.
        DisplayItemCatalogue catalogue;
        for (auto [entry, show] : c.shows)
            catalogue.Entry(c.table, entry).show = show;
        const ColumnLayout layout = store::ColumnLayoutFor(c.listId, catalogue);
        EXPECT_EQ(layout.table, c.table);
        EXPECT_EQ(layout.initialSortColumn, c.sortColumn);
        EXPECT_EQ(layout.markColumn, c.markColumn);
    }
}

// The trash list ends on Flag after the file column. Drafts and address lists end on the file
// column, which has the same title as in the received list, is 0 wide, and comes with no Flag
// column (-1).
TEST(ListColumnsTest, OnlyReceivedAndTrashTablesHaveFlagColumn) {
    const DisplayItemCatalogue catalogue;
    const ColumnLayout trash = store::ColumnLayoutFor(store::kTrashListId, catalogue);
    EXPECT_EQ(trash.Count(), 11); // 9 shown of 12, file, Flag
    EXPECT_EQ(trash.flagColumn, 10);
    // For lists without Flag, the file column is always the last one, so fileColumn equals Count()
    // - 1.
    for (int id : {store::kDraftsListId, store::kAddressListId}) {
        const ColumnLayout layout = store::ColumnLayoutFor(id, catalogue);
        EXPECT_EQ(layout.flagColumn, -1) << id;
        EXPECT_EQ(layout.fileColumn, layout.Count() - 1) << id;
        EXPECT_EQ(layout.columns.back().title, "ﾌｧｲﾙ名") << id;
        EXPECT_EQ(layout.columns.back().width, 0) << id;
    }
}

// Moving entry 4 to order 11 leaves a gap at order 4. No column is lost: the moved entry takes its
// place after every lower order and before the file and Flag columns.
TEST(ListColumnsTest, GapInStoredOrdersLosesNoColumn) {
    DisplayItemCatalogue catalogue;
    // Orders 0..10 with 4 missing: "送信人ﾒｰﾙｱﾄﾞﾚｽ" moved to 11.
    catalogue.Entry(common::kReceivedListTable, 4).order = 11;
    const ColumnLayout layout = store::ColumnLayoutFor(21000, catalogue);
    EXPECT_EQ(Titles(layout), (std::vector<std::string>{"I", "R", "M", "送信日付", "送信人名", "件名", "ｻｲｽﾞ",
                                                        "送信人ﾒｰﾙｱﾄﾞﾚｽ", "ﾌｧｲﾙ名", "Flag"}));
}

// Junk-sender, group and broadcast lists have fixed titles and widths of their own. Group and
// broadcast lists draw striped rows, the broadcast lists have no file column, and their mark
// column is the last, untitled one.
TEST(ListColumnsTest, FixedListsHaveTheirOwnColumns) {
    const DisplayItemCatalogue catalogue;
    const ColumnLayout junkSenders = store::ColumnLayoutFor(store::kJunkSenderListId, catalogue);
    EXPECT_EQ(Titles(junkSenders), (std::vector<std::string>{"登録迷惑メール発信元アドレス"}));
    EXPECT_EQ(junkSenders.columns[0].alignment, common::CDisplayItem::kAlignCentre);
    EXPECT_EQ(junkSenders.Widths(), (std::vector<int>{190}));
    EXPECT_EQ(junkSenders.markColumn, -1);

    const ColumnLayout group = store::ColumnLayoutFor(store::kGroupListId, catalogue);
    EXPECT_EQ(Titles(group), (std::vector<std::string>{"", "M", "宛先名", "メールアドレス"}));
    EXPECT_EQ(group.Widths(), (std::vector<int>{28, 28, 100, 100}));
    EXPECT_EQ(group.markColumn, 1);
    EXPECT_TRUE(group.stripedRows);

    for (int id : {store::kBroadcastRosterListId, store::kBroadcastBoxListId}) {
        const ColumnLayout roster = store::ColumnLayoutFor(id, catalogue);
        EXPECT_EQ(Titles(roster), (std::vector<std::string>{"メールアドレス", "宛先名", "", ""}));
        EXPECT_EQ(roster.Widths(), (std::vector<int>{150, 150, 0, 0}));
        EXPECT_EQ(roster.markColumn, 3);
        EXPECT_TRUE(roster.stripedRows);
        EXPECT_EQ(roster.fileColumn, -1);
    }
}

// A pane carrying values from a previous list is re-initialised for the backup list. Its fields
// return to defaults except staleMark, its rows are cleared, and list defaults for kind, sort,
// mark column, colours and empty text are applied.
TEST(ListPaneTest, InitForListResetsFieldsAndAppliesListDefaults) {
    DisplayItemCatalogue catalogue;
    ListPane pane;
    pane.inUse = true;
    pane.staleMark = true;
    pane.ordinal = 4;
    pane.displayName = "old";
    pane.settings.viewMode = 3;
    pane.settings.sorting.keywords[0] = "key";
    pane.settings.replyServer = "srv";
    pane.settingsChanged = true;
    pane.rows.Append(store::ListRow{{"x"}});
    ResetCounter counter;
    // The observer is attached after the row is appended, so only the resets done by InitForList
    // are counted.
    pane.rows.SetObserver(&counter);

    pane.InitForList(store::kBackupListId, catalogue);
    EXPECT_EQ(pane.listId, store::kBackupListId);
    EXPECT_FALSE(pane.inUse);
    EXPECT_TRUE(pane.staleMark); // belongs to a folder-table rebuild in progress
    EXPECT_EQ(pane.ordinal, -1);
    EXPECT_TRUE(pane.displayName.empty());
    EXPECT_EQ(pane.settings.viewMode, 0);
    EXPECT_TRUE(pane.settings.sorting.keywords[0].empty());
    EXPECT_TRUE(pane.settings.replyServer.empty());
    EXPECT_FALSE(pane.settingsChanged);
    EXPECT_EQ(pane.rows.Count(), 0);
    EXPECT_GE(counter.ended, 2); // rows cleared, then the columns replaced
    EXPECT_EQ(counter.begun, counter.ended);
    EXPECT_EQ(pane.listKind, store::kListKindMail);
    EXPECT_EQ(pane.sortColumn(), 3);
    EXPECT_TRUE(pane.sortAscending());
    EXPECT_EQ(pane.markColumn, 2);
    // columnWidths starts out equal to the widths of the newly built layout.
    EXPECT_EQ(pane.columnWidths, pane.columns.Widths());
    // 0x646464 on 0xFAFAFA
    EXPECT_EQ(pane.settings.backColor, (store::FolderColor{100, 100, 100}));
    EXPECT_EQ(pane.settings.textColor, (store::FolderColor{250, 250, 250}));
    EXPECT_EQ(pane.emptyText, "アイテムがありません");
    EXPECT_FALSE(pane.useSecondFont);
    // The backup list's layout is built from the received-list table of the caller's catalogue,
    // whose entry 3 is given column 3.
    EXPECT_EQ(catalogue.Entry(common::kReceivedListTable, 3).columnIndex, 3);
}

// Each case pairs a list id with the kind, font, striping and background that InitForList gives
// it. One read-only catalogue serves every case.
TEST(ListPaneTest, InitForListByListKind) {
    struct Case {
        int listId;
        int kind;
        bool secondFont;
        bool striped;
        store::FolderColor back;
    };
    const Case cases[] = {
        {21049, store::kListKindMail, false, false, {255, 255, 255}},
        {store::kJunkListId, store::kListKindMail, false, false, {180, 180, 180}},
        {store::kSentListId, store::kListKindItem, false, false, {0xD9, 0xD2, 0xBF}},
        {store::kAddressListId, store::kListKindItem, true, false, {0xFA, 0xEF, 0xDE}},
        {store::kGroupListId, store::kListKindItem, true, true, {0xEB, 0xE0, 0xCF}},
        {store::kJunkSenderListId, store::kListKindItem, true, false, {180, 180, 180}},
        {store::kBroadcastBoxListId, store::kListKindItem, true, true, {255, 255, 255}},
        {store::kOtherProgramsListId2, store::kListKindUnset, false, false, {255, 255, 255}},
    };
    const DisplayItemCatalogue catalogue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listId);
        ListPane pane;
        pane.InitForList(c.listId, catalogue);
        EXPECT_EQ(pane.listKind, c.kind);
        EXPECT_EQ(pane.useSecondFont, c.secondFont);
        EXPECT_EQ(pane.settings.stripedRows, c.striped);
        EXPECT_EQ(pane.settings.backColor, c.back);
    }
}

// List id 0 only resets per-list fields: searchHitRow, listKind and markColumn go back to their
// defaults. The row and the 10 columns left by the earlier InitForList(21000) remain.
TEST(ListPaneTest, ListIdZeroOnlyResetsFields) {
    const DisplayItemCatalogue catalogue;
    ListPane pane;
    pane.InitForList(21000, catalogue);
    pane.rows.Append(store::ListRow{{"a"}});
    pane.searchHitRow = 5;
    pane.InitForList(0, catalogue);
    EXPECT_EQ(pane.listId, 0);
    EXPECT_EQ(pane.searchHitRow, -1);
    EXPECT_EQ(pane.listKind, store::kListKindUnset);
    EXPECT_EQ(pane.markColumn, -1);
    EXPECT_EQ(pane.rows.Count(), 1);
    EXPECT_EQ(pane.columns.Count(), 10);
}

} // namespace
