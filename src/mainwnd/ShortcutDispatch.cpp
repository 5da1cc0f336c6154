/*
 * Turns the key texts held in the command table into numbered slots and looks a pressed key up in
 * them. ParseKey reads the modifiers before the last "+" and KeyCode names the final key. KeyMap's
 * constructor files every binding under its slot in table order, and Dispatch takes the first
 * binding in the pressed key's slot whose condition holds.
 */
#include "mainwnd/ShortcutDispatch.h"

#include <string>

#include "frame/CommandTable.h"

namespace mainwnd {

namespace {

int KeyCode(std::string_view name) {
    struct Named {
        std::string_view name;
        int code;
    };
    static constexpr Named kNamed[] = {
        {"Tab", kKeyTab},    {"Return", kKeyEnter},  {"Enter", kKeyEnter}, {"Home", kKeyHome},
        {"Left", kKeyLeft},  {"Up", kKeyUp},         {"Right", kKeyRight}, {"Down", kKeyDown},
        {"Del", kKeyDelete}, {"Delete", kKeyDelete},
    };
    for (const Named& named : kNamed)
        if (named.name == name)
            return named.code;
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    // "F" followed only by digits from 1 to 24 maps to kKeyF1 onward; "F25" or "F1a" gives 0, and
    // a lone "F" was already taken as a letter.
    if (name.size() >= 2 && name[0] == 'F') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                return 0;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 24)
            return kKeyF1 + number - 1;
    }
    return 0;
}

} // namespace

KeyPress ParseKey(std::string_view text) {
    KeyPress key;
    while (true) {
        // Searching from index 1 lets a key that is itself "+" stand last, as in "Ctrl++".
        const size_t plus = text.find('+', 1);
        if (plus == std::string_view::npos)
            break;
        const std::string_view modifier = text.substr(0, plus);
        if (modifier == "Ctrl")
            key.ctrl = true;
        else if (modifier == "Shift")
            key.shift = true;
        else if (modifier == "Alt")
            key.systemKey = true;
        else
            return {};
        text.remove_prefix(plus + 1);
    }
    key.key = KeyCode(text);
    return key.key ? key : KeyPress{};
}

int KeyMap::Slot(const KeyPress& key) {
    if (key.key <= 0 || key.key >= 256)
        return -1;
    // Key code in bits 0 to 7, Alt 256, Ctrl 512, Shift 1024, so slots top out at 2047;
    // Ctrl+Shift+E is 0x45 + 512 + 1024 = 1605.
    return key.key | (key.systemKey ? 256 : 0) | (key.ctrl ? 512 : 0) | (key.shift ? 1024 : 0);
}

// A text ParseKey rejects gives key 0, slot -1, and the binding is skipped.
KeyMap::KeyMap(const frame::CommandTable& table) : m_entries(2048) {
    for (const frame::CommandRow& row : table.rows())
        for (const frame::KeyBinding& binding : row.keys)
            if (const int slot = Slot(ParseKey(binding.key)); slot >= 0)
                m_entries[static_cast<size_t>(slot)].push_back(
                    {binding.command ? binding.command : row.id, binding});
}

ShortcutAction KeyMap::Dispatch(const ShortcutInput& in) const {
    const int slot = Slot(in.key);
    if (slot < 0)
        return {};
    for (const Entry& entry : m_entries[static_cast<size_t>(slot)]) {
        if (entry.binding.when && !entry.binding.when(in))
            continue;
        // The first binding that applies but whose control is blocked ends the lookup; later
        // bindings of the slot are not tried.
        if (!entry.binding.direct && in.controlBlocked && in.controlBlocked(entry.command))
            return {};
        // handled is the inverse of the binding's passOn.
        return {entry.command, !entry.binding.passOn, entry.binding.atOnce};
    }
    return {};
}

} // namespace mainwnd
