#pragma once
// A key of the main window's key map, held by the row of the command it runs: the key, where it
// applies and how it runs. The menu's key text of a row (`shortcut`) is only shown; the key map
// reads these.

#include <functional>
#include <string>

namespace frame {

// Where a key is pressed, as the key map's conditions see it.
struct KeyContext {
    int viewKind = 0;
    int currentListId = 0; // 0 in the web-mail view
    // The control that has the focus: the folder tree, a list by its list id, the quick-search
    // field, the address combo (its edit included); 0 for any other.
    int focusControl = 0;
    bool currentListHasControl = false; // the shown list has a list control
    bool webBrowserExists = false;      // the selected web tab's browser was made
    bool quickSearchUsable = false;     // the quick-search field exists, is shown and enabled
    bool folderGroupShown = false;      // the folder tree shows the row of the user folders
};

struct KeyBinding {
    // QKeySequence's portable text of one key with its modifiers: "Ctrl+Shift+E", "Alt+F1",
    // "Return"; the modifiers must be exactly these.
    std::string key;
    // In a row of several commands, the one the key runs; 0: the row's first.
    int command = 0;
    // Where the key runs the command; unset: everywhere. The first binding of a key whose
    // condition holds decides.
    std::function<bool(const KeyContext&)> when;
    // Runs the command even when the window's control of it is hidden or disabled (otherwise the
    // key goes on to the focused control then).
    bool direct = false;
    // The key still reaches the focused control after the command is posted.
    bool passOn = false;
    // Runs the command while the key is handled, not posted after it: moves of the focus and the
    // like that the key's own control must not see undone.
    bool atOnce = false;
};

} // namespace frame
