#pragma once
// A page that printed text is drawn on, as the printing code sees it: the page's size, a font
// chosen by family, points, weight and slant with what it measures, text drawn in rectangles, and
// the next page. Sizes are in the device's own units. The printer and a PDF file give one.

#include <string>

namespace platform {

struct PrintFont {
    std::string family;
    double points = 9;
    int weight = 400; // 100 (thin) to 900 (black)
    bool italic = false;
};

struct PrintFontMetrics {
    int height = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // The page's width and height in device units (its size in millimetres at its resolution).
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Takes the font for the text drawn from now on and tells what it measures on this device.
    virtual PrintFontMetrics SelectFont(const PrintFont& font) = 0;
    // One line of text in a rectangle: header lines expand their tabs, text lines wrap at the
    // right edge (what does not fit the rectangle is cut off).
    enum class TextKind { Header, Body };
    virtual void DrawText(int left, int top, int right, int bottom, const std::string& text,
                          TextKind kind) = 0;
    // Ends the page and starts the next; false when the device could not.
    virtual bool NewPage() = 0;
};

} // namespace platform
