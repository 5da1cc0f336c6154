// The broadcast page's rules without a window: the controls a state allows and the captions, the
// recipient line, the interval's steps and the row the preview takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/BroadcastPageRules.h"
#include "store/ListIds.h"

namespace {

using addressbook::BroadcastPageCounts;
using addressbook::BroadcastRunState;
using addressbook::PreviewChoice;
using addressbook::PreviewLists;

// Each case pairs the page's state and counts with the flags UpdateBroadcastControls must return;
// in every idle case shown, changeBody is true exactly when the fifth count is non-zero (1 in
// "roster only" and "roster row chosen", 0 in "empty page" and "box filled").
TEST(BroadcastPageRulesTest, ControlsFollowTheRunAndTheCounts) {
    struct Case {
        const char* what;
        BroadcastPageCounts counts;
        bool copySelection, copyRoster, stop, send, clear, changeBody, bar;
    };
    // Read across the rows: "roster row chosen" differs from "roster only" only in its fourth
    // count, and that alone turns on copySelection; a box with rows turns on send and clear; while
    // a run is Sending or StopRequested, the copies, send and clear go off, stop stays on and the
    // main bar is disabled, whatever the counts.
    const Case cases[] = {
        {"empty page",
         {BroadcastRunState::Idle, 0, 0, false, 0},
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        {"roster only",
         {BroadcastRunState::Idle, 3, 0, false, 1},
         false,
         true,
         false,
         false,
         false,
         true,
         false},
        {"roster row chosen",
         {BroadcastRunState::Idle, 3, 0, true, 1},
         true,
         true,
         false,
         false,
         false,
         true,
         false},
        {"box filled",
         {BroadcastRunState::Idle, 3, 2, false, 0},
         false,
         true,
         false,
         true,
         true,
         false,
         false},
        {"sending",
         {BroadcastRunState::Sending, 3, 2, true, 1},
         false,
         false,
         true,
         false,
         false,
         true,
         true},
        {"stop asked",
         {BroadcastRunState::StopRequested, 3, 2, true, 1},
         false,
         false,
         true,
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        // Names the case in any failure, as every check in the loop shares the same source lines.
        SCOPED_TRACE(c.what);
        const auto state = addressbook::UpdateBroadcastControls(c.counts);
        EXPECT_EQ(state.copySelection, c.copySelection);
        EXPECT_EQ(state.copyRoster, c.copyRoster);
        EXPECT_EQ(state.stop, c.stop);
        EXPECT_EQ(state.send, c.send);
        EXPECT_EQ(state.clear, c.clear);
        EXPECT_EQ(state.changeBody, c.changeBody);
        // deleteBody has no column of its own: it is held to the changeBody expectation in every
        // case.
        EXPECT_EQ(state.deleteBody, c.changeBody);
        EXPECT_EQ(state.mainBarDisabled, c.bar);
        // Captions are expected to be rewritten exactly when the main bar is not disabled, so a
        // run in progress leaves them as they are.
        EXPECT_EQ(state.setCaptions, !c.bar);
    }
}

// A list with rows gets a caption carrying its count (12, then 1); a list with none gets its bare
// name, checked for both lists in both directions.
TEST(BroadcastPageRulesTest, CaptionsCountTheRowsOrNameTheList) {
    auto state = addressbook::UpdateBroadcastControls({BroadcastRunState::Idle, 12, 0, false, 0});
    EXPECT_EQ(state.rosterCaption, "送信名簿には 12件のアイテムがあります");
    EXPECT_EQ(state.sendBoxCaption, "送信BOX");
    state = addressbook::UpdateBroadcastControls({BroadcastRunState::Idle, 0, 1, false, 0});
    EXPECT_EQ(state.rosterCaption, "送信名簿");
    EXPECT_EQ(state.sendBoxCaption, "送信BOXには 1件のアイテムがあります");
}

// The line is the name, the honorific when on, a space and the address in angle brackets; only a
// nameless member without the honorific falls back to the bare address.
TEST(BroadcastPageRulesTest, RecipientLineWithAndWithoutHonorific) {
    EXPECT_EQ(addressbook::RecipientLine("山田", "y@example.jp", false), "山田 <y@example.jp>");
    EXPECT_EQ(addressbook::RecipientLine("山田", "y@example.jp", true), "山田様 <y@example.jp>");
    EXPECT_EQ(addressbook::RecipientLine("", "y@example.jp", false), "y@example.jp");
    // A member without name still gets the honorific, as the mail will carry it.
    EXPECT_EQ(addressbook::RecipientLine("", "y@example.jp", true), "様 <y@example.jp>");
}

// Each case is {value, delta, expected}: the step runs against delta's sign, so 9 with -1 gives 10
// and 10 with +1 gives 9, and the result is held between 0 and 10, so 10 with -1 stays 10 and 0
// with +1 stays 0.
TEST(BroadcastPageRulesTest, IntervalStaysWithinItsRange) {
    const struct {
        int value, delta, expected;
    } cases[] = {{0, -1, 1}, {0, 0, 1}, {9, -1, 10}, {10, -1, 10}, {10, 1, 9}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(addressbook::StepBroadcastInterval(c.value, c.delta), c.expected)
            << c.value << " step " << c.delta;
}

// Traced through the cases: a named list with its own chosen row gives that row; with no list
// named, the focus flag (third field) takes the roster's chosen row 4; without a usable chosen row
// the box's first row wins when the box has rows, else the roster's first; a box row of 7 past a
// box of 2 rows falls back to 0; with both lists empty the choice is None and row -1.
TEST(BroadcastPageRulesTest, PreviewTakesTheListLastUsedThenFallsBack) {
    using List = PreviewChoice::List;
    const int roster = store::kBroadcastRosterListId, box = store::kBroadcastBoxListId;
    const struct {
        const char* what;
        PreviewLists lists;
        List list;
        int row;
    } cases[] = {
        {"roster named, row chosen", {roster, false, false, 5, 3, 2, 1}, List::Roster, 2},
        {"box named, row chosen", {box, false, false, 5, 3, 2, 1}, List::SendBox, 1},
        {"focus picks the roster", {0, false, true, 5, 3, 4, -1}, List::Roster, 4},
        {"named list without a chosen row: the box's first",
         {roster, false, false, 5, 3, -1, -1},
         List::SendBox,
         0},
        {"empty box: the roster", {0, false, false, 5, 0, -1, -1}, List::Roster, 0},
        {"a stale row number is not used", {box, false, false, 5, 2, -1, 7}, List::SendBox, 0},
        {"nothing at all", {0, false, false, 0, 0, -1, -1}, List::None, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PreviewChoice choice = addressbook::ChoosePreviewRow(c.lists);
        EXPECT_EQ(choice.list, c.list);
        EXPECT_EQ(choice.row, c.row);
    }
}

// The commands offered depend on the roster kind and the number of rows selected: the address book
// offers one command whatever the selection, a roster file offers two with 0 or 1 selected and
// none with 2, and a mail folder's menu changes at each of 0, 1 and 2.
TEST(BroadcastPageRulesTest, RosterMenuOffersWhatTheChosenRosterAllows) {
    using addressbook::RosterMenuKind;
    // Reduces each menu to its command ids so a whole menu, order included, compares as one
    // vector.
    const auto commands = [](RosterMenuKind kind, int selected) {
        std::vector<int> ids;
        for (const addressbook::RosterMenuItem& item : addressbook::RosterMenuItems(kind, selected))
            ids.push_back(item.command);
        return ids;
    };
    const struct {
        RosterMenuKind kind;
        int selected;
        std::vector<int> commands;
    } cases[] = {
        {RosterMenuKind::AddressBook, 0, {1230}},
        {RosterMenuKind::AddressBook, 3, {1230}},
        {RosterMenuKind::File, 0, {1220, 1222}},
        {RosterMenuKind::File, 1, {1220, 1222}},
        {RosterMenuKind::File, 2, {}},
        {RosterMenuKind::MailFolder, 0, {1605, 1230, 1220}},
        {RosterMenuKind::MailFolder, 1, {1222, 1225, 1228, 1605, 1230, 1220}},
        {RosterMenuKind::MailFolder, 2, {1225}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commands(c.kind, c.selected), c.commands) << int(c.kind) << " " << c.selected;
    // The same command reads as the roster it acts on: a roster file is deleted, a folder only
    // leaves the list.
    EXPECT_EQ(addressbook::RosterMenuItems(RosterMenuKind::File, 0)[0].text, "この名簿を削除する(&D)");
    // Index 2 of the folder menu with nothing selected holds the command that stands first in the
    // file menu, so the two texts belong to one command.
    EXPECT_EQ(addressbook::RosterMenuItems(RosterMenuKind::MailFolder, 0)[2].text,
              "名簿一覧から削除する(&M)");
}

} // namespace
