/*
 * Keeps the mails the user viewed in a fixed ring of slots running from m_start to just before
 * m_next, with m_current marking the entry stepped to. When the ring fills, the oldest entry gives
 * way. Add records entries, Step walks back and forth, Newest lists them newest first, and Remove
 * and Rename keep entries in step with files that are deleted or moved.
 */
#include "reading/MailHistory.h"

#include "store/ListIds.h"

namespace reading {

void MailHistory::Add(int listId, const std::string& path, const std::string& title) {
    // Backup and other-programs mails, a view reached while navigating, and a repeat of the last
    // path are not recorded. A new entry goes after the newest one, not after m_current, so
    // stepping back and then viewing a mail keeps the later entries.
    if (listId == store::kBackupListId || listId == store::kOtherProgramsListId || m_navigating ||
        path == m_lastPath)
        return;
    m_entries[static_cast<size_t>(m_next)] = {listId, path, title};
    m_current = m_next;
    m_next = Next(m_next);
    if (m_next == m_start)
        m_start = Next(m_start);
    if (m_count < kSize)
        ++m_count;
    m_lastPath = path;
}

void MailHistory::Clear() {
    m_entries = {};
    m_start = m_next = m_current = m_count = 0;
    m_navigating = false;
    m_lastPath.clear();
}

bool MailHistory::CanStep(bool back) const {
    if (m_count <= 1 || m_current == m_next || m_next == m_start)
        return false;
    return back ? m_current != m_start : Next(m_current) != m_next;
}

MailHistoryEntry MailHistory::Step(bool back) {
    if (!CanStep(back))
        return {};
    m_current = back ? Prev(m_current) : Next(m_current);
    return m_entries[static_cast<size_t>(m_current)];
}

std::vector<MailHistoryEntry> MailHistory::Newest() const {
    std::vector<MailHistoryEntry> entries;
    if (m_next == m_start && m_entries[static_cast<size_t>(Prev(m_next))].path.empty())
        return entries;
    int i = m_next;
    do {
        i = Prev(i);
        const MailHistoryEntry& entry = m_entries[static_cast<size_t>(i)];
        if (entry.path.empty())
            break;
        entries.push_back(entry);
    } while (i != m_start);
    return entries;
}

void MailHistory::Remove(const std::string& path) {
    int found = -1;
    for (int i = m_start; i != m_next; i = Next(i)) {
        if (m_entries[static_cast<size_t>(i)].path == path) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    // The entries after the found one shift down a slot to close the gap, and m_current then moves
    // to the newest entry.
    for (int i = found; Next(i) != m_next; i = Next(i))
        m_entries[static_cast<size_t>(i)] = m_entries[static_cast<size_t>(Next(i))];
    m_next = Prev(m_next);
    m_entries[static_cast<size_t>(m_next)] = {};
    m_current = Prev(m_next);
    m_lastPath = m_entries[static_cast<size_t>(m_current)].path;
    if (--m_count <= 0 || m_next == m_start)
        Clear();
}

void MailHistory::Rename(const std::string& oldPath, const std::string& newPath, int listId) {
    for (int i = m_start; i != m_next; i = Next(i)) {
        MailHistoryEntry& entry = m_entries[static_cast<size_t>(i)];
        if (entry.path != oldPath)
            continue;
        entry.path = newPath;
        // A listId of -1 keeps the entry's list.
        if (listId != -1)
            entry.listId = listId;
        break;
    }
    m_lastPath = m_entries[static_cast<size_t>(Prev(m_next))].path;
}

} // namespace reading
