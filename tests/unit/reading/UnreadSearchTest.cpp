/*
 * Tests the unread search over list rows. FindSelectableRowWrapping looks for an unread row from
 * the selection in either direction, wrapping round the list once. IsSelectableRow drops trash
 * item rows only when told the list is the trash. FindNextFolderWithUnread cycles through folder
 * indexes, and StepSelectedRow moves the selection one row.
 */
#include "reading/UnreadSearch.h"

#include <gtest/gtest.h>

using namespace reading;

namespace {

constexpr uint32_t R = 0x1;           // read
constexpr uint32_t U = 0x0;           // unread
constexpr uint32_t Item = 0x20000;    // trash row of a deleted pending item
// No read bit is set here, so a row with only these bits counts as unread.
constexpr uint32_t OtherBits = 0x130; // bits that say nothing about being read

} // namespace

// The selected row is checked last, after the wrap. Down from 0 in {U, R, U, R} gives 2, not 0,
// yet a lone unread selection is still found.
TEST(UnreadSearch, NextRowInEitherDirectionWrapsRoundOnce) {
    struct Case {
        const char* name;
        std::vector<uint32_t> flags;
        int from;
        bool down;
        int expected;
    };
    const Case cases[] = {
        {"down finds the next", {U, R, U, R}, 0, true, 2},
        {"up finds the previous", {U, R, U, R}, 3, false, 2},
        {"newest first: the only unread above the selection is found by wrapping", {R, U, R, R}, 2, true, 1},
        {"newest last: the only unread below is found by wrapping upwards", {R, R, U, R}, 1, false, 2},
        {"the selected row itself when it is the only one", {R, U, R}, 1, true, 1},
        {"other bits do not make a row read", {OtherBits, R}, 1, true, 0},
        {"none", {R, R, R}, 0, true, -1},
        {"empty list", {}, 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading::FindSelectableRowWrapping(c.flags, false, c.from, c.down), c.expected) << c.name;
}

// With the trash flag true, rows carrying Item are skipped even when unread, so row 4 is the first
// hit. With it false, row 1 (Item without the read bit) counts as unread. 0x400000 blocks
// selection only in the trash.
TEST(UnreadSearch, TrashRowsOfDeletedItemsAreSkipped) {
    const std::vector<uint32_t> flags = {R, Item, U | Item, R, U};
    EXPECT_EQ(reading::FindSelectableRowWrapping(flags, true, 0, true), 4);
    EXPECT_EQ(reading::FindSelectableRowWrapping(flags, false, 0, true), 1) << "other lists know no items";
    EXPECT_FALSE(reading::IsSelectableRow(0x400000, true));
    EXPECT_TRUE(reading::IsSelectableRow(0x400000, false));
}

// The search starts just after the current folder and wraps from 49 to 0, and the current folder
// is never returned. With -1 as current, the search starts at 0.
TEST(UnreadSearch, NextFolderCyclesAndStopsAtTheCurrentOne) {
    std::vector<bool> unread(50, false);
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, 3), -1);
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, -1), -1);
    unread[3] = true;
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, 3), -1) << "the current folder is not the next one";
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, -1), 3);
    unread[1] = true;
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, 3), 1) << "past 49 back to 0";
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, 1), 3);
    unread[49] = true;
    EXPECT_EQ(reading::FindNextFolderWithUnread(unread, 3), 49);
}

// kept is true only when the move would leave the list at its first or last row. With no
// selection, down picks row 0 and up picks nothing.
TEST(RowStep, UpAndDownKeepTheEndsAndSelectNothingInAnEmptyList) {
    struct Case {
        const char* name;
        int count, selected;
        bool down;
        int row;
        bool kept;
    };
    const Case cases[] = {
        {"down", 5, 2, true, 3, false},
        {"up", 5, 2, false, 1, false},
        {"down from none starts at the top", 5, -1, true, 0, false},
        {"up from none selects nothing", 5, -1, false, -1, false},
        {"down on the last row keeps it", 5, 4, true, 4, true},
        {"up on the first row keeps it", 5, 0, false, 0, true},
        {"down on an empty list", 0, -1, true, -1, false},
        {"up on an empty list", 0, -1, false, -1, false},
    };
    for (const Case& c : cases) {
        const reading::RowStep step = reading::StepSelectedRow(c.count, c.selected, c.down);
        EXPECT_EQ(step.row, c.row) << c.name;
        EXPECT_EQ(step.kept, c.kept) << c.name;
    }
}
