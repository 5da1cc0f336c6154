#pragma once
// Dialog background colours of the colour styles and the shading used for panes and headers.

#include <cstdint>

namespace common {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Background of dialogs: colour style 1 is a pale blue (240,248,255), style 2 a light blue
// (203,220,249); any other style keeps the system's button face colour.
Rgb GetDialogBackColor(int style, Rgb systemButtonFace);

// Moves each of red, green and blue toward the middle: up by 15 when 128 or less, else down by 15.
Rgb ShadeColor(Rgb colour);
// The same by 35.
Rgb ShadeColorDeep(Rgb colour);

} // namespace common
