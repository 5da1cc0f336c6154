#pragma once
// The help's two lists of keys, made from the keys the command table's rows hold, so a list never
// names a key the window does not have or leaves one out: the main window's keys and the keys of
// the web-mail view, each with what it does.

#include <string>
#include <string_view>
#include <vector>

namespace frame {
class CommandTable;
}

namespace mainwnd {

enum class ShortcutScope {
    kMainWindow, // every view but the web-mail view
    kWebMail,
};

struct ShortcutListRow {
    std::string key;  // as the help shows it: "Ctrl+Shift+E", "Enter", "Ctrl+↓"
    std::string text; // what the key does; empty when neither the row nor the help says
    int command = 0;
    bool onlyHere = false; // the key does this in this scope only
};

// The keys of `table`'s rows that act somewhere in `scope`, the modifiers' groups in the order the
// help lists them (none, Ctrl, Ctrl+Shift, Shift, Alt), and within a group by key.
std::vector<ShortcutListRow> ShortcutListRows(const frame::CommandTable& table, ShortcutScope scope);

// The page of a scope's list (UTF-8; its META names Shift_JIS, the charset it is written in).
std::string ShortcutListPage(const frame::CommandTable& table, ShortcutScope scope);

// The file name of a scope's page in the help folder.
std::string_view ShortcutListFileName(ShortcutScope scope);

} // namespace mainwnd
