/*
 * Stores one received mail so that a crash leaves either no named file or a complete one.
 * ReceivedMailTemp gathers the mail with its dot-stuffing undone. It holds a small mail in memory
 * and streams a large one to a hidden temporary file, which it maps back for parsing. Seal may
 * rewrite the file, Sync forces it to disk and closes it, and CommitReceivedMail then moves it,
 * without replacing anything, onto its final name that carries the id, optionally forcing the
 * folder's names to disk too. Around this sit helpers that encode ids into names and read them
 * back, move stored mails into sorting or junk folders, and clear temporaries left by a receive
 * that was cut short.
 */
#include "transport/ReceivedMailStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/MailItem.h"
#include "common/Md5.h"
#include "common/PathUtil.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"

namespace fs = std::filesystem;

namespace transport {

namespace {

constexpr std::size_t kMaxEncodedIdBytes = 200;
constexpr std::string_view kNewMailFlags = "_00000000.eml";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kMaxTwinNames = 254;
constexpr int kMaxSortNumber = 9999;
constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// The flag digits a received mail's name carries from the start and keeps through a move into a
// sorting or junk folder.
constexpr uint32_t kReceivedNameDigits =
    common::kDigitHtml | common::kDigitAttachment | common::kDigitScrambled;

// "=" is not kept, so in an encoded id every "=" starts an escape and no literal byte can be
// mistaken for one.
bool IsKeptIdByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

void AppendEscaped(std::string& out, unsigned char c) {
    out += '=';
    // Example: a space (0x20) becomes "=20" and "/" (0x2F) becomes "=2F".
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
}

// The mail with its dot-stuffing undone (a line that begins with "." loses that "."), after `prefix`.
std::string Unstuffed(std::string_view prefix, std::string_view mail) {
    std::string out;
    out.reserve(prefix.size() + mail.size());
    out.append(prefix);
    bool lineStart = true;
    for (std::size_t pos = 0; pos < mail.size();) {
        // Only one dot at a line start is dropped: "..x\r\n" becomes ".x\r\n". The first line
        // counts as a line start because the status line was already cut off.
        if (lineStart && mail[pos] == '.')
            ++pos;
        const std::size_t lineEnd = mail.find('\n', pos);
        const std::size_t end = lineEnd == std::string_view::npos ? mail.size() : lineEnd + 1;
        out.append(mail.substr(pos, end - pos));
        lineStart = lineEnd != std::string_view::npos;
        pos = end;
    }
    return out;
}

// Writes in pieces, so a test's writer that fails part-way meets a mail of several writes.
bool WriteInChunks(int fd, std::string_view bytes, const MailWriteFn& write) {
    // Empty bytes make no write call and count as written.
    for (std::size_t pos = 0; pos < bytes.size(); pos += kWriteChunk) {
        if (!write(fd, bytes.substr(pos, kWriteChunk)))
            return false;
    }
    return true;
}

std::string TwoHex(uint8_t value) {
    char text[3];
    // Lower-case hex, unlike the upper-case escapes of ids; the twin number 10 gives "0a".
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

std::string ErrorText() {
    return common::GetLastErrorText();
}

// "<storedId><number>_00000000.eml" with the digits of `kReceivedNameDigits` taken from `source`.
std::string MovedMailName(const fs::path& source, std::string_view storedId, std::string_view number) {
    int replyState = 0;
    int mark = 0;
    // Only the digits in kReceivedNameDigits are carried over from the source name; the others
    // start over as in a new mail.
    const uint32_t flags =
        common::DecodeMailFileNameFlags(source.filename().string(), 0, replyState, mark, false);
    return common::SetMailFileNameFlags(std::string(storedId) + std::string(number) +
                                            std::string(kNewMailFlags),
                                        flags, 0, 0, kReceivedNameDigits);
}

} // namespace

bool SyncMailFolder(const fs::path& folder) {
    // fsync on the directory itself is what makes a rename in it survive a crash.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // close may overwrite errno, and callers read the reason through ErrorText.
    const int syncError = errno;
    ::close(fd);
    errno = syncError;
    return synced;
}

std::string EncodeUidForFileName(std::string_view uid) {
    std::string out;
    out.reserve(uid.size());
    for (char c : uid) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsKeptIdByte(byte))
            out += c;
        else
            AppendEscaped(out, byte);
    }
    // Example: 100 escaped bytes give 300 characters, which are cut to 200 and followed by "=" and
    // 32 hex digits, 233 in all.
    if (out.size() <= kMaxEncodedIdBytes)
        return out;
    out.resize(kMaxEncodedIdBytes);
    out += '=';
    for (unsigned char byte : common::Md5(uid)) {
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xF];
    }
    return out;
}

std::string LegacyUidForFileName(std::string_view uid) {
    constexpr std::size_t kMaxLegacyIdBytes = 258;
    // With no "." in the id, find gives npos and min caps the cut at 258.
    std::string legacy = common::MakeSafeFileName(uid.substr(0, std::min(uid.find('.'), kMaxLegacyIdBytes)));
    if (legacy.empty() || legacy == EncodeUidForFileName(uid))
        return {};
    return legacy;
}

