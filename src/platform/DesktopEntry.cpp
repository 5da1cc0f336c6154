/*
 * Builds desktop entry text in two escaping levels. QuoteExecArgument first applies the Exec rules
 * (quotes, escapes inside them, doubled percent), then hands the result to EscapeEntryValue for
 * the file's string escapes. ExecForProgram puts an env prefix and the field codes around that.
 * FormatDesktopEntry writes the group, escaping name and comment but taking exec, mimeType and
 * categories as given.
 */
#include "platform/DesktopEntry.h"

namespace platform {
namespace {

// Any of these characters puts the argument in double quotes; space is among them, so a path with
// spaces stays one argument.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool NeedsQuotes(std::string_view argument) {
    // An empty argument is quoted too, giving "" so that it still counts as an argument.
    return argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
}

} // namespace

std::optional<std::string> QuoteExecArgument(std::string_view argument) {
    for (unsigned char c : argument) {
        // A control character or DEL gives nothing, before any output is built.
        if (c < 0x20 || c == 0x7f)
            return std::nullopt;
    }
    // The Exec value's own level: quotes around a reserved character, escapes inside them, and
    // a literal percent sign doubled.
    std::string exec;
    const bool quoted = NeedsQuotes(argument);
    if (quoted)
        exec += '"';
    for (char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            exec += '\\';
        exec += c;
        // Percent is doubled whether quoted or not. Example: 50%off has no reserved character and
        // becomes 50%%off; a\b is quoted to "a\\b" here and becomes "a\\\\b" after
        // EscapeEntryValue.
        if (c == '%')
            exec += '%';
    }
    if (quoted)
        exec += '"';
    // The file's level: the value is a string, whose reader turns "\\" into one backslash.
    return EscapeEntryValue(exec);
}

std::optional<std::string> ExecForProgram(std::string_view program, std::string_view fieldCodes) {
    std::optional<std::string> quoted = QuoteExecArgument(program);
    if (!quoted)
        return std::nullopt;
    // Example: program /x/100%/p with " %u" gives env /x/100%%/p %u.
    const std::string start = program.find('%') == std::string_view::npos ? std::string() : "env ";
    return start + *quoted + std::string(fieldCodes);
}

std::string EscapeEntryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FormatDesktopEntry(const DesktopEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeEntryValue(entry.name) + "\n";
    if (!entry.comment.empty())
        text += "Comment=" + EscapeEntryValue(entry.comment) + "\n";
    text += "Exec=" + entry.exec + "\n";
    text += "Terminal=false\n";
    if (!entry.mimeType.empty())
        text += "MimeType=" + entry.mimeType + "\n";
    if (!entry.categories.empty())
        text += "Categories=" + entry.categories + "\n";
    if (entry.noDisplay)
        text += "NoDisplay=true\n";
    return text;
}

} // namespace platform
