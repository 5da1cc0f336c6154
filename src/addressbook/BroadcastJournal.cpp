#include "addressbook/BroadcastJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <random>

#include "common/AtomicFile.h"
#include "common/Md5.h"
#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// A row's last entry in the group that applies.
enum class Entry { kSending, kSent, kFailed, kRemoved };

struct RowNote {
    Entry entry = Entry::kSending;
    bool copies = false;
};

struct BoxLine {
    std::string bytes; // as the file has it (CP932), without its line end
    BroadcastSendRow row;
};

std::string Digest(std::string_view bytes) {
    return common::Md5Hex(common::Md5(bytes));
}

// The rows of a box file: "address TAB name" a line, in CP932.
std::vector<BoxLine> ParseBox(std::string_view bytes) {
    std::vector<BoxLine> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        BoxLine box{std::string(line), {}};
        const std::string text = platform::Cp932ToUtf8(line);
        const std::size_t tab = text.find('\t');
        box.row.id = static_cast<int>(lines.size());
        box.row.address = text.substr(0, tab);
        box.row.name = tab == std::string::npos ? std::string() : text.substr(tab + 1);
        lines.push_back(std::move(box));
    }
    return lines;
}

std::string FormatBox(const std::vector<BoxLine>& lines) {
    std::string bytes;
    for (const BoxLine& line : lines)
        bytes += line.bytes + "\r\n";
    return bytes;
}

// Whole lines only: a line cut off by a kill is no entry. A run writes into room it zeroed ahead
// of its entries; what a later writer appended after the zeros a killed run left begins after
// the last zero byte of its line.
std::vector<std::string> JournalLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n', pos)) {
        std::string_view line = bytes.substr(pos, lf - pos);
        const std::size_t zero = line.rfind('\0');
        if (zero != std::string_view::npos)
            line.remove_prefix(zero + 1);
        lines.emplace_back(line);
        pos = lf + 1;
    }
    return lines;
}

struct JournalFacts {
    std::string broadcastId;
    bool copiesSent = false;
    bool boxMatched = false;
    std::map<int, RowNote> notes; // of the group bound to the box as it is
};

std::optional<std::pair<Entry, int>> ParseEntry(const std::string& line, bool& copies) {
    static const std::pair<const char*, Entry> kWords[] = {{"sending ", Entry::kSending},
                                                           {"sent ", Entry::kSent},
                                                           {"failed ", Entry::kFailed},
                                                           {"removed ", Entry::kRemoved}};
    for (const auto& [word, entry] : kWords) {
        const std::string_view prefix(word);
        if (!line.starts_with(prefix))
            continue;
        int id = -1;
        const char* first = line.data() + prefix.size();
        const char* last = line.data() + line.size();
        const auto [end, error] = std::from_chars(first, last, id);
        if (error != std::errc() || id < 0)
            return std::nullopt;
        const std::string_view rest(end, static_cast<std::size_t>(last - end));
        // A line that ran into another (a cut entry, then a later one) is no entry.
        if (!rest.empty() && rest != " copies")
            return std::nullopt;
        copies = !rest.empty();
        return std::make_pair(entry, id);
    }
    return std::nullopt;
}

JournalFacts ReadJournal(const std::string& journalBytes, const std::string& boxDigest) {
    JournalFacts facts;
    const std::vector<std::string> lines = JournalLines(journalBytes);
    // The last group noted for this very box applies.
    std::size_t groupStart = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "box " + boxDigest) {
            groupStart = i + 1;
            facts.boxMatched = true;
        }
    }
    std::size_t groupEnd = groupStart;
    while (groupEnd < lines.size() && !lines[groupEnd].starts_with("box "))
        ++groupEnd;
    // Every group counts for the copies; only the box's own group for the rows.
    std::map<int, RowNote> group;
    const auto closeGroup = [&facts, &group] {
        for (const auto& [id, note] : group)
            facts.copiesSent |= note.copies && note.entry != Entry::kFailed;
        group.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("broadcast ") && facts.broadcastId.empty()) {
            facts.broadcastId = line.substr(10);
        } else if (line == "copies") {
            facts.copiesSent = true;
        } else if (line.starts_with("box ")) {
            closeGroup();
        } else {
            bool copies = false;
            if (const auto entry = ParseEntry(line, copies)) {
                RowNote& note = group[entry->second];
                note.entry = entry->first;
                note.copies = note.copies || copies;
                if (i >= groupStart && i < groupEnd)
                    facts.notes[entry->second] = note;
            }
        }
    }
    closeGroup();
    return facts;
}

