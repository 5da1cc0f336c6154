#include "common/AddressHeaderText.h"

#include <vector>

#include "common/AddressSplit.h"
#include "common/HeaderWords.h"

namespace common {

namespace {

// True when the text holds "," or ";" outside double quotes.
bool HasOpenSeparator(std::string_view text) {
    return SplitAddressPieces(text).size() > 1;
}

// A decoded recipient "name <address>" with its name quoted; one without "<" as it is.
std::string WithQuotedName(const std::string& recipient) {
    const std::size_t open = recipient.find('<');
    if (open == std::string::npos)
        return recipient;
    const std::size_t first = recipient.find_first_not_of(' ');
    std::size_t last = open;
    while (last > first && recipient[last - 1] == ' ')
        --last;
    if (first >= last)
        return recipient;
    return recipient.substr(0, first) + QuoteName(recipient.substr(first, last - first), kListNameSpecials) +
           " " + recipient.substr(open);
}

} // namespace

std::string DecodeAddressHeaderLine(std::string_view line) {
    std::string whole = DecodeHeaderText(line);
    // Only an encoded word can bring a separator that the raw line does not show.
    if (line.find("=?") == std::string_view::npos)
        return whole;
    // The label: up to its ":" and the blanks after it.
    std::size_t labelEnd = 0;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        line.substr(0, colon).find_first_of("\"<,;") == std::string_view::npos) {
        labelEnd = colon + 1;
        while (labelEnd < line.size() && (line[labelEnd] == ' ' || line[labelEnd] == '\t'))
            ++labelEnd;
    }
    std::vector<std::string> decoded;
    bool splits = false;
    const std::vector<std::string_view> pieces = SplitAddressPieces(line.substr(labelEnd));
    for (std::string_view piece : pieces) {
        std::string text = DecodeHeaderText(WithoutSeparator(piece));
        splits = splits || HasOpenSeparator(text);
        decoded.push_back(std::move(text));
    }
    if (!splits)
        return whole;
    std::string out = DecodeHeaderText(line.substr(0, labelEnd));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out += HasOpenSeparator(decoded[i]) ? WithQuotedName(decoded[i]) : decoded[i];
        out += pieces[i].substr(WithoutSeparator(pieces[i]).size());
    }
    return out;
}

} // namespace common
