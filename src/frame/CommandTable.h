#pragma once
// The one table of the window's commands: a row per command id (or range of ids) with its menu
// caption, key, the rule that greys it and the handler of the controller that owns it. Buttons,
// menus, context menus and keys all run their commands through it, so a command is handled in one
// place whichever way it comes.

#include <functional>
#include <string>
#include <vector>

#include "frame/ButtonState.h"
#include "frame/KeyBinding.h"

namespace frame {

struct CommandRow {
    int id = 0;
    int lastId = 0; // a range of commands (id..lastId), each handed its own id; 0: only `id`
    std::function<void(int id)> handler;
    std::string owner;    // the controller that handles it
    std::string caption;  // the menu caption, "&" before the access key; empty: the button's
    std::string shortcut; // the key a menu shows, in QKeySequence's portable text ("Ctrl+R"); empty: none
    std::vector<KeyBinding> keys; // the keys of the window's key map that run it
    // Run by a key in place of `handler` where the command may be left undone: false then, and the
    // key goes on to the focused control.
    std::function<bool(int id)> keyHandler;
    // Whether the command can run now; unset: the button bar's rule for a button's command,
    // always for the others.
    std::function<bool(const ButtonState&)> enabled;
};

class CommandTable {
public:
    // Adds a row. A command that another row takes already is refused (false), so two
    // controllers never claim one command; a row that only describes it (see Describe) gives the
    // new row the caption, key, keys and rule the new row lacks.
    bool Add(CommandRow row);
    // Adds a row for a handler that ignores the id.
    bool Add(int id, std::string owner, std::function<void()> handler);
    // The row that takes `id`; null when none does.
    const CommandRow* Find(int id) const;
    // Runs the command's handler; false when no row takes it.
    bool Dispatch(int id) const;
    // Runs the command for a key: its key handler, else its handler; false when it was left undone.
    bool DispatchKey(int id) const;
    // Whether a menu item of the command is greyed in `state`: its row's rule, else the window's
    // rule for rows without one (never greyed when the window gave none).
    bool IsDisabled(int id, const ButtonState& state) const;
    // Whether a row with a handler takes `id` (a row may only describe a command the build lacks).
    bool HasHandler(int id) const;
    // Gives the command its menu caption and key where its row has none yet; a command no row
    // takes gets a row without a handler, so a menu can still name it (greyed). Call it after the
    // owners have added their rows.
    void Describe(int id, std::string caption, std::string shortcut = {});
    // Adds a condition to the command's enable rule: it runs only while the row's rule (or, for a
    // row without one, the window's rule) and `rule` both allow it. False when no row takes `id`
    // alone (a range's rows share one rule).
    bool AddEnableRule(int id, std::function<bool(const ButtonState&)> rule);
    // Adds a key of the window's key map to the command's row, made (without a handler) when no
    // row takes it yet.
    void AddKey(int id, KeyBinding key);
    // The caption with its key after a tab, as a menu item shows it; empty when no row has one.
    std::string MenuText(int id) const;
    using DisabledRule = std::function<bool(int id, const ButtonState& state)>;
    void SetDefaultDisabledRule(DisabledRule rule) { m_defaultDisabled = std::move(rule); }
    const std::vector<CommandRow>& rows() const { return m_rows; }

private:
    CommandRow* FindRow(int id);
    CommandRow& RowFor(int id); // FindRow, else a new row that only describes `id`

    std::vector<CommandRow> m_rows;
    DisabledRule m_defaultDisabled;
};

// One area's state and handlers, made with the run's context; it puts its commands into the table.
class CommandOwner {
public:
    virtual ~CommandOwner() = default;
    virtual void RegisterCommands(CommandTable& table) = 0;
};

} // namespace frame
