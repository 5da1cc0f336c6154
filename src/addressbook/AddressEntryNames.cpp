/*
 * Rewrites name texts for address fields. It checks and quotes recipient names, and strips their
 * quotes. It also swaps a personal name's parts around the first separator that SeparatorAt finds.
 */
#include "addressbook/AddressEntryNames.h"

#include "common/AddressSplit.h"

namespace addressbook {

namespace {

constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80"; // U+3000

// Gives the byte length of the separator at pos, or 0 for none; pos must lie inside the text.
size_t SeparatorAt(std::string_view text, size_t pos) {
    const char c = text[pos];
    if (c == ' ' || c == ',' || c == '.')
        return 1;
    return text.substr(pos).starts_with(kFullWidthBlank) ? kFullWidthBlank.size() : 0;
}

} // namespace

bool HasAddressSpecials(std::string_view name) {
    return name.find_first_of(",;<>") != std::string_view::npos;
}

std::string QuoteDisplayName(std::string_view name) {
    return common::QuoteName(name, common::kListNameSpecials);
}

std::string SwapNameOrder(std::string_view name) {
    if (name.find('@') != std::string_view::npos)
        return std::string(name);
    for (size_t pos = 0; pos < name.size(); ++pos) {
        size_t length = SeparatorAt(name, pos);
        if (length == 0)
            continue;
        const std::string_view joint = length == 1 ? std::string_view(" ") : kFullWidthBlank;
        size_t rest = pos + length;
        while (rest < name.size() && (length = SeparatorAt(name, rest)) != 0)
            rest += length;
        // A separator at the start, or only separators up to the end, leave the name unchanged.
        // Example: "Doe, John" finds "," at 3, skips the blank to 5 and gives "John" + " " +
        // "Doe".
        if (rest >= name.size() || pos == 0)
            return std::string(name);
        return std::string(name.substr(rest)) + std::string(joint) + std::string(name.substr(0, pos));
    }
    return std::string(name);
}

std::string UnquotedName(const std::string& name) {
    // Escaped quotes inside are kept as they are, and a lone quote is returned unchanged.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return name;
}

} // namespace addressbook
