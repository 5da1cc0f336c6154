#pragma once
// The main window's keyboard table: what a key pressed in the window does, decided from the key,
// the shown view, the focused control and the states of the window's controls. Most keys post a
// command; a few move the focus, change the web tab or switch the view.

#include <functional>

#include "mainwnd/InputRouting.h"

namespace mainwnd {

// Key codes (the platform's virtual-key numbers) of the keys the table names; letters and digits
// are their upper-case ASCII codes.
constexpr int kKeyTab = 0x09;
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyHome = 0x24;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyF1 = 0x70; // F2 to F24 follow

enum class ShortcutKind {
    None,                 // nothing to do
    PostCommand,          // post the command `value`
    SetHomePosition,      // the selected web tab's page becomes the home page
    SelectWebTab,         // the web tab `value` (-1: the last one)
    SelectAdjacentWebTab, // the next web tab (`value` 1) or the previous one (0), wrapping round
    DeleteWebTab,         // the selected web tab, after asking
    ShowFirstFolder,      // the first folder current, in the folder view
    ShowPending,          // the pending items' view
    OpenItemInViewer,     // the selected item in a viewer window of its own
    FocusQuickSearch,     // the focus to the quick-search field
    FocusCurrentList,     // the focus to the control of the shown list
    FocusWebBrowser,      // the focus to the selected web tab's browser
    FocusFolderTree,      // the focus to the folder tree
    GoToTypedUrl,         // the selected web tab goes to the address typed into the combo
    QuickFind,            // the quick search over the shown list, the focus kept in its field
    SelectPrevFolder,     // the folder tree's row above
    SelectNextFolder,     // the folder tree's row below
};

struct ShortcutAction {
    ShortcutKind kind = ShortcutKind::None;
    int value = 0;
    bool handled = false; // the key ends here; otherwise the focused control gets it
    bool operator==(const ShortcutAction&) const = default;
};

struct ShortcutInput {
    KeyPress key; // `systemKey`: Alt was held
    int viewKind = 0;
    int currentListId = 0; // 0 in the web-mail view
    // The control that has the focus: the folder tree, a list by its list id, the quick-search
    // field, the address combo (its edit included); 0 for any other.
    int focusControl = 0;
    bool currentListHasControl = false; // the shown list has a list control
    bool webBrowserExists = false;      // the selected web tab's browser was made
    bool quickSearchUsable = false;     // the quick-search field exists, is shown and enabled
    bool folderGroupShown = false;      // the folder tree shows the row of the user folders
    // Whether the window has a control of that id that is hidden or disabled; unset: none is.
    std::function<bool(int controlId)> controlBlocked;
};

// What the key does. A key posts a command whose button is hidden or disabled neither: such a key
// is not handled and goes on, unless the table posts it "directly".
ShortcutAction DispatchShortcutKey(const ShortcutInput& input);

// The Tab key without modifiers: from the folder tree to the shown list (in the web-mail view the
// selected tab's browser) and from the shown list back to the tree.
ShortcutAction ToggleTreeListFocus(const ShortcutInput& input);

} // namespace mainwnd
