#pragma once
// The search window's memory in "srchist.txt" of the mail root: the last word, the letter-case
// and exact-mode switches and the word history. Shift-JIS lines ending CR LF.

#include <filesystem>
#include <string>
#include <vector>

namespace store {

inline constexpr const char* kSearchHistoryFileName = "srchist.txt";
// Entries beyond this number are not read back.
inline constexpr int kSearchHistoryReadMax = 99;

struct SearchHistory {
    std::string lastWord;
    bool caseSensitive = false;
    bool exact = false;
    std::vector<std::string> words; // most recent first

    // Puts a word of a finished search at the top, unless the history holds it already (letters
    // compared without case).
    void Add(const std::string& word);
    // The index of the entry equal to the last word; -1 when none is.
    int LastWordIndex() const;
};

// A missing or unreadable file leaves the defaults.
SearchHistory LoadSearchHistory(const std::filesystem::path& file);
// Writes the file anew; false when it cannot be written.
bool SaveSearchHistory(const std::filesystem::path& file, const SearchHistory& history);

} // namespace store
