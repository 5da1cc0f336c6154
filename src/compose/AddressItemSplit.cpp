/*
 * Scans the field once, toggling a quote flag at each double quote and moving the item start past
 * each unquoted comma.
 */
#include "compose/AddressItemSplit.h"

namespace compose {

LastAddressItem SplitLastAddressItem(std::string_view text) {
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ',' && !quoted)
            start = i + 1;
    }
    return {text.substr(start), start};
}

} // namespace compose
