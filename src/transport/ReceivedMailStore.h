#pragma once
// Writing one received mail into its folder so that no mail is ever lost or stored twice: the
// mail goes to a temporary file, is forced to disk, and only then takes its final name, which
// carries the server's unique id. The id in the name is what makes the mail count as received,
// so a mail may be deleted on the server only after this has succeeded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/SecretBox.h"
#include "common/SequenceCounter.h"

namespace transport {

// The unique id as it stands in a file name: ASCII letters, digits and "-" kept, every other byte
// written as "=" and two upper-case hex digits, so no two ids give one name and no id reaches
// outside its folder. An encoded id longer than 200 bytes is cut to 200 and followed by "=" and
// the MD5 of the whole id, so long ids stay apart too. Ids that differ only in letter case give
// names that differ only in letter case.
std::string EncodeUidForFileName(std::string_view uid);

// The unique id as data folders of earlier versions named their mail files: cut at its first ".",
// at most 258 characters, made file-safe (MakeSafeFileName). Empty when that is the encoded id
// itself or nothing is left, so only an id whose forms differ is looked up twice.
std::string LegacyUidForFileName(std::string_view uid);

// The unique-id part of a stored mail's file name (a path or a name): the name without extension,
// up to its last "_" (which must be followed by 2 characters or more), without the 2 characters
// before that "_". Nothing for a name without such a "_" or too short.
std::optional<std::string> StoredIdOfFileName(std::string_view path);

// The mail in a RETR reply, still dot-stuffed: what follows the status line (up to and with its
// LF), without the closing "." line. The mail's own last CR LF stays.
std::string_view RetrMailBytes(std::string_view reply);

// Writes all of `bytes` to the open file `fd`; false (errno set) on failure. Tests pass one that
// fails part-way to show what a full disk does. A receive calls it from several threads at once.
using MailWriteFn = std::function<bool(int fd, std::string_view bytes)>;

// Forces the names in a folder to disk; false (errno set) on failure. Tests pass one that fails or
// records when it was called.
using FolderSyncFn = std::function<bool(const std::filesystem::path& folder)>;

// The prefix of the temporary files of mails being received; a start of a receive deletes them.
inline constexpr std::string_view kReceiveTempPrefix = ".rcv-";

struct StoredMailFile {
    bool stored = false;
    std::filesystem::path path; // the final path
    std::uintmax_t size = 0;
    std::string error; // the system's words when not stored
};

// A received mail written into a temporary file of its folder ("<folder>/.rcv-XXXXXX.tmp"):
// `receivedLine` then the mail with its dot-stuffing undone, byte for byte as the server sent it.
// The mail is handed in by Append() as it arrives and ended by Complete(). A small mail is held
// in memory and written at once by Complete() (the file is made then too); a large one goes to
// the file in pieces as it arrives, so memory stays bounded whatever the mail's size, and its
// bytes are mapped from the file for the parse that follows. The file is not yet forced to disk
// and has no name that counts; it is removed again unless CommitReceivedMail gives it its name.
// Forcing several to disk at once, from several threads, lets the file system commit them
// together instead of one a mail.
class ReceivedMailTemp {
public:
    // Past this size the mail goes to its file as it arrives instead of being held.
    static constexpr std::size_t kHeldBytes = 1024 * 1024;

    explicit ReceivedMailTemp(std::filesystem::path folder, MailWriteFn write = {});
    // A whole RETR reply (still dot-stuffed), written at once.
    ReceivedMailTemp(const std::filesystem::path& folder, std::string_view receivedLine,
                     std::string_view retrReply, const MailWriteFn& write = {});
    ~ReceivedMailTemp();
    ReceivedMailTemp(const ReceivedMailTemp&) = delete;
    ReceivedMailTemp& operator=(const ReceivedMailTemp&) = delete;

    // Makes room for `bytes` to be held (up to kHeldBytes), so a mail whose size is known
    // beforehand is held without its buffer growing and being copied on the way.
    void Reserve(std::uint64_t bytes);
    // Adds bytes of the mail; a failure is kept for written() and error(), later bytes are dropped.
    void Append(std::string_view bytes);
    // Writes what is held (once: a second call does nothing).
    void Complete();

