/*
 * Unit tests for DisplayItemRows, the editable list of rows built from one table of a
 * DisplayItemCatalogue. Each test builds rows from a default or altered catalogue and applies
 * MoveUp, MoveDown, Toggle, Show or Hide. It reads the outcome through Positions and State, or
 * writes it back with Store and inspects the catalogue. Store is where order values are
 * renumbered, so every catalogue check comes after a Store call. The tests fix how order values
 * decide row order, which rows may move or hide, and that a stored order reads back as the page
 * showed it.
 */
#include "common/DisplayItemRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using common::DisplayItemCatalogue;
using common::DisplayItemRows;
using common::ItemRowState;

namespace {

// The number of entry slots in a table, counting unused empty ones.
constexpr int kEntries = DisplayItemCatalogue::kEntryCount;

// The entry positions of the rows, first row first.
std::vector<int> Positions(const DisplayItemRows& rows) {
    std::vector<int> positions;
    for (int row = 0; row < rows.Count(); ++row)
        positions.push_back(rows.Item(row).position);
    return positions;
}

// 0, 1, ... n-1 with the given places replaced.
std::vector<int> Identity(int n) {
    // Serves as both the expected sorted orders after Store and the default row order after a
    // reset.
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(DisplayItemRowsTest, RowsFollowTheTablesOrderAndItsUsedEntries) {
    DisplayItemCatalogue catalogue;
    // Used entries per table are 11, 12, 9, 9 and 12; empty entries get no row.
    EXPECT_EQ(DisplayItemRows(catalogue, common::kReceivedListTable).Count(), 11) << "entry 11 is empty";
    EXPECT_EQ(DisplayItemRows(catalogue, common::kTrashTable).Count(), 12);
    EXPECT_EQ(DisplayItemRows(catalogue, common::kAddressListTable).Count(), 9);
    EXPECT_EQ(DisplayItemRows(catalogue, common::kDraftsTable).Count(), 9);
    EXPECT_EQ(DisplayItemRows(catalogue, common::kFolderTreeTable).Count(), 12);

    // "送信日付" and "受信日付" swapped places, as a settings file may keep them.
    catalogue.Entry(common::kReceivedListTable, 3).order = 8;
    catalogue.Entry(common::kReceivedListTable, 8).order = 3;
    const DisplayItemRows rows(catalogue, common::kReceivedListTable);
    EXPECT_EQ(Positions(rows), (std::vector<int>{0, 1, 2, 8, 4, 5, 6, 7, 3, 9, 10}));
    // State follows the entry, not the row: row 3 now shows entry 8 and so reports that entry's
    // default off state.
    EXPECT_EQ(rows.State(0), ItemRowState::kRequired);
    EXPECT_EQ(rows.State(2), ItemRowState::kOn);
    EXPECT_EQ(rows.State(3), ItemRowState::kOff) << "受信日付 is off by default";
}

TEST(DisplayItemRowsTest, BlockMovesAtBothEndsOfBothPages) {
    struct Case {
        const char* name;
        int table;
        bool up;
        std::vector<int> selected;
        // selectedAfter is the selection the move hands back, and refusal is the text returned
        // when a move is refused, empty otherwise.
        std::vector<int> expected; // positions after the move; empty: unchanged
        std::vector<int> selectedAfter;
        const char* refusal;
    };
    constexpr int kList = common::kReceivedListTable;
    constexpr int kTrash = common::kTrashTable;
    constexpr int kTree = common::kFolderTreeTable;
    // In list tables row 0 is pinned: row 1 cannot go above it, and moving row 0 down is refused
    // with kItemCannotMoveText, while the tree has no pinned row. A block already at an end stays,
    // with no refusal. For the scattered {5, 3} moving up, the block lands at rows 2 and 3 as
    // entries 3 then 5, pushing entries 2 and 4 down.
    const Case cases[] = {
        {"list: row 1 never moves up", kList, true, {1}, {}, {1}, ""},
        {"list: a block starting at row 1 stays", kList, true, {1, 2}, {}, {1, 2}, ""},
        {"list: row 2 moves up, not past row 0",
         kList,
         true,
         {2},
         {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10},
         {1},
         ""},
        {"list: row 0 down is refused", kList, false, {0}, {}, {0}, common::kItemCannotMoveText},
        {"list: a block with row 0 down is refused",
         kList,
         false,
         {0, 1},
         {},
         {0, 1},
         common::kItemCannotMoveText},
        {"list: the last row stays", kList, false, {10}, {}, {10}, ""},
        {"list: a block ending at the last row stays", kList, false, {9, 10}, {}, {9, 10}, ""},
        {"list: a block moves down to the end",
         kList,
         false,
         {8, 9},
         {0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9},
         {9, 10},
         ""},
        {"list: scattered rows close up as one block",
         kList,
         true,
         {5, 3},
         {0, 1, 3, 5, 2, 4, 6, 7, 8, 9, 10},
         {2, 3},
         ""},
        {"trash: the block at the end moves up",
         kTrash,
         true,
         {10, 11},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9},
         {9, 10},
         ""},
        {"trash: row 0 down is refused", kTrash, false, {0}, {}, {0}, common::kItemCannotMoveText},
        {"tree: row 1 moves to the top", kTree, true, {1}, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0}, ""},
        {"tree: row 0 moves down", kTree, false, {0}, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1}, ""},
        {"tree: a block at the top stays", kTree, true, {0, 1}, {}, {0, 1}, ""},
        {"tree: a block at the end stays", kTree, false, {10, 11}, {}, {10, 11}, ""},
        {"tree: a block of the first rows moves down",
         kTree,
         false,
         {0, 1},
         {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {1, 2},
         ""},
        {"tree: a block at the end moves up",
         kTree,
         true,
         {10, 11},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9},
         {9, 10},
         ""},
        {"a row outside the rows moves nothing", kTree, true, {12}, {}, {12}, ""},
    };
    for (const Case& c : cases) {
        const DisplayItemCatalogue catalogue;
        DisplayItemRows rows(catalogue, c.table);
        const std::vector<int> before = Positions(rows);
        const DisplayItemRows::Move move = c.up ? rows.MoveUp(c.selected) : rows.MoveDown(c.selected);
        // moved must be true exactly when the case expects a new order, and false both for
        // refusals and for blocks already at an end.
        EXPECT_EQ(Positions(rows), c.expected.empty() ? before : c.expected) << c.name;
        EXPECT_EQ(move.moved, !c.expected.empty()) << c.name;
        EXPECT_EQ(move.rows, c.selectedAfter) << c.name;
        EXPECT_EQ(move.refusal, c.refusal) << c.name;
    }
}