std::optional<std::string> StoredIdOfFileName(std::string_view path) {
    const std::string title = common::GetFileTitleOfPath(path);
    const std::size_t underscore = title.rfind('_');
    // Example: title "ABC00_00000000" has its last "_" at 5 with 8 characters after it, so the id
    // is "ABC".
    if (underscore == std::string::npos || title.size() - underscore - 1 < 2 || underscore < 2)
        return std::nullopt;
    return title.substr(0, underscore - 2);
}

std::string_view RetrMailBytes(std::string_view reply) {
    // A reply with no LF has no mail part and gives nothing.
    const std::size_t statusEnd = reply.find('\n');
    if (statusEnd == std::string_view::npos)
        return {};
    std::string_view mail = reply.substr(statusEnd + 1);
    // The closing line is "." CR LF; the CR LF before it ends the mail's last line.
    if (mail == ".\r\n")
        return {};
    // Only ".\r\n" is removed; a reply that lacks the closing line is returned whole.
    if (mail.ends_with("\r\n.\r\n"))
        mail.remove_suffix(3);
    return mail;
}

ReceivedMailTemp::Mapping::Mapping(int fd, std::size_t size) : m_size(size) {
    // mmap refuses a zero length, so an empty file maps nothing and valid() holds through its size
    // alone.
    if (size == 0)
        return;
    // A mapping stays readable after its descriptor is closed, so bytes() still works after Sync
    // closes the file.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED)
        m_data = static_cast<const char*>(data);
}

ReceivedMailTemp::Mapping::~Mapping() {
    if (m_data)
        ::munmap(const_cast<char*>(m_data), m_size);
}

ReceivedMailTemp::ReceivedMailTemp(fs::path folder, MailWriteFn write)
    : m_folder(std::move(folder)), m_write(write ? std::move(write) : MailWriteFn(platform::WriteAll)) {}

ReceivedMailTemp::ReceivedMailTemp(const fs::path& folder, std::string_view receivedLine,
                                   std::string_view retrReply, const MailWriteFn& write)
    : ReceivedMailTemp(folder, write) {
    // The received line is the prefix and keeps its dots; only the mail itself is unstuffed.
    Append(Unstuffed(receivedLine, RetrMailBytes(retrReply)));
    Complete();
}

ReceivedMailTemp::~ReceivedMailTemp() {
    // A path that is still set means the file was never committed (Release clears it), so the
    // temporary file is removed.
    m_mapped.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty()) {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
}

void ReceivedMailTemp::Fail() {
    m_error = ErrorText();
    m_failed = true;
    // Swapping with an empty string gives the buffer's memory back, which clear() would keep.
    std::string().swap(m_bytes);
}

bool ReceivedMailTemp::MakeFile() {
    if (m_fd >= 0)
        return true;
    std::string pattern =
        (m_folder / (std::string(kReceiveTempPrefix) + "XXXXXX" + std::string(kTempSuffix))).string();
    m_fd = ::mkostemps(pattern.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
    if (m_fd < 0) {
        Fail();
        return false;
    }
    m_path = pattern;
    return true;
}

bool ReceivedMailTemp::WriteHeld() {
    if (!MakeFile())
        return false;
    if (!WriteInChunks(m_fd, m_bytes, m_write)) {
        Fail();
        return false;
    }
    return true;
}

void ReceivedMailTemp::Reserve(std::uint64_t bytes) {
    if (!m_failed && !m_streaming)
        m_bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kHeldBytes)));
}

void ReceivedMailTemp::Append(std::string_view bytes) {
    if (m_failed)
        return;
    m_size += bytes.size();
    m_bytes.append(bytes);
    // Example: appends of 600 KiB and then 500 KiB reach 1100 KiB, so both are written together;
    // after that, bytes are held again until they reach 1 MiB or Complete writes them.
    if (m_bytes.size() < kHeldBytes)
        return;
    m_streaming = true;
    if (WriteHeld())
        m_bytes.clear();
}

void ReceivedMailTemp::Complete() {
    // A small mail's file is made only here, when WriteHeld first runs.
    if (m_written || m_failed || !WriteHeld())
        return;
    // For a streamed mail the file holds every byte, so it is mapped for bytes(); a small mail
    // stays viewable from memory.
    if (m_streaming) {
        std::string().swap(m_bytes);
        m_mapped = std::make_unique<Mapping>(m_fd, static_cast<std::size_t>(m_size));
        if (!m_mapped->valid()) {
            Fail();
            return;
        }
    }
    m_written = true;
}

bool ReceivedMailTemp::Seal(const common::SecretBox& secrets) {
    if (!m_written || m_synced)
        return false;
    const std::string sealed = secrets.ScrambleText(bytes());
    if (sealed.empty())
        return false;
    // The mapping is dropped before the truncate, since reading a mapping past the end of a
    // shortened file raises SIGBUS.
    m_mapped.reset();
    std::string().swap(m_bytes);
    // After the earlier writes the offset sits at the end, so it is moved back to 0 before the
    // sealed bytes are written.
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0 ||
        !WriteInChunks(m_fd, sealed, m_write)) {
        Fail();
        m_written = false;
        return false;
    }
    m_size = sealed.size();
    return true;
}

