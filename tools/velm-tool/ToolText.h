#pragma once
// Small text helpers shared by velm-tool's commands.

#include <string>

namespace tool {

// A whole decimal number in 1..max; false (value unspecified) for anything else.
bool ParsePositive(const std::string& text, int max, int& value);

// One line for output: line breaks and tabs become blanks.
std::string OneLine(std::string text);

// Prints "name: value" on one line of standard output: CR, LF and "\" are written as "\r", "\n"
// and "\\", so a field can be read back exactly.
void PrintField(const char* name, const std::string& value);

} // namespace tool
