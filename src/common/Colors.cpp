/*
 * Picks a dialog background by colour style, and shades colours by moving each channel toward the
 * middle by a fixed step.
 */
#include "common/Colors.h"

namespace common {

namespace {

std::uint8_t ShadeChannel(std::uint8_t value, int step) {
    // No clamp is needed: 128 + 35 = 163 and 129 - 35 = 94 stay within 0-255. For example, 240
    // shaded by 15 becomes 225.
    return static_cast<std::uint8_t>(value <= 128 ? value + step : value - step);
}

Rgb Shade(Rgb colour, int step) {
    return {ShadeChannel(colour.r, step), ShadeChannel(colour.g, step), ShadeChannel(colour.b, step)};
}

} // namespace

Rgb GetDialogBackColor(int style, Rgb systemButtonFace) {
    switch (style) {
    case 1:
        return {240, 248, 255};
    case 2:
        return {203, 220, 249};
    default:
        return systemButtonFace;
    }
}

Rgb ShadeColor(Rgb colour) {
    return Shade(colour, 15);
}

Rgb ShadeColorDeep(Rgb colour) {
    return Shade(colour, 35);
}

} // namespace common