    bool written() const { return m_written; }
    const std::string& error() const { return m_error; }
    // The bytes of the file, for the parse that follows Complete().
    std::string_view bytes() const { return m_mapped ? m_mapped->view() : std::string_view(m_bytes); }
    std::uintmax_t size() const { return m_size; }
    const std::filesystem::path& path() const { return m_path; }
    // Replaces the file's bytes by their sealed form, before Sync() and before the file has a
    // name that counts, so no named file is ever plain while its name says sealed. False (the file
    // as it was) when no key can be had or the file cannot be rewritten; a failed rewrite is kept
    // for written() and error().
    bool Seal(const common::SecretBox& secrets);
    // Forces the file's bytes to disk and closes it; false (with error()) on failure.
    bool Sync();
    // The file lives on under another name: nothing to remove.
    void Release() { m_path.clear(); }

private:
    // A read-only mapping of the file, for a mail not held in memory.
    class Mapping {
    public:
        Mapping(int fd, std::size_t size);
        ~Mapping();
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        bool valid() const { return m_data != nullptr || m_size == 0; }
        std::string_view view() const { return {m_data, m_size}; }

    private:
        const char* m_data = nullptr;
        std::size_t m_size = 0;
    };

    // Makes the file when there is none yet; false (with the error) on failure.
    bool MakeFile();
    // Writes the held bytes to the file and lets them go; false (with the error) on failure.
    bool WriteHeld();
    void Fail();

    std::filesystem::path m_folder;
    MailWriteFn m_write;
    int m_fd = -1;
    std::filesystem::path m_path;
    std::string m_bytes; // held, not yet written (all of the mail while it is small)
    std::uintmax_t m_size = 0;
    bool m_streaming = false; // the mail outgrew kHeldBytes: its bytes are in the file
    bool m_failed = false;
    std::unique_ptr<Mapping> m_mapped;
    bool m_written = false;
    bool m_synced = false;
    std::string m_error;
};

// Gives a written temporary file its final name "<folder>/<storedId>NN_00000000.eml" (forcing it
// to disk first unless Sync() did), with the HTML, attachment and sealed digits of `headerFlags`
// when the mail was parsed (and sealed) before, so its row needs no second rename. NN is "00"; for a case
// twin (or when that name is taken) the two lower-case hex digits of `twinCounter`, which moves on before
// each try and wraps, for at most 254 names. A name that exists is never replaced. On failure nothing is left
// in the folder. With `syncFolder` false the name itself is not forced to disk here: the caller calls
// SyncMailFolder before it deletes the mail on the server, once for all the mails stored since,
// as a name that is lost only makes the mail be fetched again.
StoredMailFile CommitReceivedMail(ReceivedMailTemp& temp, const std::filesystem::path& folder,
                                  std::string_view storedId, bool caseTwin,
                                  common::SequenceCounter& twinCounter, bool syncFolder = true,
                                  uint32_t headerFlags = 0);

// Writes, forces to disk and names one mail: ReceivedMailTemp, then CommitReceivedMail.
StoredMailFile StoreReceivedMail(const std::filesystem::path& folder, std::string_view storedId,
                                 std::string_view receivedLine, std::string_view retrReply, bool caseTwin,
                                 common::SequenceCounter& twinCounter, const MailWriteFn& write = {},
                                 bool syncFolder = true);

// Forces the entries of `folder` (the names of the files stored in it) to disk; false (errno set)
// on failure.
bool SyncMailFolder(const std::filesystem::path& folder);

// Moves a stored mail into a sorting folder as "<storedId>NN_00000000.eml", NN the first of
// "00", "01" ... that no file has, keeping the source name's HTML, attachment and sealed digits.
// The new path, or nothing when it could not be moved.
std::optional<std::filesystem::path> MoveToSortFolder(const std::filesystem::path& source,
                                                      const std::filesystem::path& folder,
                                                      std::string_view storedId);

// Moves a stored mail into the junk folder as "<storedId>NN_00000000.eml", NN the junk reason
// (1-6), with the digits a sorting move keeps; a file of that name is deleted first. The new
// path, or nothing.
std::optional<std::filesystem::path> MoveToJunkFolder(const std::filesystem::path& source,
                                                      const std::filesystem::path& folder,
                                                      std::string_view storedId, int reason);

// Deletes the temporary files a receive that was cut short left in `folder`.
void RemoveLeftoverReceiveFiles(const std::filesystem::path& folder);

} // namespace transport
