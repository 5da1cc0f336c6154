#pragma once
// What the main window does with a right click on one of its controls, and which key presses go
// to the shortcut dispatcher.

namespace mainwnd {

// Private messages posted back to the main window by a right click (numbers above the user base).
constexpr int kMessageWebMenu = 785;       // (code, value): the web-mail context menus
constexpr int kMessageFavoritesMenu = 599; // the favourites menu

enum class RightClickKind {
    PassOn,         // nothing of ours; the click goes on
    Swallow,        // the click ends here
    PostMessage,    // post `message` with (code, value); the click goes on
    PostCommand,    // post the command `code`; the click ends here
    SelectLastRow,  // select only the last row of the current list and show it; ends here
    SelectFirstRow, // likewise the first row
};

struct RightClickAction {
    RightClickKind kind = RightClickKind::PassOn;
    int message = 0;
    int code = 0; // the message's code, or the command
    int value = 0;
    bool operator==(const RightClickAction&) const = default;
};

struct RightClickInput {
    int control = 0;                     // the control under the pointer
    bool aboveFirstWebTabBottom = false; // on the web tabs, above the bottom of the first tab
    int webTabIndex = -1;                // the web tab under the pointer
    bool markButtonEnabled = false;
    bool listHasRows = false; // the current list
};

RightClickAction RouteRightClick(const RightClickInput& input);

// Key codes (the platform's virtual-key numbers) the routing tells apart.
constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;
constexpr int kKeyAlt = 0x12;
constexpr int kKeyEscape = 0x1B;

struct KeyPress {
    int key = 0;
    bool systemKey = false; // came with Alt as a system key
    bool ctrl = false;
    bool shift = false;
};

enum class KeyRoute {
    Swallow,  // Escape: the main window never closes on it
    PassOn,   // a modifier alone
    Dispatch, // to the shortcut dispatcher; what it does not handle goes on
};

KeyRoute RouteKey(const KeyPress& press);

} // namespace mainwnd