std::string NewBroadcastId() {
    std::random_device random;
    char text[32];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// The journal grows by this much zeroed room at a time.
constexpr std::size_t kJournalRoom = 64 * 1024;

bool WriteAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

bool AppendDurably(const fs::path& path, const std::string& bytes) {
    platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    return fd.get() >= 0 && platform::WriteAll(fd.get(), bytes) && ::fdatasync(fd.get()) == 0 && fd.Close();
}

void SyncFolder(const fs::path& folder) {
    platform::FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// Replaces the box with `bytes`, noting the new box in the journal before the rename.
bool ReplaceBox(const fs::path& box, const std::string& bytes, const fs::path& journal) {
    const fs::path temporary = box.parent_path() / ("." + box.filename().string() + ".new");
    {
        platform::FileDescriptor fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (fd.get() < 0 || !platform::WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.Close()) {
            std::error_code ec;
            fs::remove(temporary, ec);
            return false;
        }
    }
    if (!AppendDurably(journal, "box " + Digest(bytes) + "\n") ||
        ::rename(temporary.c_str(), box.c_str()) != 0) {
        std::error_code ec;
        fs::remove(temporary, ec);
        return false;
    }
    SyncFolder(box.parent_path());
    return true;
}

} // namespace

fs::path BroadcastJournalPath(const fs::path& box) {
    return box.parent_path() / (box.filename().string() + ".journal");
}

BroadcastResume ResumeBroadcastBox(const fs::path& box, const BroadcastUnsureQuestion& resendUnsure) {
    BroadcastResume result;
    const fs::path journal = BroadcastJournalPath(box);
    const std::optional<std::string> boxBytes = common::ReadFileBytes(box);
    const std::optional<std::string> journalBytes = common::ReadFileBytes(journal);
    std::error_code ec;
    // A box or journal that is there but cannot be read is left alone, journal and all.
    if ((!boxBytes && fs::exists(box, ec)) || (!journalBytes && fs::exists(journal, ec))) {
        result.ok = false;
        return result;
    }
    std::vector<BoxLine> lines = ParseBox(boxBytes.value_or(std::string()));
    const std::string digest = Digest(boxBytes.value_or(std::string()));
    const JournalFacts facts = ReadJournal(journalBytes.value_or(std::string()), digest);
    result.broadcastId = facts.broadcastId.empty() ? NewBroadcastId() : facts.broadcastId;
    result.copiesSent = facts.copiesSent;

    std::vector<BoxLine> kept;
    std::vector<BoxLine> unsure;
    for (BoxLine& line : lines) {
        const auto note = facts.notes.find(line.row.id);
        const Entry entry = note == facts.notes.end() ? Entry::kFailed : note->second.entry;
        if (entry == Entry::kSent)
            result.sent.push_back(line.row);
        else if (entry == Entry::kSending)
            unsure.push_back(line);
        if (entry == Entry::kFailed || entry == Entry::kSending)
            kept.push_back(line);
    }
    for (const BoxLine& line : unsure)
        result.unsure.push_back(line.row);
    // Unsure rows stay only when the user asks for them again.
    result.unsureResent = !unsure.empty() && resendUnsure && resendUnsure(result.unsure);
    if (!unsure.empty() && !result.unsureResent) {
        std::erase_if(kept, [&](const BoxLine& line) {
            const auto note = facts.notes.find(line.row.id);
            return note != facts.notes.end() && note->second.entry == Entry::kSending;
        });
    }

    const bool changed = kept.size() != lines.size();
    if (changed && !ReplaceBox(box, FormatBox(kept), journal)) {
        result.ok = false;
        kept = std::move(lines);
        for (std::size_t i = 0; i < kept.size(); ++i)
            result.rows.push_back(kept[i].row);
        result.sent.clear();
        result.unsure.clear();
        return result;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].row.id = static_cast<int>(i);
        result.rows.push_back(kept[i].row);
    }

    if (kept.empty()) {
        fs::remove(journal, ec);
        return result;
    }
    // A new group for the box as it now is, the broadcast's own facts kept.
    const std::string fresh = "broadcast " + result.broadcastId + "\n" +
                              (result.copiesSent ? "copies\n" : "") + "box " + Digest(FormatBox(kept)) + "\n";
    if (changed || !facts.boxMatched || !facts.notes.empty() || journalBytes.value_or("") != fresh) {
        if (!common::WriteFileAtomically(journal, fresh))
            result.ok = false;
    }
    return result;
}

