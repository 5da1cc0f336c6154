/*
 * Holds command rows, each covering one id or a range from id to lastId, and looks up, dispatches
 * and enables commands by id. Describe and AddKey can create rows that only describe a command,
 * carrying a caption, a shortcut and keys; when an owner later adds a row over those ids, those
 * rows are removed and merged into it. Find returns the first row in insertion order whose range
 * holds the id. When a row has no enable rule, the table's default-disabled function decides.
 */
#include "frame/CommandTable.h"

#include <cstddef>
#include <utility>

namespace frame {

namespace {

// A lastId that is not above id means a one-id row; for example, id 100 with lastId 105 covers
// 100-105, and with lastId 0 it covers only 100.
int LastOf(const CommandRow& row) {
    return row.lastId > row.id ? row.lastId : row.id;
}

// A range row never counts as only describing, even without handlers.
bool OnlyDescribes(const CommandRow& row) {
    return !row.handler && !row.keyHandler && LastOf(row) == row.id;
}

} // namespace

// If any id in the new range belongs to a row with a handler or a range, the table is left
// untouched and the result is false, because nothing is erased before this check passes.
bool CommandTable::Add(CommandRow row) {
    std::vector<size_t> described;
    for (int id = row.id; id <= LastOf(row); ++id) {
        const CommandRow* taken = Find(id);
        if (!taken)
            continue;
        if (!OnlyDescribes(*taken))
            return false;
        described.push_back(static_cast<size_t>(taken - m_rows.data()));
    }
    // A row that only described the command gives the owner's row what it lacks.
    for (auto index = described.rbegin(); index != described.rend(); ++index) {
        // Erasing from the last index backwards keeps the earlier indices valid.
        CommandRow words = std::move(m_rows[*index]);
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*index));
        for (KeyBinding& key : words.keys) {
            // Keys from a row for an inner id of the range get that id as their command; for
            // example, when row 200-202 absorbs row 201, a key with command 0 gets 201.
            if (key.command == 0 && words.id != row.id)
                key.command = words.id;
            row.keys.push_back(std::move(key));
        }
        // Caption, shortcut and enable rule are taken only from a row with the same first id; for
        // inner ids they are dropped.
        if (words.id != row.id)
            continue;
        if (row.caption.empty())
            row.caption = std::move(words.caption);
        if (row.shortcut.empty())
            row.shortcut = std::move(words.shortcut);
        if (!row.enabled)
            row.enabled = std::move(words.enabled);
        else if (words.enabled)
            row.enabled = [own = std::move(row.enabled), added = std::move(words.enabled)](
                              const ButtonState& state) { return own(state) && added(state); };
    }
    m_rows.push_back(std::move(row));
    return true;
}

bool CommandTable::Add(int id, std::string owner, std::function<void()> handler) {
    CommandRow row;
    row.id = id;
    row.owner = std::move(owner);
    // The id passed at dispatch is ignored.
    row.handler = [handler = std::move(handler)](int) { handler(); };
    return Add(std::move(row));
}

const CommandRow* CommandTable::Find(int id) const {
    for (const CommandRow& row : m_rows)
        if (id >= row.id && id <= LastOf(row))
            return &row;
    return nullptr;
}

bool CommandTable::Dispatch(int id) const {
    const CommandRow* row = Find(id);
    if (!row || !row->handler)
        return false;
    row->handler(id);
    return true;
}

bool CommandTable::IsDisabled(int id, const ButtonState& state) const {
    const CommandRow* row = Find(id);
    if (row && row->enabled)
        return !row->enabled(state);
    // The row's own rule wins; with no rule and no default, the command is enabled.
    return m_defaultDisabled && m_defaultDisabled(id, state);
}

bool CommandTable::HasHandler(int id) const {
    const CommandRow* row = Find(id);
    return row && (row->handler || row->keyHandler);
}

CommandRow* CommandTable::FindRow(int id) {
    for (CommandRow& row : m_rows)
        if (id >= row.id && id <= LastOf(row))
            return &row;
    return nullptr;
}

CommandRow& CommandTable::RowFor(int id) {
    // An id inside a range row returns that range row; otherwise a row that only describes the id
    // is created.
    if (CommandRow* row = FindRow(id))
        return *row;
    CommandRow described;
    described.id = id;
    described.owner = "described";
    m_rows.push_back(std::move(described));
    return m_rows.back();
}

void CommandTable::Describe(int id, std::string caption, std::string shortcut) {
    CommandRow& row = RowFor(id);
    // The first caption and shortcut given are kept; later calls do not overwrite them.
    if (row.caption.empty())
        row.caption = std::move(caption);
    if (row.shortcut.empty())
        row.shortcut = std::move(shortcut);
}

void CommandTable::AddKey(int id, KeyBinding key) {
    CommandRow& row = RowFor(id);
    if (id != row.id)
        key.command = id;
    row.keys.push_back(std::move(key));
}

bool CommandTable::DispatchKey(int id) const {
    const CommandRow* row = Find(id);
    // A key handler takes priority, and its result is returned; without one, the key runs the
    // ordinary handler.
    if (row && row->keyHandler)
        return row->keyHandler(id);
    return Dispatch(id);
}

bool CommandTable::AddEnableRule(int id, std::function<bool(const ButtonState&)> rule) {
    CommandRow* row = FindRow(id);
    // Unknown ids and range rows get no rule, and the result is false.
    if (!row || LastOf(*row) != row->id)
        return false;
    if (row->enabled) {
        row->enabled = [first = std::move(row->enabled), rule = std::move(rule)](const ButtonState& state) {
            return first(state) && rule(state);
        };
    } else {
        // The default-disabled function is copied now, so later changes to the table's default are
        // not seen by this rule.
        row->enabled = [id, window = m_defaultDisabled, rule = std::move(rule)](const ButtonState& state) {
            return !(window && window(id, state)) && rule(state);
        };
    }
    return true;
}

std::string CommandTable::MenuText(int id) const {
    const CommandRow* row = Find(id);
    if (!row)
        return {};
    // For example, caption "X" with shortcut "Ctrl+J" gives "X\tCtrl+J"; an unknown id gives an
    // empty string.
    return row->shortcut.empty() ? row->caption : row->caption + "\t" + row->shortcut;
}

} // namespace frame
