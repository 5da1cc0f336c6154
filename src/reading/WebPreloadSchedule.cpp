/*
 * Hands out tab positions from 1 up to the last, one per call, skipping whichever tab is selected
 * at that call.
 */
#include "reading/WebPreloadSchedule.h"

namespace reading {

std::optional<int> WebPreloadSchedule::Next(int selectedTab) {
    if (m_tabCount < 2)
        return std::nullopt;
    while (m_next < m_tabCount) {
        const int position = m_next++;
        if (position != selectedTab)
            return position;
    }
    return std::nullopt;
}

} // namespace reading
