#pragma once
// Reads the page defaults (colours, size, font, weight, background image) back out of the body tag
// of an HTML mail that this program made, so the defaults dialog and the compose window's font box
// start from what the page says.

#include <cstdint>
#include <string>
#include <string_view>

namespace compose {

// Colours are 0x00BBGGRR, as the rest of the program keeps them.
struct BodyDefaults {
    uint32_t textColor = 0x000000;
    uint32_t backgroundColor = 0xFFFFFF;
    int points = 0;
    std::string fontName;
    std::string backgroundImage; // a path, without "file://"
    std::string weight = "normal";
};

// Walks the page to its first "<body " tag (quoted runs before it are skipped) and overwrites each
// value of `values` that the tag states in a readable form; values the tag does not state, or
// states in a form that cannot be read, keep what they were. Without a body tag nothing changes.
void ParseBodyTag(std::string_view html, BodyDefaults& values);

// "rrggbb" (lowercase) for a colour kept as 0x00BBGGRR.
std::string ColorToHex(uint32_t color);
// Six hexadecimal digits red, green, blue to 0x00BBGGRR; false for anything else.
bool HexToColor(std::string_view hex, uint32_t& color);

} // namespace compose