bool ReceivedMailTemp::Sync() {
    if (!m_written)
        return false;
    if (m_synced)
        return true;
    // fdatasync covers the bytes and the size; the name is forced to disk later by the folder
    // sync.
    const bool synced = ::fdatasync(m_fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) {
        // When the data sync succeeded but close failed, close's errno is kept; otherwise the
        // sync's saved errno is restored.
        errno = synced ? errno : syncError;
        m_error = ErrorText();
        // Clearing written makes CommitReceivedMail report the error instead of naming a file that
        // may be incomplete.
        m_written = false;
        return false;
    }
    m_synced = true;
    return true;
}

StoredMailFile CommitReceivedMail(ReceivedMailTemp& temp, const fs::path& folder, std::string_view storedId,
                                  bool caseTwin, common::SequenceCounter& twinCounter, bool syncFolder,
                                  uint32_t headerFlags) {
    StoredMailFile result;
    if (!temp.Sync()) {
        result.error = temp.error();
        return result;
    }
    result.size = temp.size();

    auto tryName = [&](std::string_view number) {
        const fs::path target =
            folder / common::SetMailFileNameFlags(std::string(storedId) + std::string(number) +
                                                      std::string(kNewMailFlags),
                                                  headerFlags, 0, 0, kReceivedNameDigits);
        const platform::MoveResult moved = platform::MoveNoReplace(temp.path(), target);
        if (moved == platform::MoveResult::kMoved)
            result.path = target;
        return moved;
    };
    platform::MoveResult moved = platform::MoveResult::kTaken;
    // A case twin skips "00" and goes straight to numbered names.
    if (!caseTwin)
        moved = tryName("00");
    // Only kTaken moves on to the next number; kFailed ends at once. Example: "00" taken and the
    // counter gives 5, so "05" is tried next, up to 254 numbered tries.
    for (int tries = 0; moved == platform::MoveResult::kTaken && tries < kMaxTwinNames; ++tries) {
        moved = tryName(TwoHex(twinCounter.Next()));
    }
    if (moved != platform::MoveResult::kMoved) {
        result.error = moved == platform::MoveResult::kTaken ? "同じ名前のファイルが多すぎます" : ErrorText();
        return result;
    }
    // The temporary path no longer exists, so the destructor must not try to remove it.
    temp.Release();
    std::error_code ec;
    if (syncFolder && !SyncMailFolder(folder)) {
        // Not known to last: the mail must stay on the server, so the file must not count.
        result.error = ErrorText();
        fs::remove(result.path, ec);
        result.path.clear();
        return result;
    }
    result.stored = true;
    return result;
}

StoredMailFile StoreReceivedMail(const fs::path& folder, std::string_view storedId,
                                 std::string_view receivedLine, std::string_view retrReply, bool caseTwin,
                                 common::SequenceCounter& twinCounter, const MailWriteFn& write,
                                 bool syncFolder) {
    ReceivedMailTemp temp(folder, receivedLine, retrReply, write);
    if (!temp.written()) {
        StoredMailFile result;
        result.error = temp.error();
        return result;
    }
    return CommitReceivedMail(temp, folder, storedId, caseTwin, twinCounter, syncFolder);
}

std::optional<fs::path> MoveToSortFolder(const fs::path& source, const fs::path& folder,
                                         std::string_view storedId) {
    // "%02d" gives "00" to "99", then three and four digits up to "9999".
    for (int n = 0; n <= kMaxSortNumber; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        const fs::path target = folder / MovedMailName(source, storedId, number);
        const platform::MoveResult moved = platform::MoveNoReplace(source, target);
        if (moved == platform::MoveResult::kMoved) {
            // The mail has already moved, so a failed folder sync does not undo the move.
            SyncMailFolder(folder);
            return target;
        }
        if (moved == platform::MoveResult::kFailed)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<fs::path> MoveToJunkFolder(const fs::path& source, const fs::path& folder,
                                         std::string_view storedId, int reason) {
    char number[16];
    // Example: reason 3 gives "03".
    std::snprintf(number, sizeof number, "%02d", reason);
    const fs::path target = folder / MovedMailName(source, storedId, number);
    std::error_code ec;
    // The removal's error is ignored; if the old file remains, MoveNoReplace fails and nothing is
    // returned.
    fs::remove(target, ec);
    if (platform::MoveNoReplace(source, target) != platform::MoveResult::kMoved)
        return std::nullopt;
    SyncMailFolder(folder);
    return target;
}

void RemoveLeftoverReceiveFiles(const fs::path& folder) {
    std::error_code ec;
    // An error opening or walking the folder ends the walk quietly, leaving the remaining files in
    // place.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kReceiveTempPrefix) && name.ends_with(kTempSuffix) && it->is_regular_file(ec)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

} // namespace transport
