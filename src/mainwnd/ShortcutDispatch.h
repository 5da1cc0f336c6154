#pragma once
// The main window's key map, built from the keys the command table's rows hold: what a key pressed
// in the window runs, decided from the key, the shown view, the focused control and whether the
// command's control is available.

#include <functional>
#include <string_view>
#include <vector>

#include "frame/KeyBinding.h"
#include "mainwnd/InputRouting.h"

namespace frame {
class CommandTable;
}

namespace mainwnd {

// Key codes (the platform's virtual-key numbers) of the keys the map names; letters and digits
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

// The key a binding's text names ("Ctrl+Shift+E", "Alt+F1", "Return"); key 0 for a text the map
// does not know.
KeyPress ParseKey(std::string_view text);

struct ShortcutAction {
    int command = 0;      // 0: the key runs nothing
    bool handled = false; // the key ends here; otherwise the focused control gets it
    bool atOnce = false;  // the command runs now rather than posted
    bool operator==(const ShortcutAction&) const = default;
};

struct ShortcutInput : frame::KeyContext {
    KeyPress key; // `systemKey`: Alt was held
    // Whether the window has a control of that id that is hidden or disabled; unset: none is.
    std::function<bool(int controlId)> controlBlocked;
};

class KeyMap {
public:
    // The keys of every row of `table`, in row order.
    explicit KeyMap(const frame::CommandTable& table);

    // What the key runs. A command whose control is hidden or disabled is not run by a key, which
    // then goes on, unless its binding is direct.
    ShortcutAction Dispatch(const ShortcutInput& input) const;

private:
    struct Entry {
        int command = 0;
        frame::KeyBinding binding;
    };
    // The slot of a key with its modifiers; -1 for a code of 256 or more, which no key map names.
    static int Slot(const KeyPress& key);
    // By slot, each in row order.
    std::vector<std::vector<Entry>> m_entries;
};

} // namespace mainwnd
