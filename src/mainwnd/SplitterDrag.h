#pragma once
// The split positions a finished splitter drag leaves, kept inside the window.

namespace mainwnd {

enum class SplitDrag {
    None = 0,
    ContentSplit = 1, // the bar above the content view: the list bottom L
    Vertical = 2,     // between the side panel and the list: the side width W
    SideSplit = 3,    // between the folder tree and the tool view: the side split T
};

struct SplitPositions {
    int sideWidth = 0;  // W
    int sideSplit = 0;  // T
    int listBottom = 0; // L
    bool operator==(const SplitPositions&) const = default;
};

// The list bottom for a drop at client y: y - 25, at least 150 and at most H - 220 (the upper
// limit wins in a low window).
int ClampListBottom(int y, int clientHeight);
// The side split for a drop at client y: y - 25 within [100, H - 220], the upper limit winning.
int ClampSideSplit(int y, int clientHeight);
// The side-panel width for a drop at client x.
int SideWidthForDrop(int x);

// Applies a drop at client (x, y) to the positions of the drag's mode.
SplitPositions ApplySplitDrop(SplitDrag mode, int x, int y, int clientHeight, SplitPositions positions);

} // namespace mainwnd
