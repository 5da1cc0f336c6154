#pragma once
// Prints plain text on a print surface: the header font measures the layout, each page gets its
// header rows in the header font and its text rows in the body font.

#include <string>

#include "common/AppSettings.h"
#include "platform/PrintSurface.h"
#include "reading/TextPrintLayout.h"

namespace reading {

struct TextPrintJob {
    std::string text; // UTF-8, lines ended by CR LF, LF or CR
    PrintHeaderInfo header;
    platform::PrintFont headerFont;
    platform::PrintFont bodyFont;
};

// The header font: the face at 9 points, semibold, italic.
platform::PrintFont PrintHeaderFont(const std::string& family);
// The body font: the face at three quarters of the mail font's size (its height is in pixels,
// negative for the character's own height), with its weight and slant.
platform::PrintFont PrintBodyFont(const std::string& family, const common::FontSetting& mailFont);

// Draws every page of the job; the number of pages drawn, fewer than the layout's when the device
// could not start the next one.
int PrintTextPages(platform::PrintSurface& surface, const TextPrintJob& job);

} // namespace reading
