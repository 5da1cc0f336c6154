/*
 * Tests the splitter rules, which work without any window. ClampListBottom and ClampSideSplit keep
 * a dragged y inside limits set by the window height. ApplySplitDrop takes the drag kind, the
 * dropped y values, the height and the current SplitPositions, and returns new positions in which
 * only the dragged split has moved.
 */
#include "mainwnd/SplitterDrag.h"

#include <gtest/gtest.h>

using namespace mainwnd;

namespace {

// With height 800 the list bottom stays between 150 and 580 and the side split has a floor of 100,
// so y -40 gives 150 and 100. In a 300-high window the upper limit wins over the lower one: y 100
// gives 80 for both.
TEST(SplitterDrag, Clamps) {
    const struct {
        const char* name;
        int y;
        int height;
        int listBottom;
        int sideSplit;
    } cases[] = {
        {"above the window", -40, 800, 150, 100},
        {"inside", 400, 800, 375, 375},
        {"near the bottom", 700, 800, 580, 580},
        {"low window: the upper limit wins", 100, 300, 80, 80},
        {"just at the lower limits", 175, 800, 150, 150},
        {"side split lower limit", 125, 800, 150, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampListBottom(c.y, c.height), c.listBottom) << c.name;
        EXPECT_EQ(ClampSideSplit(c.y, c.height), c.sideSplit) << c.name;
    }
}

// Each drag kind changes only its own field of start, and SplitDrag::None returns start unchanged.
TEST(SplitterDrag, DropChangesOnlyItsPosition) {
    const SplitPositions start{300, 350, 350};
    EXPECT_EQ(ApplySplitDrop(SplitDrag::ContentSplit, 10, 500, 800, start), (SplitPositions{300, 350, 475}));
    EXPECT_EQ(ApplySplitDrop(SplitDrag::Vertical, 250, 500, 800, start), (SplitPositions{255, 350, 350}));
    EXPECT_EQ(ApplySplitDrop(SplitDrag::SideSplit, 10, 0, 800, start), (SplitPositions{300, 100, 350}));
    EXPECT_EQ(ApplySplitDrop(SplitDrag::None, 10, 0, 800, start), start);
}

} // namespace
