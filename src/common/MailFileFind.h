#pragma once
// Walks the entries of one folder that match a name pattern, with a switch that makes every query
// answer "nothing" so a long walk over mail folders can be stopped from outside.

#include <atomic>
#include <filesystem>
#include <string>

namespace common {

class CMailFileFind {
public:
    // Starts a walk over `folder` for names matching `pattern` ("*", "*.eml", shell wildcards).
    // True when a first entry was found.
    bool Find(const std::filesystem::path& folder, const std::string& pattern = "*");
    // Moves to the next matching entry; false when there is none.
    bool FindNext();

    bool IsDots() const;
    bool IsDirectory() const;
    std::string GetFilePath() const;
    std::string GetFileName() const;

    // While set, every query answers "nothing".
    std::atomic<bool> stopped{false};

private:
    bool advanceToMatch();

    std::filesystem::directory_iterator m_it;
    std::string m_pattern;
    bool m_onEntry = false;
};

} // namespace common
