#pragma once
// Where the button bar's buttons, separators and frame line sit for a client width: the buttons
// fill 45-pixel slots in five groups, a button only when the width has at least its rank of slots.

#include <map>

#include "mainwnd/MainLayout.h"

namespace mainwnd {

constexpr int kBarButtonWidth = 45;
constexpr int kBarButtonHeight = 47;
constexpr int kBarButtonTop = 3;

// The number of 45-pixel slots a client width offers.
int ButtonBarSlots(int clientWidth);

// Adds the rectangles of the 26 buttons, the separators 1143-1147 and the frame 1088; a button
// that does not fit, and everything when the bar is hidden, gets a zero size.
void LayoutButtonBar(int clientWidth, bool hidden, std::map<int, LayoutRect>& out);

} // namespace mainwnd
