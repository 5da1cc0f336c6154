/*
 * Decides which files of a taken-out copy come home and copies them one by one. A file's stamp
 * (StampOfFile) feeds ChangedInCopy, whose answer feeds CopyWins. RecordStaysInItemFolder rejects
 * send records that name files outside their own item folder. The copies come in three kinds:
 * CopyNewFile refuses to replace anything, FinishCutCopy completes a file left short by a killed
 * run, and ReplaceFile overwrites whole through a temporary file beside the target. Every source
 * is opened without following links and must be a regular file, and each copy takes the source's
 * permission bits and times through CopyContent.
 */
#include "settings/BringBackCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/TextUtil.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "store/SendItemPaths.h"
#include "store/SendItemRecordFile.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

// The sequence characters before the last "_".
constexpr size_t kCounterChars = 2;

// Seconds and nanoseconds folded into one count, e.g. tv_sec 2 and tv_nsec 5 give 2000000005, so
// two stamps compare with a single integer test.
std::int64_t Nanoseconds(const struct statx_timestamp& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string SystemError(const fs::path& path, int error) {
    return path.string() + "\n" + std::strerror(error);
}

// Copies the open file `in` into `out` and gives the copy the source's permission bits and
// times; errno tells a failure.
bool CopyContent(int in, const struct stat& st, int out) {
    // Reads in 64 KiB blocks. A read cut off by a signal (EINTR) is retried; any other read or
    // write failure returns false with errno still set for the caller's message.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!platform::WriteAll(out, std::string_view(buffer, static_cast<size_t>(n))))
            return false;
    }
    // Runs only after every byte is written, so the modification time set here is not overwritten
    // by a later write. The mask 07777 also keeps the setuid, setgid and sticky bits.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::fchmod(out, st.st_mode & 07777) == 0 && ::futimens(out, times) == 0;
}

// The source opened for reading, never through a link; -1 (errno set) for anything but a file.
int OpenRegular(const fs::path& source, struct stat& st) {
    // O_NOFOLLOW makes the open fail on a link, and the fstat check below turns away folders and
    // devices.
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A source that is not a regular file reports EINVAL. errno is saved before close and
        // restored after it, because close may change errno.
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The paths a record line names, by its key; empty when the line names none.
bool PathKey(std::string_view line, std::string_view& value, bool& list, bool& inItemFolder) {
    struct Key {
        std::string_view key;
        bool list;         // "|"-joined paths
        bool inItemFolder; // stored relative to the item folder, not the mail root
    };
    // Keys match case-insensitively and only in full, colon and space included, so "Attf: " never
    // matches an "Attfr: " line. "Attfr" paths are resolved against the item folder, all others
    // against the mail root.
    static constexpr Key kKeys[] = {{"Attf: ", true, false},       {"Attfr: ", true, true},
                                    {"TextFile: ", false, false},  {"MailFile: ", false, false},
                                    {"StartFile: ", false, false}, {"Forward: ", false, false}};
    for (const Key& key : kKeys) {
        if (common::MatchPrefixNoCase(line, key.key) == key.key.size()) {
            value = line.substr(key.key.size());
            list = key.list;
            inItemFolder = key.inItemFolder;
            return true;
        }
    }
    return false;
}

} // namespace

// With kCounterChars 2, "abc12_x.eml" becomes "abc12_x", its last "_" is at index 5, and the cut
// before index 3 leaves "abc". "ab_x.eml" keeps "ab_x", because its "_" at index 2 is not past the
// counter.
std::string MailSameKey(std::string_view fileName) {
    std::string_view title = fileName;
    if (const size_t dot = title.rfind('.'); dot != std::string_view::npos)
        title = title.substr(0, dot);
    const size_t underscore = title.rfind('_');
    // A name with nothing before the counter has no base: it is only the same as itself.
    if (underscore != std::string_view::npos && underscore > kCounterChars)
        title = title.substr(0, underscore - kCounterChars);
    return common::LowerCaseDbcs(title);
}

