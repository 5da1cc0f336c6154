#include "common/SettingLine.h"

#include <cstdint>

#include "common/ShiftJis.h"
#include "platform/Codepage.h"

namespace common {

std::vector<std::string> ReadCp932Lines(std::string_view bytes, size_t maxBytes) {
    // Cut the raw lines first (the byte limit is a Shift-JIS one), then convert all of them in
    // one pass: conversion never makes a CR or LF out of other bytes.
    std::string joined;
    joined.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        size_t nul = line.find('\0');
        if (nul != std::string_view::npos)
            line = line.substr(0, nul);
        line = CutSjisBytes(line, maxBytes);
        if (line.empty())
            continue;
        joined.append(line);
        joined += '\n';
    }
    std::string utf8 = platform::Cp932ToUtf8(joined);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        lines.emplace_back(utf8, start, end - start);
        start = end + 1;
    }
    return lines;
}

namespace {

// Reads one number at `pos` the way atoi does; false when no digit follows the blanks and sign.
bool readNumber(std::string_view text, size_t& pos, int& out) {
    size_t p = pos;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || text[p] < '0' || text[p] > '9')
        return false;
    uint64_t value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        // Beyond 64 bits the low 32 bits no longer matter for any stored word; stop growing.
        if (value < (uint64_t{1} << 60))
            value = value * 10 + static_cast<uint64_t>(text[p] - '0');
        ++p;
    }
    uint32_t low = static_cast<uint32_t>(negative ? (~value + 1) : value);
    out = static_cast<int>(low);
    pos = p;
    return true;
}

} // namespace

int ParseSettingNumber(std::string_view text) {
    size_t pos = 0;
    int value = 0;
    return readNumber(text, pos, value) ? value : 0;
}

int ParseSettingNumbers(std::string_view text, int* out, int count) {
    size_t pos = 0;
    int read = 0;
    while (read < count && readNumber(text, pos, out[read]))
        ++read;
    return read;
}

bool MatchSettingLine(std::string_view line, std::string_view key, int* number, std::string* text) {
    if (key.empty() || line.size() <= key.size() || line.substr(0, key.size()) != key ||
        line[key.size()] != '=')
        return false;
    std::string_view value = line.substr(key.size() + 1);
    if (number) {
        *number = ParseSettingNumber(value);
        return true;
    }
    if (value.empty() || value.substr(0, 6) == "(null)")
        return false;
    if (text)
        *text = std::string(value);
    return true;
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

} // namespace common
