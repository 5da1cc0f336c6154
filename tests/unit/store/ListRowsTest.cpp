// The rows of a list pane and what a view hears of their changes.

#include "store/ListRows.h"

#include <gtest/gtest.h>

#include <functional>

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
    row.AssignCells({std::move(text)});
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

TEST(ListRows, ManyRowsGoInAsOneInsertionAndOutAsOneReset) {
    ListRows rows;
    rows.AppendAll({Row("a"), Row("d")});
    Recorder recorder;
    rows.SetObserver(&recorder);
    rows.modified = false;
    rows.InsertAll(1, {Row("b"), Row("c")});
    EXPECT_TRUE(rows.modified);
    const std::vector<store::ListRow> dropped = rows.KeepOnly({0, 2, 3});
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"insert 1-2", "inserted", "reset", "was reset"}));
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.Cell(0, 0), "a");
    EXPECT_EQ(rows.Cell(1, 0), "c");
    EXPECT_EQ(rows.Cell(2, 0), "d");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].Cells(), std::vector<std::string>{"b"});
}

// Every row is kept or answered as dropped, once, in order; duplicates and rows past the end keep
// nothing more.
TEST(ListRows, KeepingSomeRowsAnswersTheOthersInOrder) {
    ListRows rows;
    rows.AppendAll({Row("a"), Row("b"), Row("c"), Row("d"), Row("e")});
    const std::vector<store::ListRow> dropped = rows.KeepOnly({1, 1, 3, 99});
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Cell(0, 0), "b");
    EXPECT_EQ(rows.Cell(1, 0), "d");
    std::vector<std::string> names;
    for (const store::ListRow& row : dropped)
        names.emplace_back(row.Cell(0));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "e"}));
}

// The kept rows close up in place over the dropped ones, whether the dropped rows are answered
// or not: texts too long for a string's own room must arrive whole, whether rows move down or
// none does.
TEST(ListRows, KeptRowsCloseUpWithTheirWholeTexts) {
    const struct {
        std::vector<int> keep;
        std::vector<int> left;
    } cases[] = {{{0, 1, 2, 3}, {0, 1, 2, 3}}, {{1, 3}, {1, 3}}, {{0, 2, 3}, {0, 2, 3}}, {{}, {}}};
    auto text = [](int i) { return std::string(40, static_cast<char>('a' + i)) + std::to_string(i); };
    for (const auto& c : cases) {
        for (const bool answerDropped : {true, false}) {
            ListRows rows;
            rows.AppendAll({Row(text(0)), Row(text(1)), Row(text(2)), Row(text(3))});
            if (answerDropped)
                EXPECT_EQ(rows.KeepOnly(c.keep).size() + c.left.size(), 4u);
            else
                rows.DropAllBut(c.keep);
            ASSERT_EQ(rows.Count(), static_cast<int>(c.left.size()));
            for (int i = 0; i < rows.Count(); ++i)
                EXPECT_EQ(rows.Cell(i, 0), text(c.left[static_cast<size_t>(i)])) << answerDropped;
        }
    }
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

// Rows are moved round the permutation's cycles in place: every cycle shape must land each row,
// whole, where the order puts it.
TEST(ListRows, ReorderPlacesEveryRowWhateverTheCycles) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6}, // nothing moves
        {6, 5, 4, 3, 2, 1, 0}, // pairs and a fixed middle
        {1, 2, 3, 4, 5, 6, 0}, // one cycle through all
        {1, 0, 3, 4, 2, 5, 6}, // a pair, a three-cycle, fixed rows
        {3, 6, 0, 1, 5, 4, 2}, // mixed
    };
    for (const std::vector<int>& order : orders) {
        ListRows rows;
        std::vector<std::string> texts;
        for (int i = 0; i < 7; ++i) {
            // Longer than a string's inline room, so a moved-from row would show up empty.
            texts.push_back(std::string(40, static_cast<char>('a' + i)));
            rows.Append(Row(texts.back().c_str()));
        }
        rows.Reorder(order);
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(rows.Cell(static_cast<int>(i), 0), texts[static_cast<size_t>(order[i])]) << i;
    }
}

namespace {

// A row whose flags word (column 1) is `flags`.
ListRow FlagRow(const std::string& flags) {
    ListRow row;
    row.AssignCells({"mail", flags});
    return row;
}

// The unread rows counted from scratch under the same rule, to hold the kept count against.
int Recount(const ListRows& rows, bool trashRule) {
    int unread = 0;
    for (int row = 0; row < rows.Count(); ++row) {
        const std::string_view text = rows.Cell(row, 1);
        const auto flags = static_cast<uint32_t>(text.empty() ? 0 : std::stoll(std::string(text)));
        unread += (flags & 0x1) == 0 && !(trashRule && (flags & 0x730000)) ? 1 : 0;
    }
    return unread;
}

} // namespace

