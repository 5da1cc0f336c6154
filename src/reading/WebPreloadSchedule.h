#pragma once
// The order in which the tabs are loaded at start: tabs 1 to the last, one every 100 ms, the tab
// the user looks at skipped (it loads itself).

#include <optional>

namespace reading {

class WebPreloadSchedule {
public:
    static constexpr int kSpacingMs = 100;

    // `tabCount` counts the home tab; a lone home tab has nothing to load.
    explicit WebPreloadSchedule(int tabCount) : m_tabCount(tabCount) {}

    // The next tab to load, passing over `selectedTab` (read anew at each step, since the user may
    // select another meanwhile); nothing when every tab had its turn.
    std::optional<int> Next(int selectedTab);
    bool finished() const { return m_tabCount < 2 || m_next >= m_tabCount; }

private:
    int m_tabCount;
    int m_next = 1;
};

} // namespace reading
