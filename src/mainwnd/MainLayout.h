#pragma once
// Where every child control of the main window sits for a client size, the three stored split
// positions (W side-panel width, T side split, L list bottom) and the switches; all in logical
// pixels, with the numbers the stored settings were written with.

#include <map>

namespace mainwnd {

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LayoutRect&) const = default;
};

struct LayoutInput {
    int clientWidth = 0;  // cx
    int clientHeight = 0; // cy
    int sideWidth = 0;    // W
    int sideSplit = 0;    // T
    int listBottom = 0;   // L
    int viewKind = 0;
    bool buttonsHidden = false;
    bool searchHidden = false;
    bool toolViewHidden = false;
    bool contentViewHidden = false;
    bool themedLook = false;
    bool contentBrowserVisible = true; // the HTML content view is shown in this view
    bool webMailButtons = false;       // the web-mail row exists
    int firstWebTabHeight = 0;
};

// Pseudo ids for the areas that are not one control.
constexpr int kAreaFolderPanes = -1; // the 50 folder panes and the received-mail lists
constexpr int kAreaWebPages = -2;    // the page rectangle of the web-mail browsers

// Every control's rectangle by id; a button that does not fit gets a zero size.
std::map<int, LayoutRect> LayoutMainWindow(const LayoutInput& input);

} // namespace mainwnd
