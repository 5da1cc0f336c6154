/*
 * Keeps the held mails in memory under one mutex and mirrors them to a tab-separated file after
 * each change: one line per entry with the account, the key and the held file's name. Hold moves a
 * mail into the hold folder and queues it. A session calls BeginSession, then Take and Answered
 * for each DELE, then FinishSession, which removes the held files the server has deleted and
 * resets the session flags of the rest. The session flags are never saved, so a restart begins
 * with all of them clear.
 */
#include "store/DeletionQueue.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

#include "common/AtomicFile.h"
#include "store/TrashPaths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kKeyTailLength = 15;
// Accounts run from 0 to 49; entries outside that range are refused when held and skipped when
// loaded.
constexpr int kAccountSlots = 50;

// Tabs and line ends would break the queue file's field and line layout, so such names are not
// held.
bool IsOneLine(std::string_view text) {
    return text.find_first_of("\r\n\t") == std::string_view::npos;
}

} // namespace

DeletionQueue::DeletionQueue(fs::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

// A 20-character name gives its first 5 characters. A name of 15 or fewer characters gives "",
// which Hold treats as no key.
std::string DeletionQueue::KeyOf(std::string_view fileName) {
    if (fileName.size() <= kKeyTailLength)
        return {};
    return std::string(fileName.substr(0, fileName.size() - kKeyTailLength));
}

void DeletionQueue::Load() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    std::ifstream in(m_dataFolder / kDeletionQueueFileName, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // "<account>\t<key>\t<held file name>"
        const std::size_t first = line.find('\t');
        // Lines with fewer than two tabs are skipped. The held name is everything after the second
        // tab.
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
            continue;
        QueuedDeletion entry;
        try {
            // An account field without a leading number skips the line.
            entry.account = std::stoi(line.substr(0, first));
        } catch (...) {
            continue;
        }
        entry.key = line.substr(first + 1, second - first - 1);
        const std::string name = line.substr(second + 1);
        std::error_code ec;
        // The name must be a single name inside the hold folder: no '/', and not "." or "..".
        if (entry.account < 0 || entry.account >= kAccountSlots || entry.key.empty() || name.empty() ||
            name.find('/') != std::string::npos || name == "." || name == "..")
            continue;
        entry.held = holdFolder() / name;
        // symlink_status keeps a symbolic link from counting as a held file. Dropped entries leave
        // the file only at the next save.
        if (fs::is_regular_file(fs::symlink_status(entry.held, ec)))
            m_entries.push_back(std::move(entry));
    }
}

bool DeletionQueue::Hold(const fs::path& mailPath, int account) {
    const std::string key = KeyOf(mailPath.filename().string());
    // The arguments are checked before the lock is taken. The move, the push and the save happen
    // under the lock, so the file is written from the entries as they then stand.
    if (key.empty() || account < 0 || account >= kAccountSlots || !IsOneLine(mailPath.filename().string()))
        return false;
    std::lock_guard lock(m_mutex);
    // The entry keeps the path the move returns, and the file stores that path's name.
    std::optional<fs::path> held = MoveFileKeepingOthers(mailPath, holdFolder());
    if (!held)
        return false;
    m_entries.push_back({account, key, *held});
    SaveLocked();
    return true;
}

// Only entries already queued get inSession. A mail held during the session stays unmarked, so
// FinishSession will not delete it for being unlisted.
void DeletionQueue::BeginSession(int account) {
    std::lock_guard lock(m_mutex);
    for (QueuedDeletion& entry : m_entries) {
        if (entry.account == account)
            entry.inSession = true;
    }
}

// Marks the first unasked entry with that key. A second Take with the same key only finds another
// entry with that key.
bool DeletionQueue::Take(int account, const std::string& key) {
    std::lock_guard lock(m_mutex);
    for (QueuedDeletion& entry : m_entries) {
        if (entry.account == account && !entry.asked && entry.key == key) {
            entry.asked = true;
            return true;
        }
    }
    return false;
}

// A refused DELE clears asked again, so the entry counts as waiting and can be taken again. An
// accepted one stays asked and accepted until the session ends.
void DeletionQueue::Answered(int account, const std::string& key, bool accepted) {
    std::lock_guard lock(m_mutex);
    for (QueuedDeletion& entry : m_entries) {
        if (entry.account == account && entry.asked && !entry.accepted && entry.key == key) {
            entry.accepted = accepted;
            if (!accepted)
                entry.asked = false;
            return;
        }
    }
}

int DeletionQueue::CountWaiting(int account) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [account](const QueuedDeletion& e) { return e.account == account && !e.asked; }));
}

void DeletionQueue::RemoveHeldLocked(const QueuedDeletion& entry) {
    std::error_code ec;
    fs::remove(entry.held, ec);
}

void DeletionQueue::FinishSession(int account, bool committed, bool listingWalked) {
    std::lock_guard lock(m_mutex);
    std::vector<QueuedDeletion> kept;
    for (QueuedDeletion& entry : m_entries) {
        // Example: committed, listingWalked, inSession and never asked means the server did not
        // list it, so its file is removed. The same entry held during the session is kept.
        if (entry.account == account && committed &&
            (entry.accepted || (listingWalked && entry.inSession && !entry.asked))) {
            RemoveHeldLocked(entry);
            continue;
        }
        if (entry.account == account)
            entry.inSession = entry.asked = entry.accepted = false;
        kept.push_back(std::move(entry));
    }
    m_entries = std::move(kept);
    SaveLocked();
}

void DeletionQueue::Drop(int account) {
    std::lock_guard lock(m_mutex);
    // Held files of the account go whatever their session state.
    std::erase_if(m_entries, [&](const QueuedDeletion& entry) {
        if (entry.account != account)
            return false;
        RemoveHeldLocked(entry);
        return true;
    });
    SaveLocked();
}

std::vector<int> DeletionQueue::Accounts() const {
    std::lock_guard lock(m_mutex);
    std::set<int> accounts;
    for (const QueuedDeletion& entry : m_entries)
        accounts.insert(entry.account);
    return {accounts.begin(), accounts.end()};
}

std::vector<QueuedDeletion> DeletionQueue::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

bool DeletionQueue::Empty() const {
    std::lock_guard lock(m_mutex);
    return m_entries.empty();
}

// Called with m_mutex held. An empty queue removes the file, and success then means the file is
// gone. Otherwise the whole text goes through WriteFileAtomically. Only the held file's name is
// stored, and Load joins it to the hold folder again.
bool DeletionQueue::SaveLocked() const {
    const fs::path file = m_dataFolder / kDeletionQueueFileName;
    std::error_code ec;
    if (m_entries.empty())
        return fs::remove(file, ec) || !fs::exists(file, ec);
    std::string text;
    for (const QueuedDeletion& entry : m_entries)
        text +=
            std::to_string(entry.account) + "\t" + entry.key + "\t" + entry.held.filename().string() + "\n";
    return common::WriteFileAtomically(file, text);
}

} // namespace store
