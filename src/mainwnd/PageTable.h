#pragma once
// The page table: the controls that belong to each view kind, in the order they are stacked when
// the page is shown, each with its tool-tip text. Views 0 and 5 have none of their own (their lists
// are handled apart).

#include <span>
#include <vector>

namespace mainwnd {

struct PageControl {
    int viewKind;
    int control;
    const char* toolTip; // empty: the control has no tip
};

// Every row, grouped by view kind in the order 1, 2, 3, 4, 6, 7, 8, 9, 10.
std::span<const PageControl> PageTable();
// The controls of one view kind in table order; empty for a kind without a page.
std::vector<int> PageControls(int viewKind);
// The row of a control; null for a control that belongs to no page.
const PageControl* FindPageControl(int control);

} // namespace mainwnd