std::optional<FileStamp> StampOfFile(const fs::path& path) {
    struct statx st {};
    // AT_SYMLINK_NOFOLLOW stats a link itself, so the S_ISREG test gives nothing for a link as
    // well as for a folder.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0 ||
        !S_ISREG(st.stx_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = st.stx_size;
    stamp.mtimeNs = Nanoseconds(st.stx_mtime);
    // birthNs stays empty when the file system does not report a birth time, and ChangedInCopy
    // then treats the file as changed.
    if (st.stx_mask & STATX_BTIME)
        stamp.birthNs = Nanoseconds(st.stx_btime);
    return stamp;
}

bool ChangedInCopy(const FileStamp& copy, const TakeOutManifest* manifest, const std::string& relativePath) {
    if (manifest) {
        const auto row = manifest->find(relativePath);
        // The copy's file counts as changed when the manifest has no row for it, or when its size
        // or modification time differs from the row.
        return row == manifest->end() || row->second.size != copy.size || row->second.mtimeNs != copy.mtimeNs;
    }
    // A copy made elsewhere had each item's birth time set to its last write.
    return !copy.birthNs || *copy.birthNs != copy.mtimeNs;
}

bool CopyWins(const FileStamp& copy, const std::optional<FileStamp>& home, bool changedInCopy) {
    // For example, home's modification time 100 and the copy's 200 bring the file home only when
    // it changed in the copy. A copy that is unchanged, or not newer, leaves home's file alone.
    return !home || (changedInCopy && copy.mtimeNs > home->mtimeNs);
}

bool RecordStaysInItemFolder(const fs::path& recordFile, const fs::path& mailRoot) {
    std::ifstream in(recordFile, std::ios::binary);
    // A record that cannot be opened counts as failing the check, so it is dropped rather than
    // trusted.
    if (!in)
        return false;
    const std::string text = store::DecodeSendItemText(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // The item folder is the record's path without its extension, e.g. ".../0001.txt" gives
    // ".../0001".
    const fs::path itemFolder = recordFile.parent_path() / recordFile.stem();
    const fs::path dataFolder = mailRoot.parent_path();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Each line keeps its "\n" here, and CutAtLineEnd then strips the line end. A last line
        // without a newline runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = common::CutAtLineEnd(std::string_view(text).substr(start, end - start));
        start = end;
        if (common::MatchPrefixNoCase(line, "Text: ") == 6)
            break; // the body follows: no key after it is read
        std::string_view value;
        bool list = false, relativeToItem = false;
        if (!PathKey(line, value, list, relativeToItem))
            continue;
        const std::string base = relativeToItem ? itemFolder.string() : mailRoot.string();
        size_t pos = 0;
        // A single path takes one pass: bar becomes the value's size and pos moves past it. In a
        // "|" list, empty parts such as those in "a||b" or after a trailing "|" are skipped.
        while (pos <= value.size()) {
            size_t bar = list ? value.find('|', pos) : std::string_view::npos;
            if (bar == std::string_view::npos)
                bar = value.size();
            const std::string_view part = value.substr(pos, bar - pos);
            pos = bar + 1;
            if (part.empty())
                continue;
            // One path resolving outside the item folder rejects the whole record.
            if (!store::IsPathInside(store::ResolveStoredPath(base, part, dataFolder), itemFolder))
                return false;
        }
    }
    return true;
}

BringCopyResult CopyNewFile(const fs::path& source, const fs::path& target, std::string& error) {
    struct stat st {};
    platform::FileDescriptor in(OpenRegular(source, st));
    if (in.get() < 0) {
        error = SystemError(source, errno);
        return BringCopyResult::Failed;
    }
    // Written under a temporary name and moved into place: a killed run never leaves a cut mail.
    const auto fill = [&](int out) {
        // The source is rewound so each call of the writer starts from the first byte.
        return ::lseek(in.get(), 0, SEEK_SET) == 0 && CopyContent(in.get(), st, out);
    };
    const mode_t mode = (st.st_mode & 0777) | S_IWUSR;
    switch (platform::WriteNewFileNoReplace(target, mode, fill)) {
    case platform::MoveResult::kMoved:
        return BringCopyResult::Copied;
    case platform::MoveResult::kFailed:
        error = SystemError(target, errno);
        return BringCopyResult::Failed;
    // kTaken means a file of that name already exists. It is replaced only when IsCutCopyOf finds
    // it to be a cut copy of this source, and otherwise it is left as it is.
    case platform::MoveResult::kTaken:
        break;
    }
    // A cut copy of this mail, left by a run killed while it wrote in place, is finished.
    if (!platform::IsCutCopyOf(target, in.get()))
        return BringCopyResult::NameTaken;
    if (!platform::WriteFileReplacing(target, mode, fill)) {
        error = SystemError(target, errno);
        return BringCopyResult::Failed;
    }
    return BringCopyResult::Copied;
}

bool FinishCutCopy(const fs::path& source, const fs::path& target, std::string& error) {
    struct stat st {};
    platform::FileDescriptor in(OpenRegular(source, st));
    if (in.get() < 0 || !platform::IsCutCopyOf(target, in.get()))
        return false;
    const auto fill = [&](int out) {
        return ::lseek(in.get(), 0, SEEK_SET) == 0 && CopyContent(in.get(), st, out);
    };
    if (!platform::WriteFileReplacing(target, (st.st_mode & 0777) | S_IWUSR, fill)) {
        error = SystemError(target, errno);
        return false;
    }
    return true;
}

bool ReplaceFile(const fs::path& source, const fs::path& target, std::string& error) {
    struct stat st {};
    platform::FileDescriptor in(OpenRegular(source, st));
    if (in.get() < 0) {
        error = SystemError(source, errno);
        return false;
    }
    // The temporary file is hidden beside the target, so the rename stays within one folder. Any
    // earlier leftover of that name is removed before the exclusive open.
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".bringing");
    std::error_code ec;
    fs::remove(temporary, ec);
    // O_EXCL together with O_NOFOLLOW refuses any file or link that reappears at the temporary
    // name.
    platform::FileDescriptor out(::open(temporary.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                        (st.st_mode & 0777) | S_IWUSR));
    if (out.get() < 0) {
        error = SystemError(target, errno);
        return false;
    }
    // errno is read before the cleanup remove, which takes an error_code and does not report
    // through errno. On failure the target is never renamed over, so home's file stays as it was.
    if (!CopyContent(in.get(), st, out.get()) || !out.Close() ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = SystemError(target, errno);
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool SameFileBytes(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    platform::FileDescriptor fa(OpenRegular(a, sa));
    platform::FileDescriptor fb(OpenRegular(b, sb));
    // Either file being a link, not regular or unreadable gives false, and so does any difference
    // in size.
    if (fa.get() < 0 || fb.get() < 0 || sa.st_size != sb.st_size)
        return false;
    char ba[1 << 15], bb[1 << 15];
    for (;;) {
        const ssize_t na = ::read(fa.get(), ba, sizeof ba);
        if (na < 0)
            return false;
        if (na == 0)
            return true;
        ssize_t got = 0;
        // b is read until it supplies as many bytes as a's block, because a single read may return
        // fewer. A short or failed read of b gives false.
        while (got < na) {
            const ssize_t nb = ::read(fb.get(), bb + got, static_cast<size_t>(na - got));
            if (nb <= 0)
                return false;
            got += nb;
        }
        if (std::memcmp(ba, bb, static_cast<size_t>(na)) != 0)
            return false;
    }
}

} // namespace settings
