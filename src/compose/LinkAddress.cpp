#include "compose/LinkAddress.h"

#include <array>
#include <string>

#include "common/TextUtil.h"

namespace compose {

bool IsAllowedLinkAddress(std::string_view address) {
    // Browsers drop blanks and control characters before and inside a scheme, so
    // " java\tscript:" is read as "javascript:": look at the address as they do.
    std::string scheme;
    bool sawColon = false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20)
            continue;
        if (c == ':') {
            sawColon = true;
            break;
        }
        if (c == '/' || c == '?' || c == '#')
            break;
        scheme += common::LowerAsciiChar(c);
    }
    if (address.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return false;
    if (!sawColon)
        return true; // relative: no scheme of its own
    static constexpr std::array<std::string_view, 6> allowed = {"http", "https", "mailto",
                                                                "ftp",  "news",  "file"};
    for (std::string_view name : allowed) {
        if (scheme == name)
            return true;
    }
    return false;
}

} // namespace compose
