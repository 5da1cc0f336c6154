#include "store/FolderListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/MailItem.h"
#include "common/TextUtil.h"
#include "parser/ByteScan.h"
#include "parser/MailHeaderRead.h"
#include "platform/FileAttributes.h"
#include "platform/FileDescriptor.h"
#include "platform/WorkerThreads.h"
#include "store/RowCompare.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// The first read takes this much of a file: enough for nearly every header, so most files cost
// one open, one status and one read.
constexpr std::size_t kFirstReadBytes = 16 * 1024;
// Fewer files than this per extra thread are not worth the thread.
constexpr std::size_t kFilesPerThread = 64;
// Readers at most when the caller names no number. More of them mostly wait on each other (for
// the folder's entries in the kernel, for memory) and cost more processor time than they save.
constexpr unsigned kDefaultReaders = 4;
// Files a reader takes at a time from the shared counter.
constexpr std::size_t kBatch = 16;

const char* const kReasonEmpty = "empty";
const char* const kReasonNotFile = "not a file";
const char* const kReasonUnreadable = "unreadable";
const char* const kReasonHidden = "hidden";
const char* const kReasonTooLong = "name too long";

struct Candidate {
    std::string name;
    unsigned char type = DT_UNKNOWN; // as the folder reported it
};

// What became of one file.
struct Outcome {
    ListRow row;
    const char* skipReason = nullptr; // null: listed
    uint32_t parsedContentFlags = 0;
    std::uintmax_t size = 0;
};

