/*
 * Tests ViewHistory, a ring of the last hundred view switches. Record writes an entry after the
 * newest one, and it writes nothing while SetNavigatingBack(true) is in force.
 * Back(currentViewKind) steps toward older entries, passing over those of the view kind already
 * shown, and returns nothing at the oldest. CanGoBack answers the same question without moving the
 * position.
 */
#include "mainwnd/ViewHistory.h"

#include <gtest/gtest.h>

using namespace mainwnd;

namespace {

// An entry for a view kind; its list id is 21000 plus folderIndex, so the entries of one view kind
// stay apart.
ViewHistoryEntry Entry(int viewKind, int folderIndex = 0) {
    return {viewKind, 21000 + folderIndex, folderIndex};
}

// Goes back as the window does: the switch Back leads to records nothing.
std::optional<ViewHistoryEntry> GoBack(ViewHistory& history, int& currentViewKind) {
    // Back is called with the view kind shown now, and the kind that is then shown becomes current
    // for the next step.
    auto target = history.Back(currentViewKind);
    if (target) {
        history.SetNavigatingBack(true);
        history.Record(*target); // the switch tries to record
        history.SetNavigatingBack(false);
        currentViewKind = target->viewKind;
    }
    return target;
}

TEST(ViewHistory, EmptyHasNothing) {
    ViewHistory history;
    EXPECT_FALSE(history.CanGoBack(0));
    EXPECT_FALSE(history.Back(0));
}

// From view 0 the newest Entry(0, 5) is skipped, so the first step gives Entry(4). From view 4 the
// second Entry(4) is passed over for Entry(0, 2), and after that come Entry(3) and Entry(0, 1). A
// failed step does not move the position, and Entry(6) is written after the newest entry, Entry(0,
// 5), which is what the next step returns.
TEST(ViewHistory, BackSkipsTheShownViewKindAndStopsAtTheOldest) {
    ViewHistory history;
    for (const ViewHistoryEntry& entry :
         {Entry(0, 1), Entry(3), Entry(0, 2), Entry(4), Entry(4), Entry(0, 5)})
        history.Record(entry);
    int current = 0;
    EXPECT_EQ(GoBack(history, current), Entry(4));
    EXPECT_EQ(GoBack(history, current), Entry(0, 2)) << "the second view 4 is skipped";
    EXPECT_EQ(GoBack(history, current), Entry(3));
    EXPECT_TRUE(history.CanGoBack(current));
    EXPECT_EQ(GoBack(history, current), Entry(0, 1));
    EXPECT_FALSE(history.CanGoBack(current)) << "the oldest entry";
    EXPECT_FALSE(GoBack(history, current));
    EXPECT_FALSE(GoBack(history, current)) << "a failed step leaves the position";

    // A new switch is written after the newest entry; the entries between stay.
    history.Record(Entry(6));
    current = 6;
    EXPECT_EQ(GoBack(history, current), Entry(0, 5));
}

TEST(ViewHistory, CanGoBackDoesNotStep) {
    ViewHistory history;
    history.Record(Entry(1));
    history.Record(Entry(2));
    EXPECT_TRUE(history.CanGoBack(2));
    EXPECT_TRUE(history.CanGoBack(2));
    EXPECT_EQ(history.Back(2), Entry(1));
    EXPECT_FALSE(history.CanGoBack(1));
}

// 150 records fill the 100-slot ring, so entries 0 to 49 are overwritten. The walk starts in view
// 1, skips entry 149 and returns 148 down to 51.
TEST(ViewHistory, RingKeepsTheLastHundred) {
    ViewHistory history;
    for (int i = 0; i < 150; ++i)
        history.Record(Entry(i % 2, i));
    int current = 1;
    int expected = 148;
    while (auto target = GoBack(history, current))
        EXPECT_EQ(target->folderIndex, expected--);
    // Entries 50-149 are kept; the walk ends where the next write goes, before entry 50.
    EXPECT_EQ(expected, 50);
}

// Every kept entry has view kind 3, so from view 3 there is nothing to step to, while from view 0
// the newest entry, 129, comes back.
TEST(ViewHistory, SameViewKindAllAroundFindsNothing) {
    ViewHistory history;
    for (int i = 0; i < 130; ++i)
        history.Record(Entry(3, i));
    EXPECT_FALSE(history.CanGoBack(3));
    EXPECT_EQ(history.Back(0), Entry(3, 129));
}

} // namespace
