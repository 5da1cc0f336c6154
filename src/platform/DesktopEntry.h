#pragma once
// Desktop entry files (the ".desktop" launchers and handler entries of the desktop's menus): the
// quoting of the Exec key and the text of a whole entry.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One argument of an Exec key as the desktop entry rules want it in the file: an argument that
// holds a reserved character goes in double quotes with `"`, `` ` ``, `$` and `\` escaped, every
// `%` becomes "%%" (a literal percent, not a field code), and the backslashes are then doubled
// once more for the file's own string escapes. Nothing for a text with a control character,
// which no Exec value can carry.
std::optional<std::string> QuoteExecArgument(std::string_view argument);

// The Exec value that starts `program` with `fieldCodes` after it (" %u", or empty). GLib looks
// for the first word of an Exec value before it turns "%%" into "%", so a program whose path holds
// a percent sign is started through env, whose name it finds.
std::optional<std::string> ExecForProgram(std::string_view program, std::string_view fieldCodes);

// A string value of a key: backslash, line breaks and tabs escaped.
std::string EscapeEntryValue(std::string_view value);

struct DesktopEntry {
    std::string name;
    std::string comment;
    std::string exec;       // already quoted (QuoteExecArgument) with its field codes
    std::string mimeType;   // "type;type;" or empty
    std::string categories; // "Network;Email;" or empty
    bool noDisplay = false;
};

// The entry's text: the "[Desktop Entry]" group with Type=Application and the keys given.
std::string FormatDesktopEntry(const DesktopEntry& entry);

} // namespace platform
