/*
 * Small text helpers for the tool's commands: strict parsing of a bounded positive number,
 * flattening a message onto one line, and printing a "name: value" field whose line breaks are
 * escaped.
 */
#include "ToolText.h"

#include <charconv>
#include <cstdio>

namespace tool {

// The whole text must be a decimal number from 1 to max, so "12x", "" and "0" all fail.
bool ParsePositive(const std::string& text, int max, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 && value <= max;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    }
    return text;
}

// Backslashes are doubled as well as CR and LF escaped, so a field always takes one output line
// and "a", LF, "b" prints as a\nb while a real backslash-n prints as a\\n.
void PrintField(const char* name, const std::string& value) {
    std::string line = std::string(name) + ": ";
    for (char c : value) {
        if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\\')
            line += "\\\\";
        else
            line += c;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace tool
