// The command table: one handler per command, ranges handed their own ids, greying rules.

#include <gtest/gtest.h>

#include <vector>

#include "compose/ComposeLaunchIds.h"
#include "frame/CommandTable.h"
#include "mainwnd/ButtonEnabling.h"
#include "store/ListIds.h"

namespace mainwnd {
namespace {

// A range is one CommandRow covering id through lastId, with a handler that receives the id. Add
// refuses a second owner of an id and a range that touches a taken id, here 190 to 200 meeting
// 200.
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

    // Dispatch returns true only for 100 and 200 to 209; 199 and 210 fall just outside. The
    // handler of the range records the id it was given.
    EXPECT_TRUE(table.Dispatch(100));
    EXPECT_TRUE(table.Dispatch(205));
    EXPECT_TRUE(table.Dispatch(209));
    EXPECT_FALSE(table.Dispatch(210));
    EXPECT_FALSE(table.Dispatch(199));
    EXPECT_EQ(ran, (std::vector<int>{100, 205, 209}));
    ASSERT_NE(table.Find(203), nullptr);
    EXPECT_EQ(table.Find(203)->owner, "b");
    // The range counts as one row, and the refused adds left nothing behind.
    EXPECT_EQ(table.rows().size(), 2u);
}

// Command 500 enabled with one row selected, and reply under the button bar's rule.
frame::CommandTable OneRowRuleAndReply() {
    frame::CommandTable table;
    // A row with no enabled rule of its own, such as reply, falls back to IsButtonCommandDisabled.
    table.SetDefaultDisabledRule(IsButtonCommandDisabled);
    frame::CommandRow row;
    row.id = 500;
    row.handler = [](int) {};
    // The rule says when the row is enabled; IsDisabled reports the opposite.
    row.enabled = [](const ButtonState& state) { return state.selectedCount == 1; };
    table.Add(row);
    table.Add(compose::kBtnReply, "compose", [] {});
    return table;
}

TEST(CommandTableTest, ARowsOwnRuleGreysItElseTheButtonBarsRuleDoes) {
    frame::CommandTable table = OneRowRuleAndReply();

    ButtonState state;
    state.viewKind = store::kViewMailFolder;
    state.listHasRows = true;
    state.selectedCount = 2;
    // Two selected rows grey both: 500 through its own rule and reply through the button bar's
    // rule.
    EXPECT_TRUE(table.IsDisabled(500, state));
    EXPECT_TRUE(table.IsDisabled(compose::kBtnReply, state)) << "reply acts on one row";
    state.selectedCount = 1;
    EXPECT_FALSE(table.IsDisabled(500, state));
    EXPECT_FALSE(table.IsDisabled(compose::kBtnReply, state));
    state.listHasRows = false;
    EXPECT_TRUE(table.IsDisabled(compose::kBtnReply, state)) << "reply needs rows";
    EXPECT_FALSE(table.IsDisabled(12345, state)) << "a command without a rule is never greyed";
}

// AddEnableRule puts a further condition on a row on top of the rule it already has. It fails for
// an id inside a range and for an id that is in no row.
TEST(CommandTableTest, AnAddedRuleNarrowsTheRowsOrTheButtonBarsRule) {
    frame::CommandTable table = OneRowRuleAndReply();
    frame::CommandRow range;
    range.id = 600;
    range.lastId = 609;
    range.handler = [](int) {};
    table.Add(range);
    auto drafts = [](const ButtonState& state) { return state.currentListId == store::kDraftsListId; };
    EXPECT_TRUE(table.AddEnableRule(500, drafts));
    EXPECT_TRUE(table.AddEnableRule(compose::kBtnReply, drafts));
    EXPECT_FALSE(table.AddEnableRule(603, drafts)) << "a range's rows share one rule";
    EXPECT_FALSE(table.AddEnableRule(700, drafts));

    ButtonState state;
    state.viewKind = store::kViewMailFolder;
    state.listHasRows = true;
    state.selectedCount = 1;
    // Outside the drafts list, the added rule greys both even with one row selected.
    EXPECT_TRUE(table.IsDisabled(500, state));
    EXPECT_TRUE(table.IsDisabled(compose::kBtnReply, state));
    state.currentListId = store::kDraftsListId;
    EXPECT_FALSE(table.IsDisabled(500, state));
    EXPECT_FALSE(table.IsDisabled(compose::kBtnReply, state));
    // In drafts with two rows, the added rule passes but the earlier rules still grey both, so the
    // rules combine with and.
    state.selectedCount = 2;
    EXPECT_TRUE(table.IsDisabled(500, state)) << "the row's own rule still holds";
    EXPECT_TRUE(table.IsDisabled(compose::kBtnReply, state)) << "so does the button bar's";
}

TEST(CommandTableTest, DescribingNamesACommandWithoutOverwritingItsOwner) {
    frame::CommandTable table;
    frame::CommandRow row;
    row.id = 500;
    row.caption = "own(&O)";
    row.handler = [](int) {};
    table.Add(row);
    // On a row that already has a caption, Describe keeps the caption and adds the shortcut, which
    // MenuText joins with a tab.
    table.Describe(500, "other(&X)", "Ctrl+O");
    // Describing an id that has no row creates a row with a caption but no handler.
    table.Describe(501, "missing(&M)");
    EXPECT_EQ(table.MenuText(500), "own(&O)\tCtrl+O");
    EXPECT_EQ(table.MenuText(501), "missing(&M)");
    EXPECT_EQ(table.MenuText(502), "");
    EXPECT_TRUE(table.HasHandler(500));
    EXPECT_FALSE(table.HasHandler(501)) << "a described row runs nothing";
    EXPECT_FALSE(table.Dispatch(501));

    // The later owner keeps the described caption and fills in the handler and owner. A further
    // Add for that id is then refused like any second owner.
    EXPECT_TRUE(table.Add(501, "late", [] {})) << "an owner added later takes the described row";
    EXPECT_EQ(table.MenuText(501), "missing(&M)");
    EXPECT_TRUE(table.HasHandler(501));
    EXPECT_EQ(table.Find(501)->owner, "late");
    EXPECT_FALSE(table.Add(501, "again", [] {}));
}

} // namespace
} // namespace mainwnd
