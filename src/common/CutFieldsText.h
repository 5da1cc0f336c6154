#pragma once
// What an import tells of the fields it cut to their limits, the same words for every import.

#include <string>

namespace common {

// "%d 個の項目が長すぎるため切りました"
inline std::string CutFieldsText(int cutFields) {
    return std::to_string(cutFields) + " 個の項目が長すぎるため切りました";
}

} // namespace common