TEST(DisplayItemRowsTest, RequiredEntriesStayOn) {
    struct Case {
        const char* name;
        int table;
        int row;
        bool required;
    };
    // For a required entry, Toggle changes nothing and returns false, Show is a no-op, and Hide
    // returns kItemCannotBeHiddenText, so it stays on. A non-required entry that is on by default
    // goes off, on, then off again, so it is stored with show 0.
    const Case cases[] = {
        {"trash I", common::kTrashTable, 0, true},
        {"trash subject", common::kTrashTable, 8, true},
        {"trash mark", common::kTrashTable, 2, false},
        {"address server", common::kAddressListTable, 7, true},
        {"tree receive lists", common::kFolderTreeTable, 0, true},
        {"tree trash", common::kFolderTreeTable, 1, true},
        {"tree junk", common::kFolderTreeTable, 6, false},
    };
    for (const Case& c : cases) {
        DisplayItemCatalogue catalogue;
        DisplayItemRows rows(catalogue, c.table);
        EXPECT_EQ(rows.Toggle(c.row), !c.required) << c.name << ": a click on its state";
        rows.Show(c.row);
        EXPECT_EQ(rows.Hide(c.row), c.required ? common::kItemCannotBeHiddenText : "") << c.name;
        rows.Store(catalogue);
        EXPECT_EQ(catalogue.Entry(c.table, c.row).show != 0, c.required) << c.name;
    }
}

TEST(DisplayItemRowsTest, OkYieldsAPermutationAfterAnyEdits) {
    // A fixed seed makes the 400 random edits per table repeatable.
    std::mt19937 random(42);
    for (int table = 0; table < DisplayItemCatalogue::kTableCount; ++table) {
        DisplayItemCatalogue catalogue;
        DisplayItemRows rows(catalogue, table);
        const int count = rows.Count();
        for (int step = 0; step < 400; ++step) {
            std::vector<int> selected;
            // About a quarter of the rows are selected each step; one further row is picked for
            // Toggle or Hide.
            for (int row = 0; row < count; ++row)
                if (random() % 4 == 0)
                    selected.push_back(row);
            const int row = static_cast<int>(random() % static_cast<unsigned>(count));
            switch (random() % 4) {
            case 0:
                rows.MoveUp(selected);
                break;
            case 1:
                rows.MoveDown(selected);
                break;
            case 2:
                rows.Toggle(row);
                break;
            default:
                rows.Hide(row);
                break;
            }
        }
        // Only list tables pin their first row, so the tree is exempt.
        if (table != common::kFolderTreeTable) {
            EXPECT_EQ(rows.Item(0).position, 0) << "table " << table << ": the first column stays first";
        }
        rows.Store(catalogue);
        std::vector<int> orders;
        // Empty entries must keep order 0, and the orders of used entries, once sorted, must be
        // exactly 0..count-1, with no doubles or gaps.
        for (int n = 0; n < kEntries; ++n) {
            if (catalogue.Entry(table, n).shortName.empty()) {
                EXPECT_EQ(catalogue.Entry(table, n).order, 0) << "an empty entry is left alone";
            } else {
                orders.push_back(catalogue.Entry(table, n).order);
            }
        }
        std::sort(orders.begin(), orders.end());
        EXPECT_EQ(orders, Identity(count)) << "table " << table;
        // Rebuilding rows from the stored catalogue must reproduce the same row order.
        EXPECT_EQ(Positions(DisplayItemRows(catalogue, table)), Positions(rows))
            << "table " << table << ": the stored order reads back as the page showed it";
    }
}

