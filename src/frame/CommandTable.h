#pragma once
// The one table of the window's commands: a row per command id (or range of ids) with its menu
// caption, key, the rule that greys it and the handler of the controller that owns it. Buttons,
// menus, context menus and keys all run their commands through it, so a command is handled in one
// place whichever way it comes.

#include <functional>
#include <string>
#include <vector>

#include "frame/ButtonState.h"

namespace frame {

struct CommandRow {
    int id = 0;
    int lastId = 0; // a range of commands (id..lastId), each handed its own id; 0: only `id`
    std::function<void(int id)> handler;
    std::string owner;    // the controller that handles it
    std::string caption;  // the menu caption, "&" before the access key; empty: the button's
    std::string shortcut; // the key in QKeySequence's portable text ("Ctrl+R"); empty: none
    // Whether the command can run now; unset: the button bar's rule for a button's command,
    // always for the others.
    std::function<bool(const ButtonState&)> enabled;
};

class CommandTable {
public:
    // Adds a row. A command that another row takes already is refused (false), so two
    // controllers never claim one command.
    bool Add(CommandRow row);
    // Adds a row for a handler that ignores the id.
    bool Add(int id, std::string owner, std::function<void()> handler);
    // The row that takes `id`; null when none does.
    const CommandRow* Find(int id) const;
    // Runs the command's handler; false when no row takes it.
    bool Dispatch(int id) const;
    // Whether a menu item of the command is greyed in `state`: its row's rule, else the window's
    // rule for rows without one (never greyed when the window gave none).
    bool IsDisabled(int id, const ButtonState& state) const;
    using DisabledRule = std::function<bool(int id, const ButtonState& state)>;
    void SetDefaultDisabledRule(DisabledRule rule) { m_defaultDisabled = std::move(rule); }
    const std::vector<CommandRow>& rows() const { return m_rows; }

private:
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
