/*
 * Builds a reusable word test. Make parses the word once into a pattern and its first and second
 * parts, and folds them when case is ignored. Matches then folds only the text under test and runs
 * the same test as common::MatchSearchText.
 */
#include "store/SearchMatcher.h"

#include "common/TextUtil.h"
#include "common/WildcardMatch.h"

namespace store {

std::optional<SearchMatcher> SearchMatcher::Make(std::string_view word, SearchMode mode, bool caseSensitive) {
    if (word.empty())
        return std::nullopt;
    SearchMatcher matcher;
    matcher.m_word = word;
    matcher.m_mode = mode;
    matcher.m_caseSensitive = caseSensitive;
    // Contains mode wraps the word in "*" so the wildcard parser sees a substring pattern; exact
    // mode passes the word as is.
    const std::string pattern =
        mode == SearchMode::kContains ? "*" + std::string(word) + "*" : std::string(word);
    if (!common::ParseWildcardPattern(pattern, matcher.m_flags, matcher.m_firstPart, matcher.m_secondPart))
        return std::nullopt;
    // Letters are folded here once; Matches folds the text and compares with case.
    matcher.m_pattern = caseSensitive ? pattern : common::LowerCaseDbcs(pattern);
    if (!caseSensitive) {
        matcher.m_firstPart = common::LowerCaseDbcs(matcher.m_firstPart);
        matcher.m_secondPart = common::LowerCaseDbcs(matcher.m_secondPart);
    }
    return matcher;
}

bool SearchMatcher::Matches(std::string_view text, std::size_t* offset) const {
    if (!m_caseSensitive) {
        // From here text views m_folded, which the next call overwrites.
        m_folded.assign(text);
        common::LowerAsciiInPlace(m_folded);
        text = m_folded;
    }
    if (m_mode == SearchMode::kExact) {
        if (text != m_pattern)
            return false;
        if (offset)
            *offset = 0;
        return true;
    }
    // A text without the first part cannot match: the common case, answered by one search.
    if (text.find(m_firstPart) == std::string_view::npos)
        return false;
    std::size_t found = std::string_view::npos;
    // MatchSearchText answers 0 for a match; any other value is taken as no match.
    if (common::MatchSearchText(text, m_pattern, m_flags, m_firstPart, m_secondPart, true, &found) != 0)
        return false;
    if (offset)
        *offset = found == std::string_view::npos ? 0 : found;
    return true;
}

} // namespace store
