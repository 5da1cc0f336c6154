#pragma once
// The word test of the search: contains mode ("*word*", one more "*" allowed inside the word) or
// exact mode (the whole text equals the word), with or without letter case. The same answers as
// common::MatchSearchText, with the word folded once, not for every text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace store {

enum class SearchMode { kContains, kExact };

class SearchMatcher {
public:
    // Nothing for a word the search refuses: empty, two "*" in a row, or (contains mode) a "*"
    // at either end or more than one "*" inside it.
    static std::optional<SearchMatcher> Make(std::string_view word, SearchMode mode, bool caseSensitive);

    // True when `text` matches; `offset` receives the byte position of the match (the first part
    // of the word, its last place in the text; 0 in exact mode). Uses a buffer of its own, so one
    // matcher serves one thread.
    bool Matches(std::string_view text, std::size_t* offset = nullptr) const;

    const std::string& word() const { return m_word; }
    SearchMode mode() const { return m_mode; }
    bool caseSensitive() const { return m_caseSensitive; }

private:
    SearchMatcher() = default;

    std::string m_word;
    SearchMode m_mode = SearchMode::kContains;
    bool m_caseSensitive = false;
    std::string m_pattern; // folded unless case-sensitive
    std::string m_firstPart, m_secondPart;
    int m_flags = 0;
    mutable std::string m_folded;
};

} // namespace store
