/*
 * Cuts a full name at its first separator and drops the run of separators that follows. It walks
 * the text byte by byte and treats the three-byte full-width blank as a single separator.
 */
#include "common/PersonName.h"

namespace common {

namespace {

constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80"; // U+3000

// The length of the separator at `pos`, 0 when there is none.
size_t SeparatorAt(std::string_view text, size_t pos) {
    if (text[pos] == ' ' || text[pos] == ',')
        return 1;
    if (text.substr(pos).starts_with(kFullWidthBlank))
        return kFullWidthBlank.size();
    return 0;
}

} // namespace

PersonName SplitPersonName(std::string_view fullName) {
    PersonName name;
    for (size_t pos = 0; pos < fullName.size(); ++pos) {
        size_t length = SeparatorAt(fullName, pos);
        if (length == 0)
            continue;
        // A name that begins with a separator gets an empty family name.
        name.family = std::string(fullName.substr(0, pos));
        size_t rest = pos + length;
        // This skips the whole run, so "Yamada, Taro" gives the family name "Yamada" and the given
        // name "Taro", not " Taro".
        while (rest < fullName.size() && (length = SeparatorAt(fullName, rest)) != 0)
            rest += length;
        name.given = std::string(fullName.substr(rest));
        return name;
    }
    name.family = std::string(fullName);
    return name;
}

} // namespace common
