/*
 * Turns a pointer position at the end of a splitter drag into a new side width, side split or list
 * bottom. ApplySplitDrop picks the one value the drag mode moves and leaves the other two
 * unchanged. The two vertical positions are shifted up by the grip offset and kept between a floor
 * and the client height less a reserve.
 */
#include "mainwnd/SplitterDrag.h"

#include <algorithm>

namespace mainwnd {

namespace {

constexpr int kGrip = 25;       // the pointer sits this far below the position it moves
constexpr int kLowestTop = 220; // space kept below a horizontal split
constexpr int kMinListBottom = 150;
constexpr int kMinSideSplit = 100;

// The high bound is applied last, so it wins when high < low.
int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

} // namespace

int ClampListBottom(int y, int clientHeight) {
    // For example, y 400 in a client 600 high gives 375, which is within [150, 380]. With a height
    // of 300 the upper bound is 80, so 80 is returned even though it is below 150.
    return Clamp(y - kGrip, kMinListBottom, clientHeight - kLowestTop);
}

int ClampSideSplit(int y, int clientHeight) {
    return Clamp(y - kGrip, kMinSideSplit, clientHeight - kLowestTop);
}

int SideWidthForDrop(int x) {
    // The drop x plus 5, with no bounds. For example, 195 gives 200.
    return x + 5;
}

SplitPositions ApplySplitDrop(SplitDrag mode, int x, int y, int clientHeight, SplitPositions positions) {
    switch (mode) {
    case SplitDrag::ContentSplit:
        positions.listBottom = ClampListBottom(y, clientHeight);
        break;
    case SplitDrag::Vertical:
        positions.sideWidth = SideWidthForDrop(x);
        break;
    case SplitDrag::SideSplit:
        positions.sideSplit = ClampSideSplit(y, clientHeight);
        break;
    // No drag leaves the positions exactly as passed in.
    case SplitDrag::None:
        break;
    }
    return positions;
}

} // namespace mainwnd
