#pragma once
// The viewing history of shown mails: a ring of the last entries (list, file, subject) with a
// current position that the back and forward buttons move.

#include <array>
#include <string>
#include <vector>

namespace reading {

struct MailHistoryEntry {
    int listId = 0;
    std::string path; // empty: no entry
    std::string title;
};

class MailHistory {
public:
    static constexpr int kSize = 30;

    // Records a shown mail; nothing for the backup and other-program lists, while an entry is
    // being opened (navigating), or for the mail recorded or opened last.
    void Add(int listId, const std::string& path, const std::string& title);
    void Clear();
    bool CanStep(bool back) const;
    // Moves the current position one step and answers that entry; an empty path when the step
    // is not possible.
    MailHistoryEntry Step(bool back);
    // The entries from the newest back to the oldest, up to the first without a file.
    std::vector<MailHistoryEntry> Newest() const;
    // Takes the entry of a deleted file out; the entries after it move up.
    void Remove(const std::string& path);
    // The entry of a moved file follows it (listId -1: the entry keeps its list).
    void Rename(const std::string& oldPath, const std::string& newPath, int listId);

    // Set while an entry is opened, so that showing it does not record it again.
    void SetNavigating(bool navigating) { m_navigating = navigating; }
    bool navigating() const { return m_navigating; }
    int count() const { return m_count; }
    const MailHistoryEntry& Current() const { return m_entries[static_cast<size_t>(m_current)]; }
    const std::string& lastPath() const { return m_lastPath; }
    void SetLastPath(const std::string& path) { m_lastPath = path; }

private:
    static int Next(int index) { return (index + 1) % kSize; }
    static int Prev(int index) { return (index + kSize - 1) % kSize; }

    std::array<MailHistoryEntry, kSize> m_entries{};
    int m_start = 0;
    int m_next = 0;
    int m_current = 0;
    int m_count = 0;
    bool m_navigating = false;
    std::string m_lastPath;
};

} // namespace reading
