#pragma once
// Numbers as the user reads them: decimal with a "," between every three digits.

#include <cstdint>
#include <string>

namespace common {

// 1234567 -> "1,234,567"; a negative value keeps its sign in front of the first group.
std::string FormatWithThousands(int64_t value);

} // namespace common