// Characters of UTF-8 text: every byte that does not continue a character.
std::size_t CountCharacters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The "*.eml" entries of the folder in the order it gives them; nothing when it cannot be opened.
std::optional<std::vector<Candidate>> ReadMailNames(int dirFd) {
    int listFd = ::dup(dirFd);
    if (listFd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return std::nullopt;
    }
    std::vector<Candidate> names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !HasMailExtension(name))
            continue;
        names.push_back({std::string(name), entry->d_type});
    }
    ::closedir(dir);
    return names;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t got;
    do
        got = ::read(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

// Bytes kept from file to file for the heads read. Growing it leaves the new bytes unset (a read
// fills them), so a head costs no clearing of memory it does not use.
class HeadBuffer {
public:
    char* data() { return m_bytes.get(); }
    // Room for `size` bytes at least, the first `keep` of them kept.
    void Grow(std::size_t size, std::size_t keep) {
        if (size <= m_capacity)
            return;
        std::unique_ptr<char[]> bigger(new char[size]);
        if (keep > 0)
            std::memcpy(bigger.get(), m_bytes.get(), keep);
        m_bytes = std::move(bigger);
        m_capacity = size;
    }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_capacity = 0;
};

// The long header texts that no row cell takes (the lines of unknown fields, the Received lines),
// handed from mail to mail with the room they grew, so each mail does not grow its own again.
class HeaderRoom {
public:
    void Lend(common::CMailHeader& header) {
        header.otherLines = std::move(m_otherLines);
        header.receivedLines = std::move(m_receivedLines);
    }
    void TakeBack(common::CMailHeader& header) {
        m_otherLines = std::move(header.otherLines);
        m_otherLines.clear();
        m_receivedLines = std::move(header.receivedLines);
        m_receivedLines.clear();
    }

private:
    std::string m_otherLines;
    std::string m_receivedLines;
};

// Reads the start of a mail file into `buffer`: up to the end of its header, at most `maxBytes`;
// `head` views what belongs to the header. Answers why the file is left out, or null. Only a
// regular file is ever opened for reading, and never in a way that could wait for a writer.
const char* ReadMailHead(int dirFd, const Candidate& file, std::size_t maxBytes, HeadBuffer& buffer,
                         std::string_view& head, struct stat& status) {
    head = {};
    if (file.type == DT_DIR)
        return kReasonNotFile;
    if (file.type != DT_REG) { // a link or an unreported type: look before opening
        if (::fstatat(dirFd, file.name.c_str(), &status, 0) != 0)
            return kReasonUnreadable;
        if (!S_ISREG(status.st_mode))
            return kReasonNotFile;
    }
    platform::FileDescriptor fd(
        ::openat(dirFd, file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        return kReasonUnreadable;
    if (::fstat(fd.get(), &status) != 0)
        return kReasonUnreadable;
    if (!S_ISREG(status.st_mode))
        return kReasonNotFile;
    if (status.st_size == 0)
        return kReasonEmpty;

    const std::size_t fileSize = static_cast<std::size_t>(status.st_size);
    std::size_t limit = std::min(fileSize, maxBytes);
    std::size_t want = std::min(limit, kFirstReadBytes);
    std::size_t have = 0;
    while (true) {
        buffer.Grow(want, have);
        while (have < want) {
            ssize_t got = ReadSome(fd.get(), buffer.data() + have, want - have);
            if (got < 0)
                return kReasonUnreadable;
            if (got == 0)
                break; // the file became shorter since its status was read
            have += static_cast<std::size_t>(got);
        }
        head = std::string_view(buffer.data(), have);
        const bool atEnd = have < want || have >= limit;
        // A CR at the end of what is read may be the first half of a CR LF still to come.
        std::string_view scanned = head;
        if (!atEnd && !scanned.empty() && scanned.back() == '\r')
            scanned.remove_suffix(1);
        if (std::size_t end = FindMailHeaderEnd(scanned)) {
            head = head.substr(0, end);
            break;
        }
        if (atEnd)
            break;
        want = std::min(limit, want * 2);
    }
    return head.empty() ? kReasonEmpty : nullptr;
}

} // namespace

bool HasMailExtension(std::string_view name) {
    return common::EndsWithNoCase(name, ".eml");
}

std::size_t FindMailHeaderEnd(std::string_view text) {
    const char* const data = text.data();
    const char* const end = data + text.size();
    const std::size_t size = text.size();
    auto lineEndLength = [&](std::size_t at) -> std::size_t {
        return data[at] == '\r' && at + 1 < size && data[at + 1] == '\n' ? 2 : 1;
    };
    auto isLineEnd = [&](std::size_t at) { return at < size && (data[at] == '\r' || data[at] == '\n'); };
    if (isLineEnd(0))
        return lineEndLength(0); // an empty first line: no header at all
    // From line end to line end, many bytes at a time: the first CR or LF ends each line.
    for (const char* from = data;;) {
        const char* lineEnd = parser::FindCrOrLf(from, end);
        if (lineEnd == end)
            return 0;
        const std::size_t next = static_cast<std::size_t>(lineEnd - data) + lineEndLength(lineEnd - data);
        if (isLineEnd(next))
            return next + lineEndLength(next);
        from = data + next;
    }
}

bool ReadMailFileHeader(const fs::path& path, common::CMailHeader& header, bool otherVersionWrote,
                        std::time_t* fileTime) {
    platform::FileDescriptor dirFd(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return false;
    HeadBuffer buffer;
    std::string_view head;
    struct stat status {};
    if (ReadMailHead(dirFd.get(), Candidate{path.filename().string()}, kMaxMailHeadBytes, buffer, head,
                     status))
        return false;
    header.filePath = path.string();
    header.size = static_cast<int64_t>(status.st_size);
    parser::ReadMailHeader(header.filePath, head, header);
    header.flags = common::DecodeMailFileNameFlags(path.filename().string(), header.flags, header.replyState,
                                                   header.mark, otherVersionWrote);
    if (fileTime)
        *fileTime = status.st_mtim.tv_sec;
    return true;
}

std::optional<std::vector<std::string>> ReadMailFileNames(const fs::path& folder, bool& allRegular) {
    allRegular = true;
    platform::FileDescriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return std::nullopt;
    std::optional<std::vector<Candidate>> candidates = ReadMailNames(dirFd.get());
    if (!candidates)
        return std::nullopt;
    std::vector<std::string> names;
    names.reserve(candidates->size());
    for (Candidate& candidate : *candidates) {
        allRegular = allRegular && candidate.type == DT_REG;
        names.push_back(std::move(candidate.name));
    }
    return names;
}

FolderListingResult ListFolderMails(const fs::path& folder, ListPane& pane,
                                    const FolderListingOptions& options) {
    FolderListingResult result;
    platform::FileDescriptor dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return result;
    std::optional<std::vector<Candidate>> names = ReadMailNames(dirFd.get());
    if (!names)
        return result;
    result.folderRead = true;
    if (names->empty())
        return result;

    const std::string prefix = (folder / "").string();
    std::vector<Outcome> outcomes(names->size());
    std::atomic<std::size_t> nextIndex{0};
    const ListPane& layoutPane = pane; // the readers only look at its list id and columns
    std::mutex progressMutex;
    auto tellHandled = [&]() {
        if (!options.onFileHandled)
            return;
        std::lock_guard lock(progressMutex);
        options.onFileHandled();
    };
    const std::size_t prefixChars = options.maxPathChars ? CountCharacters(prefix) : 0;

    auto work = [&]() {
        HeadBuffer buffer;
        std::string_view head;
        HeaderRoom room;
        while (true) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed))
                return;
            const std::size_t first = nextIndex.fetch_add(kBatch);
            if (first >= names->size())
                return;
            const std::size_t last = std::min(names->size(), first + kBatch);
            for (std::size_t i = first; i < last; ++i) {
                const Candidate& file = (*names)[i];
                Outcome& outcome = outcomes[i];
                tellHandled();
                try {
                    if (options.maxPathChars &&
                        prefixChars + CountCharacters(file.name) >= options.maxPathChars) {
                        outcome.skipReason = kReasonTooLong;
                        continue;
                    }
                    std::string path = prefix + file.name;
                    if (options.skipHiddenFiles && platform::IsFileHidden(path)) {
                        outcome.skipReason = kReasonHidden;
                        continue;
                    }
                    struct stat status {};
                    outcome.skipReason =
                        ReadMailHead(dirFd.get(), file, options.maxHeadBytes, buffer, head, status);
                    if (outcome.skipReason)
                        continue;
                    common::CMailHeader header;
                    room.Lend(header);
                    header.filePath = std::move(path);
                    header.size = static_cast<int64_t>(status.st_size);
                    outcome.size = static_cast<std::uintmax_t>(status.st_size);
                    parser::ReadMailHeader(header.filePath, head, header);
                    outcome.parsedContentFlags =
                        header.flags & (common::kHeaderHasHtml | common::kHeaderHasAttachment);
                    header.flags = common::DecodeMailFileNameFlags(file.name, header.flags, header.replyState,
                                                                   header.mark, options.otherVersionWrote);
                    if (options.row.markRecipients)
                        options.row.markRecipients(header);
                    outcome.row =
                        TakeMailRow(layoutPane, std::move(header), options.row, status.st_mtim.tv_sec);
                    room.TakeBack(header);
                } catch (const std::exception&) {
                    outcome.skipReason = kReasonUnreadable;
                }
            }
        }
    };

    const unsigned processors = platform::ProcessorCount();
    std::size_t threadCount = options.threads > 0 ? std::min<std::size_t>(options.threads, processors)
                                                  : std::min(processors, kDefaultReaders);
    threadCount = std::clamp<std::size_t>(names->size() / kFilesPerThread, 1, threadCount);
    platform::RunOnThreads(threadCount, work);
    if (options.cancel && options.cancel->load()) {
        result.cancelled = true;
        return result;
    }

    std::vector<ListRow> rows;
    rows.reserve(outcomes.size());
    result.listed.reserve(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Outcome& outcome = outcomes[i];
        if (outcome.skipReason) {
            result.skipped.push_back({std::move((*names)[i].name), outcome.skipReason});
            continue;
        }
        rows.push_back(std::move(outcome.row));
        result.listed.push_back({std::move((*names)[i].name), outcome.parsedContentFlags, outcome.size});
    }
    result.added = static_cast<int>(rows.size());
    pane.rows.AppendAll(std::move(rows));
    if (result.added > 0) {
        pane.lastSelectedRow = -1;
        if (options.sort)
            SortRows(pane, pane.sortColumn(), pane.sortAscending());
    }
    return result;
}

} // namespace store
