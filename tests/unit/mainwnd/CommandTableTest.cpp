// The command table: one handler per command, ranges handed their own ids, greying rules.

#include <gtest/gtest.h>

#include <vector>

#include "frame/CommandTable.h"
#include "mainwnd/ButtonEnabling.h"
#include "mainwnd/ControlIds.h"
#include "store/ListIds.h"

namespace mainwnd {
namespace {

TEST(CommandTableTest, EachCommandHasOneHandlerAndRangesGetTheirOwnIds) {
    frame::CommandTable table;
    std::vector<int> ran;
    EXPECT_TRUE(table.Add(100, "a", [&] { ran.push_back(100); }));
    frame::CommandRow range;
    range.id = 200;
    range.lastId = 209;
    range.owner = "b";
    range.handler = [&](int id) { ran.push_back(id); };
    EXPECT_TRUE(table.Add(range));

    EXPECT_FALSE(table.Add(100, "c", [] {})) << "a second owner of one command is refused";
    frame::CommandRow overlap;
    overlap.id = 190;
    overlap.lastId = 200;
    EXPECT_FALSE(table.Add(overlap)) << "a range over a taken command is refused";

    EXPECT_TRUE(table.Dispatch(100));
    EXPECT_TRUE(table.Dispatch(205));
    EXPECT_TRUE(table.Dispatch(209));
    EXPECT_FALSE(table.Dispatch(210));
    EXPECT_FALSE(table.Dispatch(199));
    EXPECT_EQ(ran, (std::vector<int>{100, 205, 209}));
    ASSERT_NE(table.Find(203), nullptr);
    EXPECT_EQ(table.Find(203)->owner, "b");
    EXPECT_EQ(table.rows().size(), 2u);
}

TEST(CommandTableTest, ARowsOwnRuleGreysItElseTheButtonBarsRuleDoes) {
    frame::CommandTable table;
    table.SetDefaultDisabledRule(IsButtonCommandDisabled);
    frame::CommandRow row;
    row.id = 500;
    row.handler = [](int) {};
    row.enabled = [](const ButtonState& state) { return state.selectedCount == 1; };
    table.Add(row);
    table.Add(kBtnReply, "compose", [] {});

    ButtonState state;
    state.viewKind = store::kViewMailFolder;
    state.listHasRows = true;
    state.selectedCount = 2;
    EXPECT_TRUE(table.IsDisabled(500, state));
    EXPECT_TRUE(table.IsDisabled(kBtnReply, state)) << "reply acts on one row";
    state.selectedCount = 1;
    EXPECT_FALSE(table.IsDisabled(500, state));
    EXPECT_FALSE(table.IsDisabled(kBtnReply, state));
    state.listHasRows = false;
    EXPECT_TRUE(table.IsDisabled(kBtnReply, state)) << "reply needs rows";
    EXPECT_FALSE(table.IsDisabled(12345, state)) << "a command without a rule is never greyed";
}

} // namespace
} // namespace mainwnd
