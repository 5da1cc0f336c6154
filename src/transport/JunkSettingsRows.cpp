/*
 * Converts between the fixed slots of the junk settings and the row lists edited by the settings
 * pages. Reading stops at the first empty slot. Writing fills the slots in order and clears the
 * rest.
 */
#include "transport/JunkSettingsRows.h"

#include <algorithm>

namespace transport {

std::vector<JunkRuleRow> JunkRuleRowsOf(const common::CConditionList& rules) {
    std::vector<JunkRuleRow> rows;
    // Reading stops at the first empty keyword, so non-empty slots after it are not returned. The
    // flags are read at the same index.
    for (std::size_t i = 0; i < rules.keywords.size() && !rules.keywords[i].empty(); ++i)
        rows.push_back({rules.keywords[i], rules.flags[i]});
    return rows;
}

void WriteJunkRuleRows(const std::vector<JunkRuleRow>& rows, common::CConditionList& rules) {
    // Rows past the last slot are not written. For example, 3 rows fill slots 0-2 and clear every
    // later slot to an empty keyword with flags 0.
    for (std::size_t i = 0; i < rules.keywords.size(); ++i) {
        rules.keywords[i] = i < rows.size() ? rows[i].keyword : std::string();
        rules.flags[i] = i < rows.size() ? rows[i].flags : 0;
    }
}

std::vector<std::string> ExemptWordsOf(const common::CSpamExemptions& exemptions) {
    std::vector<std::string> words;
    for (const std::string& word : exemptions.keywords) {
        if (word.empty())
            break;
        words.push_back(word);
    }
    return words;
}

void WriteExemptWords(const std::vector<std::string>& words, common::CSpamExemptions& exemptions) {
    // Words past the last slot are not written; every slot after the given words becomes empty.
    for (std::size_t i = 0; i < exemptions.keywords.size(); ++i)
        exemptions.keywords[i] = i < words.size() ? words[i] : std::string();
}

} // namespace transport