TEST(DisplayItemRowsTest, AnEntryOfADoubledOrderIsKeptAndOkRenumbers) {
    DisplayItemCatalogue catalogue;
    // Entries 2 and 5 now share order 2; both must still get a row, and Store must give all nine
    // entries their own order again, 0..8.
    catalogue.Entry(common::kDraftsTable, 5).order = 2; // two entries at place 2, none at 5
    DisplayItemRows rows(catalogue, common::kDraftsTable);
    EXPECT_EQ(Positions(rows), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}))
        << "filling stops at the gap; the entries after it follow in their table's order";
    rows.Store(catalogue);
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(catalogue.Entry(common::kDraftsTable, n).order, n);
}

TEST(DisplayItemRowsTest, TheTreeKeepsTheExpandedValueOfARowLeftOn) {
    DisplayItemCatalogue catalogue;
    catalogue.Entry(common::kFolderTreeTable, 7).show = 0;
    DisplayItemRows rows(catalogue, common::kFolderTreeTable);
    // show 2 means on and expanded, so turning the row off and on again must bring back 2 rather
    // than 1.
    ASSERT_EQ(rows.Item(10).show, 2) << "ﾒｰﾙﾌｫﾙﾀﾞ is on and expanded by default";
    rows.Toggle(10);
    rows.Toggle(10);
    rows.Toggle(7); // ﾊﾞｯｸｱｯﾌﾟ switched on
    rows.Hide(6);   // 迷惑ﾒｰﾙ off
    // MoveUp({10}) swaps it with row 9, so entry 10 is stored with order 9.
    rows.MoveUp({10});
    rows.Store(catalogue);
    EXPECT_EQ(catalogue.Entry(common::kFolderTreeTable, 0).show, 2) << "受信ﾘｽﾄ left as it was";
    EXPECT_EQ(catalogue.Entry(common::kFolderTreeTable, 10).show, 2);
    EXPECT_EQ(catalogue.Entry(common::kFolderTreeTable, 10).order, 9);
    // Switching an off entry on gives plain 1, and the hidden entry 6 stores 0.
    EXPECT_EQ(catalogue.Entry(common::kFolderTreeTable, 7).show, 1);
    EXPECT_EQ(catalogue.Entry(common::kFolderTreeTable, 6).show, 0);
    // 1031 is the alignment value of tree entry 6, and hiding that entry makes the lookup return
    // 0.
    EXPECT_EQ(catalogue.IsTreeItemShown(1031), 0);
}

TEST(DisplayItemRowsTest, ResetGivesTheDefaultsAndKeepsTheListsColumns) {
    DisplayItemCatalogue catalogue;
    // mark refers into the catalogue, so the checks after the reset read the reset entry itself.
    common::CDisplayItem& mark = catalogue.Entry(common::kTrashTable, 2);
    mark.order = 5;
    mark.show = 0;
    mark.columnIndex = 2;
    catalogue.Entry(common::kTrashTable, 5).order = 2;
    catalogue.Entry(common::kReceivedListTable, 2).show = 0;
    // The reset must restore order and show for the trash table alone, leaving columnIndex and
    // every other table as they were.
    common::ResetDisplayTable(catalogue, common::kTrashTable);
    EXPECT_EQ(Positions(DisplayItemRows(catalogue, common::kTrashTable)), Identity(12));
    EXPECT_EQ(mark.show, 1);
    EXPECT_EQ(mark.columnIndex, 2) << "the lists were not built again";
    EXPECT_EQ(catalogue.Entry(common::kReceivedListTable, 2).show, 0) << "other tables untouched";
}

} // namespace
