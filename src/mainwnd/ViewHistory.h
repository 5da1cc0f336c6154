#pragma once
// The last 100 view switches, for the folder-back command: a ring that is written at every switch
// and walked backwards past the entries of the view kind already shown.

#include <array>
#include <optional>

namespace mainwnd {

struct ViewHistoryEntry {
    int viewKind = -1; // -1: empty
    int folderListId = 0;
    int folderIndex = 0;
    bool operator==(const ViewHistoryEntry&) const = default;
};

class ViewHistory {
public:
    static constexpr int kSize = 100;

    // Stores a switch; nothing while a back step switches.
    void Record(const ViewHistoryEntry& entry);
    // Steps back to the newest older entry of another view kind and answers it; nothing (and no
    // step) when the walk meets the write position or an empty entry.
    std::optional<ViewHistoryEntry> Back(int currentViewKind);
    // Whether Back would find an entry, without stepping.
    bool CanGoBack(int currentViewKind) const;

    // Set around the switch that Back's answer leads to.
    void SetNavigatingBack(bool navigating) { m_navigatingBack = navigating; }
    bool NavigatingBack() const { return m_navigatingBack; }

private:
    int Walk(int currentViewKind) const; // the index Back would reach, -1 none

    std::array<ViewHistoryEntry, kSize> m_entries{};
    int m_write = 0;
    int m_read = 0;
    bool m_navigatingBack = false;
};

} // namespace mainwnd
