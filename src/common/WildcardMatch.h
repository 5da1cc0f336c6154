#pragma once
// Search words with "*": splitting a word into its parts and matching a text against it.

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kWildcardMatchAll = 0x01; // set by a caller whose word matches everything
inline constexpr int kWildcardLeading = 0x80;  // the word begins with "*"
inline constexpr int kWildcardTrailing = 0x40; // the word ends with "*"
inline constexpr int kWildcardInner = 0x20;    // one "*" inside the word

// Splits a search word at "*". A leading "*" sets kWildcardLeading, a trailing one
// kWildcardTrailing, one inner "*" sets kWildcardInner and gives the second part; the first part
// is the text before that (after a leading "*"). "**" anywhere or a second inner "*" makes the
// word invalid: 0. Otherwise 1. The parts never hold a "*".
int ParseWildcardPattern(std::string_view word, int& flags, std::string& firstPart, std::string& secondPart);

// 0 when `text` matches the search word, else 1. `flags` and the parts come from
// ParseWildcardPattern (each part counts up to its first "*"). Unless case-sensitive, A-Z are
// compared as a-z. `foundPos`, when given, receives the byte position of the first part in
// the text for highlighting, or npos when the first part was not looked for or not found.
int MatchSearchText(std::string_view text, std::string_view word, int flags, std::string_view firstPart,
                    std::string_view secondPart, bool caseSensitive, std::size_t* foundPos = nullptr);

} // namespace common
