/*
 * Keeps a ring of view switches that Record writes forward and Back reads backward. Walk shares
 * the backward search between Back and CanGoBack. m_navigatingBack stops the switch caused by Back
 * from being recorded.
 */
#include "mainwnd/ViewHistory.h"

namespace mainwnd {

void ViewHistory::Record(const ViewHistoryEntry& entry) {
    if (m_navigatingBack)
        return;
    m_entries[m_write] = entry;
    // After a new record the read position rejoins the write position, so a later Back starts from
    // the newest entry again.
    m_write = (m_write + 1) % kSize;
    m_read = m_write;
}

// Walk stops at the write slot or an empty slot. For example, with entries A, B, B and current
// kind B, it skips both Bs and returns A's index. A further step lands on an empty slot and
// returns -1.
int ViewHistory::Walk(int currentViewKind) const {
    int index = m_read;
    do {
        index = (index + kSize - 1) % kSize;
        if (index == m_write || m_entries[index].viewKind == -1)
            return -1;
    } while (m_entries[index].viewKind == currentViewKind);
    return index;
}

std::optional<ViewHistoryEntry> ViewHistory::Back(int currentViewKind) {
    const int index = Walk(currentViewKind);
    if (index < 0)
        return std::nullopt;
    m_read = index;
    return m_entries[index];
}

bool ViewHistory::CanGoBack(int currentViewKind) const {
    return Walk(currentViewKind) >= 0;
}

} // namespace mainwnd
