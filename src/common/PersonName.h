#pragma once
// A person's full name split into family and given name, family name first as Japanese names
// are written.

#include <string>
#include <string_view>

namespace common {

struct PersonName {
    std::string family;
    std::string given;
};

// Splits at the first half-width blank, comma or full-width blank: the part before is the family
// name, the part after (without the blanks and commas that lead it) the given name. A name
// without a separator is all family name.
PersonName SplitPersonName(std::string_view fullName);

} // namespace common
