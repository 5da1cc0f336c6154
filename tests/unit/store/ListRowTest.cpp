// A list row keeps its cells back to back in one text: changing one cell must leave the others
// as they were, however many cells the row has.

#include "store/ListRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using store::ListRow;

namespace {

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back("c" + std::to_string(i));
    return cells;
}

} // namespace

TEST(ListRowTest, SettingACellKeepsTheOthersForShortAndLongRows) {
    // 4 cells fit the row itself; 20 go past it.
    for (int count : {4, 20}) {
        SCOPED_TRACE(count);
        std::vector<std::string> expected = Numbered(count);
        ListRow row(expected);
        const struct {
            int column;
            std::string text;
        } changes[] = {{1, "a much longer text than before"}, {count - 1, ""}, {0, "x"}, {2, ""}, {1, "y"}};
        for (const auto& change : changes) {
            row.SetCell(change.column, change.text);
            expected[static_cast<size_t>(change.column)] = change.text;
            EXPECT_EQ(row.Cells(), expected);
        }
        const ListRow copy = row;
        row.SetCell(0, "changed");
        EXPECT_EQ(copy.Cells(), expected);
        EXPECT_TRUE(copy.SameCells(ListRow(expected)));
        EXPECT_FALSE(copy.SameCells(row));
    }
}

TEST(ListRowTest, MissingCellsReadEmptyAndSettingOnePastTheEndPads) {
    ListRow row({"a"});
    EXPECT_EQ(row.Cell(-1), "");
    EXPECT_EQ(row.Cell(5), "");
    row.SetCell(14, "far");
    ASSERT_EQ(row.CellCount(), 15);
    EXPECT_EQ(row.Cell(0), "a");
    EXPECT_EQ(row.Cell(13), "");
    EXPECT_EQ(row.Cell(14), "far");
    row.ResizeCells(13); // across the cells kept in the row itself
    EXPECT_EQ(row.CellCount(), 13);
    row.AppendCell("next");
    EXPECT_EQ(row.Cell(13), "next");
    row.ResizeCells(1);
    EXPECT_EQ(row.Cells(), std::vector<std::string>{"a"});
}

TEST(ListRowTest, ACellSetFromAnotherCellOfTheSameRow) {
    ListRow row({"first", "second", "third"});
    row.SetCell(0, row.Cell(2));
    row.SetCell(2, row.Cell(1));
    EXPECT_EQ(row.Cells(), (std::vector<std::string>{"third", "second", "second"}));
}
