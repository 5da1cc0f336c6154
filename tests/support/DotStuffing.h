#pragma once
// The dot-stuffing of a POP3 or SMTP server: every line that begins with "." gets one more.

#include <string>
#include <string_view>

namespace testsupport {

inline std::string DotStuffed(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 64);
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

} // namespace testsupport