TEST(ListRows, TheUnreadCountFollowsEveryRowChange) {
    for (const bool trashRule : {false, true}) {
        ListRows rows;
        rows.Append(FlagRow("0"));
        rows.Append(FlagRow("1"));
        EXPECT_EQ(rows.UnreadCount(1, trashRule), 1) << "the first question counts";
        const std::function<void()> changes[] = {
            // unread, with the attachment bit
            [&] { rows.Insert(0, FlagRow("16")); },
            // the middle one a deleted draft
            [&] {
                rows.AppendAll({FlagRow("0"), FlagRow("65536"), FlagRow("1")});
            },
            // read now
            [&] { rows.SetCell(0, 1, "17"); },
            // a deleted sent item
            [&] { rows.SetCell(1, 1, "4194304"); },
            // not the flag column
            [&] { rows.SetCell(2, 0, "subject only"); },
            // no flags: unread
            [&] { rows.SetCell(3, 1, ""); },
            // a cell past the row's end
            [&] { rows.SetCell(4, 3, "x"); },
            [&] { rows.Remove(3); },
            [&] { rows.Remove(99); },
            [&] {
                rows.Reorder({4, 3, 2, 1, 0});
            },
            // the top bit set, written signed; read
            [&] { rows.SetCell(0, 1, "-2147483647"); },
            [&] {
                rows.InsertAll(1, {FlagRow("0"), FlagRow("1"), FlagRow("0")});
            },
            // a filter's rows: the later of each pair, duplicates and rows past the end left out
            [&] {
                rows.KeepOnly({1, 2, 2, 5, 99});
            },
            [&] { rows.Clear(); },
            [&] { rows.Append(FlagRow("0")); },
        };
        for (size_t n = 0; n < std::size(changes); ++n) {
            changes[n]();
            EXPECT_EQ(rows.UnreadCount(1, trashRule), Recount(rows, trashRule))
                << "after change " << n << (trashRule ? " in the trash" : "");
        }
    }
}

TEST(ListRows, AnotherRuleCountsAgain) {
    ListRows rows;
    rows.Append(FlagRow("0"));
    rows.Append(FlagRow("2097152")); // a deleted address entry, unread bit clear
    EXPECT_EQ(rows.UnreadCount(1, false), 2);
    EXPECT_EQ(rows.UnreadCount(1, true), 1) << "the trash counts no deleted item";
    EXPECT_EQ(rows.UnreadCount(-1, false), 0) << "a list without a flag column has no unread row";
    rows.Append(FlagRow("0"));
    EXPECT_EQ(rows.UnreadCount(0, false), 3) << "the text \"mail\" reads as no flags";
}

namespace {

TEST(DeferredListRowsTest, CountsComeWithoutReadingAndTheRowsAreReadOnceWhenWanted) {
    ListRows rows;
    Recorder recorder;
    rows.SetObserver(&recorder);
    rows.Append(Row("held before"));
    int reads = 0;
    rows.Defer({2, 1, 0, false}, [&reads] {
        ++reads;
        return std::vector<ListRow>{Row("1"), Row("0")};
    });
    // The view hears of one reset: the rows held before are gone.
    EXPECT_EQ(recorder.log.back(), "was reset");
    EXPECT_TRUE(rows.deferred());
    EXPECT_EQ(rows.KnownCount(), 2);
    EXPECT_EQ(rows.UnreadCount(0, false), 1);
    EXPECT_EQ(reads, 0);

    // Another unread rule needs the rows themselves.
    EXPECT_EQ(rows.UnreadCount(0, true), 1);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(rows.deferred());
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Cell(1, 0), "0");
    EXPECT_EQ(rows.UnreadCount(0, false), 1);
    EXPECT_EQ(reads, 1);
}

TEST(DeferredListRowsTest, EveryUseReadsTheRowsFirstAndClearDropsThemUnread) {
    struct Case {
        const char* name;
        std::function<void(ListRows&)> use;
        int countAfter;
    };
    const std::vector<Case> cases = {
        {"insert", [](ListRows& r) { r.Insert(0, Row("new")); }, 3},
        {"append all",
         [](ListRows& r) {
             r.AppendAll({Row("a"), Row("b")});
         },
         4},
        {"remove", [](ListRows& r) { r.Remove(0); }, 1},
        {"set cell", [](ListRows& r) { r.SetCell(1, 0, "1"); }, 2},
        {"reorder",
         [](ListRows& r) {
             r.Reorder({1, 0});
         },
         2},
        {"keep only", [](ListRows& r) { r.KeepOnly({1}); }, 1},
        {"copy",
         [](ListRows& r) {
             ListRows copy(r);
             EXPECT_EQ(copy.Count(), 2);
         },
         2},
        {"move",
         [](ListRows& r) {
             ListRows moved(std::move(r));
             EXPECT_EQ(moved.Count(), 2);
             r = moved;
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRows rows;
        int reads = 0;
        rows.Defer({2, 2, 0, false}, [&reads] {
            ++reads;
            return std::vector<ListRow>{Row("x"), Row("y")};
        });
        c.use(rows);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(rows.Count(), c.countAfter);
    }

    ListRows rows;
    bool read = false;
    rows.Defer({5, 5, 0, false}, [&read] {
        read = true;
        return std::vector<ListRow>(5);
    });
    rows.Clear();
    EXPECT_FALSE(read);
    EXPECT_FALSE(rows.deferred());
    EXPECT_EQ(rows.Count(), 0);
}

} // namespace
