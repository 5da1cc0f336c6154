#pragma once
// The address item being typed at the end of an address field, the text that completion looks up.

#include <cstddef>
#include <string_view>

namespace compose {

struct LastAddressItem {
    std::string_view item; // the text after the last comma outside double quotes, leading blanks kept
    size_t start = 0;      // byte offset of the item in the field's text (0 when there is no comma)
};

// A double quote opens a quoted run that the next one closes; a comma outside a quoted run starts
// a new item.
LastAddressItem SplitLastAddressItem(std::string_view text);

} // namespace compose
