#pragma once
// The button bar's table: one row per large button, in bar order. It decides where a button is
// placed (its rank), in which view kinds it is enabled, the further condition it needs, and its
// caption, image and tool-tip text.

#include <array>
#include <cstdint>

#include "frame/ButtonState.h"

namespace mainwnd {

struct BarButton {
    int command;          // also the button's control id
    const char* caption;  // with "&" before the mnemonic letter
    const char* iconName; // resources::Icon name
    uint16_t viewKinds;   // bit k set: enabled in view kind k (0-10)
    bool needsRows;       // enabled only when the shown list has rows
    bool single;          // its menu twin is greyed while more than one row is selected
    int rank;             // placed only when at least this many 45-pixel slots fit
    const char* toolTip;
    // A condition beyond the view kind and the rows (the shown mail has HTML, ...); null: none.
    bool (*stateCheck)(const frame::ButtonState&) = nullptr;
};

constexpr int kButtonCount = 26;

// The 26 buttons in the order of the bar's table.
const std::array<BarButton, kButtonCount>& ButtonTable();
// The row of a command; null for a command that has no button.
const BarButton* FindButton(int command);

} // namespace mainwnd
