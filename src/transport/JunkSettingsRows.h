#pragma once
// The junk settings as the two settings pages edit them: the keyword rules and the exempt words
// as rows in slot order, the rows written back into the slots, and the page's switch bits put
// into the junk flag word.

#include <cstdint>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "transport/JunkRules.h"
#include "transport/ReceiveHost.h"

namespace transport {

// One keyword rule of the junk page: its keyword and its flags (kJunkRule... bits).
struct JunkRuleRow {
    std::string keyword;
    int flags = 0;
    bool operator==(const JunkRuleRow&) const = default;
};

// The rules up to the first slot with an empty keyword.
std::vector<JunkRuleRow> JunkRuleRowsOf(const common::CConditionList& rules);
// Slots 0.. take the rows in order (at most 100); the slots after them are emptied, flags 0.
void WriteJunkRuleRows(const std::vector<JunkRuleRow>& rows, common::CConditionList& rules);

// The exempt words up to the first empty slot.
std::vector<std::string> ExemptWordsOf(const common::CSpamExemptions& exemptions);
// Slots 0.. take the words in order (at most 10); the slots after them are emptied.
void WriteExemptWords(const std::vector<std::string>& words, common::CSpamExemptions& exemptions);

// The flag word bits that the junk page's seven check boxes own.
inline constexpr uint32_t kJunkPageBits = kJunkAllEnglish | kJunkGb2312 | kJunkIso8859 | kJunkIgnoreCaseBox |
                                          kJunkEmptyMail | kJunkMarkRead | kJunkDeleteOnServer;
// `flagWord` with the page's bits taken from `boxBits`; the other bits kept.
inline uint32_t ApplyJunkPageBits(uint32_t flagWord, uint32_t boxBits) {
    return (flagWord & ~kJunkPageBits) | (boxBits & kJunkPageBits);
}

} // namespace transport
