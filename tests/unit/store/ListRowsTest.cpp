// The rows of a list pane and what a view hears of their changes.

#include "store/ListRows.h"

#include <gtest/gtest.h>

using store::ListRow;
using store::ListRows;

namespace {

// Writes down every call, so a test can compare the order of events.
class Recorder : public store::ListRowsObserver {
public:
    void BeginInsertRows(int first, int last) override { log.push_back("insert " + Range(first, last)); }
    void EndInsertRows() override { log.push_back("inserted"); }
    void BeginRemoveRows(int first, int last) override { log.push_back("remove " + Range(first, last)); }
    void EndRemoveRows() override { log.push_back("removed"); }
    void RowChanged(int row) override { log.push_back("changed " + std::to_string(row)); }
    void BeginReorder() override { log.push_back("reorder"); }
    void EndReorder(const std::vector<int>& newIndexOfOld) override { moved = newIndexOfOld; }
    void BeginReset() override { log.push_back("reset"); }
    void EndReset() override { log.push_back("was reset"); }

    std::vector<std::string> log;
    std::vector<int> moved;

private:
    static std::string Range(int first, int last) {
        return std::to_string(first) + "-" + std::to_string(last);
    }
};

ListRow Row(std::string text) {
    ListRow row;
    row.cells = {std::move(text)};
    return row;
}

} // namespace

TEST(ListRows, ChangesReachTheObserverAndMarkTheRowsModified) {
    ListRows rows;
    Recorder recorder;
    rows.SetObserver(&recorder);
    rows.modified = false;
    EXPECT_EQ(rows.Insert(99, Row("b")), 0) << "a position past the end appends";
    EXPECT_EQ(rows.Insert(-3, Row("a")), 0) << "a position before the start inserts first";
    rows.AppendAll({Row("c"), Row("d")});
    rows.SetCell(3, 2, "x");
    rows.SetCell(9, 0, "ignored");
    rows.Remove(0);
    EXPECT_TRUE(rows.modified);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"insert 0-0", "inserted", "insert 0-0", "inserted", "insert 2-3",
                                        "inserted", "changed 3", "remove 0-0", "removed"}));
    EXPECT_EQ(rows.Cell(2, 2), "x") << "a cell past the row's end makes room for it";
    EXPECT_EQ(rows.Cell(2, 1), "");
    EXPECT_EQ(rows.Cell(7, 0), "") << "a missing row reads as empty";
}

TEST(ListRows, ReorderTellsWhereEachRowWent) {
    ListRows rows;
    Recorder recorder;
    for (const char* text : {"a", "b", "c"})
        rows.Append(Row(text));
    rows.SetObserver(&recorder);
    rows.Reorder({2, 0, 1}); // new order: c, a, b
    EXPECT_EQ(rows.Cell(0, 0), "c");
    EXPECT_EQ(rows.Cell(2, 0), "b");
    EXPECT_EQ(recorder.moved, (std::vector<int>{1, 2, 0}));
    for (const std::vector<int>& wrong : {std::vector<int>{0, 1}, {0, 0, 1}, {0, 1, 3}}) {
        rows.Reorder(wrong); // not a permutation of the rows: nothing happens
        EXPECT_EQ(rows.Cell(0, 0), "c");
        EXPECT_EQ(rows.Cell(1, 0), "a");
        EXPECT_EQ(rows.Cell(2, 0), "b");
    }
}