std::vector<std::string> BroadcastMessageIds(std::string_view broadcastId,
                                             const std::vector<BroadcastSendRow>& rows,
                                             std::string_view domain) {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    // The same address and name twice in one box are told apart by their order.
    std::map<std::pair<std::string, std::string>, int> twins;
    for (const BroadcastSendRow& row : rows) {
        const int twin = twins[{row.address, row.name}]++;
        const std::string key = row.address + '\t' + row.name + '\t' + std::to_string(twin);
        ids.push_back("<" + std::string(broadcastId) + "." + Digest(key).substr(0, 16) + "@" +
                      std::string(domain.empty() ? std::string_view("localhost") : domain) + ">");
    }
    return ids;
}

BroadcastJournal::~BroadcastJournal() {
    if (m_fd >= 0) {
        // The zeroed room goes; should the machine lose the cut, the reader passes over zeros.
        if (m_room > m_end)
            (void)!::ftruncate(m_fd, m_end);
        ::fdatasync(m_fd);
        ::close(m_fd);
    }
}

bool BroadcastJournal::Open() {
    if (m_fd >= 0)
        return true;
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat status {};
    if (m_fd >= 0 && ::fstat(m_fd, &status) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_end = m_room = m_fd >= 0 ? status.st_size : 0;
    return m_fd >= 0;
}

bool BroadcastJournal::Append(const std::string& line, bool durable) {
    if (m_fd < 0)
        return false;
    const std::string bytes = line + "\n";
    // Entries are written into room zeroed ahead of them: forcing an entry to disk then writes a
    // block in place, where an entry that grew the file would wait for the file system's own
    // journal as well.
    if (m_end + static_cast<off_t>(bytes.size()) > m_room) {
        const std::string zeros(kJournalRoom, '\0');
        if (!WriteAt(m_fd, zeros, m_room))
            return false;
        m_room += static_cast<off_t>(zeros.size());
    }
    if (!WriteAt(m_fd, bytes, m_end))
        return false;
    m_end += static_cast<off_t>(bytes.size());
    return !durable || ::fdatasync(m_fd) == 0;
}

bool BroadcastJournal::Sending(int id, bool withCopies) {
    return Append("sending " + std::to_string(id) + (withCopies ? " copies" : ""), true);
}

bool BroadcastJournal::Sent(int id, bool withCopies) {
    return Append("sent " + std::to_string(id) + (withCopies ? " copies" : ""), false);
}

bool BroadcastJournal::Failed(int id) {
    return Append("failed " + std::to_string(id), false);
}

bool BroadcastJournal::Removed(int id) {
    // Forced: a row the user took out must not come back after a crash.
    return Append("removed " + std::to_string(id), true);
}

} // namespace addressbook
