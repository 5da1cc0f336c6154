/*
 * Copies files for a take-out through POSIX descriptors: single files, and one folder level at a
 * time. Each copy gets its source's permission bits and times, so a later run can recognise an
 * unchanged copy by size, time and bits and keep it. Targets are opened with O_NOFOLLOW and
 * relative to opened folder descriptors, so a link at a target name is replaced rather than
 * written through. Rewrites, chosen per file name by the caller, drop or blank password lines on
 * the way.
 */
#include "settings/TakeOutCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "common/SecretBox.h"
#include "common/TextUtil.h"
#include "platform/FileAttributes.h"
#include "platform/WorkerThreads.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it at scope exit. A negative value owns nothing, so a failed open
// needs no check before the handle goes.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failed close is seen.
    bool close() {
        // The handle forgets the descriptor before closing it, so the destructor never closes it a
        // second time, whatever ::close returns.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::string SystemError(const fs::path& path, int error) {
    // Two lines of text: the path, then the system's text for the error number.
    return path.string() + "\n" + std::strerror(error);
}

bool WriteAll(int fd, const char* data, size_t size) {
    // write may take fewer bytes than asked. The loop advances by what was taken and retries an
    // interrupted call; any other error returns false with errno left for the caller.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int OpenTarget(const fs::path& target, mode_t mode) {
    // O_NOFOLLOW makes the open fail when the target name is a symbolic link. That case lands in
    // the unlink-and-retry path below, so the link itself is removed and replaced rather than
    // followed. S_IWUSR keeps a newly created copy writable until fchmod gives it the source's
    // bits.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(target.c_str(), flags, mode | S_IWUSR);
    if (fd < 0) {
        // A read-only or otherwise stuck copy from an earlier run: replace it.
        ::unlink(target.c_str());
        // Only one retry is made; a second failure returns -1 with errno from this open.
        fd = ::open(target.c_str(), flags, mode | S_IWUSR);
    }
    return fd;
}

bool ReadWhole(int fd, std::string& out) {
    // Reads in 64 KiB blocks until end of file and retries an interrupted read. Any other error
    // returns false, leaving what was read so far in out.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

bool ExtensionMatches(std::string_view name, const std::vector<std::string>& extensions) {
    // The extension is what follows the last dot, compared without case. For example, "a.b.EML"
    // matches "eml", while "README" and ".hidden" (dot at the start) have no extension and match
    // nothing.
    if (extensions.empty())
        return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const std::string_view ext = name.substr(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& e) { return common::EqualsNoCase(e, ext); });
}

// Calls `keep` for each line (without its line end) and keeps the lines it answers true for, with
// their own line ends. Splitting at LF is safe on CP932 text: no trail byte is below 0x40.
template <typename Edit> std::string EditLines(std::string_view bytes, Edit edit) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // end lies one past the LF, or at the end of the bytes for a last line without one, so
        // each byte falls into exactly one line.
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view whole = bytes.substr(pos, end - pos);
        std::string_view ending;
        std::string_view body = whole;
        // The body stops before the trailing run of CR and LF bytes, and the ending keeps that
        // run. "A=1" followed by CR LF gives body "A=1" and ending CR LF; a line of only CR LF has
        // an empty body.
        const size_t cut = body.find_last_not_of("\r\n");
        body = cut == std::string_view::npos ? std::string_view() : body.substr(0, cut + 1);
        ending = whole.substr(body.size());
        std::string line(body);
        // The callback may change the line before it is kept. A dropped line loses its ending too,
        // so no blank line is left in its place.
        if (edit(line))
            out.append(line).append(ending);
        pos = end;
    }
    return out;
}

// "<prefix><digits>=" at the start of the line.
bool IsNumberedKey(std::string_view line, std::string_view prefix) {
    // With prefix "SvrPopPass", the lines "SvrPopPass3=x" and "SvrPopPass12=" match.
    // "SvrPopPass=x" (no digits), "SvrPopPassX1=" and "SvrPopPass12" (no '=') do not.
    if (line.substr(0, prefix.size()) != prefix)
        return false;
    size_t i = prefix.size();
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    return i > prefix.size() && i < line.size() && line[i] == '=';
}

// A copy an earlier run made that still has the source's size, time and permission bits stays:
// a take-out onto its own copy then writes only what changed.
bool SameCopyThere(const struct stat& from, const struct stat& to, CopiedFile& copied) {
    // A match needs a regular file at the target with the same byte size, the same modification
    // time to the nanosecond and the same permission bits; a link there never matches. The
    // reported figures are read from the target, which equals the source here.
    if (!S_ISREG(to.st_mode) || from.st_size != to.st_size || from.st_mtim.tv_sec != to.st_mtim.tv_sec ||
        from.st_mtim.tv_nsec != to.st_mtim.tv_nsec || (from.st_mode & 07777) != (to.st_mode & 07777))
        return false;
    copied.size = static_cast<uintmax_t>(to.st_size);
    copied.mtimeNs = static_cast<int64_t>(to.st_mtim.tv_sec) * 1000000000 + to.st_mtim.tv_nsec;
    copied.sealed = false; // the earlier run took the key along when it copied a sealed mail
    return true;
}

// Copies the open file `in` (whose status is `st`) into the open file `out`, then gives the copy
// the source's permission bits and times. errno tells a failure.
bool CopyOpened(int in, const struct stat& st, FileHandle& out, CopiedFile& copied, CopyRewrite rewrite) {
    // head gathers the first bytes written, as many as the sealed-text mark has, so the sealed
    // check below needs no second read.
    std::string head;
    uintmax_t written = 0;
    bool ok = true;
    const size_t markSize = common::SecretBox::kSealedTextMark.size();
    // A rewrite holds the whole file in memory. The size reported is that of the rewritten bytes,
    // which can differ from the source's size.
    if (rewrite) {
        std::string bytes;
        ok = ReadWhole(in, bytes);
        if (ok) {
            const std::string result = rewrite(bytes);
            ok = WriteAll(out.get(), result.data(), result.size());
            written = result.size();
            head = result.substr(0, markSize);
        }
    } else {
        // The file is streamed in 64 KiB blocks. head takes bytes from as many blocks as it needs,
        // so a mark split across two reads is still seen.
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (head.size() < markSize)
                head.append(buffer, std::min<size_t>(static_cast<size_t>(n), markSize - head.size()));
            if (!WriteAll(out.get(), buffer, static_cast<size_t>(n))) {
                ok = false;
                break;
            }
            written += static_cast<uintmax_t>(n);
        }
    }
    // Bits and times are set on the open descriptor after the last write, since a write would move
    // the modification time again; times[0] is the access time and times[1] the modification time.
    // The close is checked as well.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!ok || ::fchmod(out.get(), st.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0 ||
        !out.close())
        return false;
    copied.size = written;
    // Nanoseconds since the epoch: 10 s and 5 ns give 10000000005.
    copied.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    copied.sealed = head == common::SecretBox::kSealedTextMark;
    return true;
}

int OpenTargetAt(int dir, const char* name, mode_t mode) {
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    // The same as OpenTarget, but relative to an open folder descriptor, so the file is made in
    // that folder.
    int fd = ::openat(dir, name, flags, mode | S_IWUSR);
    if (fd < 0) {
        // A read-only or otherwise stuck copy from an earlier run: replace it.
        ::unlinkat(dir, name, 0);
        fd = ::openat(dir, name, flags, mode | S_IWUSR);
    }
    return fd;
}

// The regular files of an open folder with their status, links left out.
struct FolderFile {
    std::string name;
    struct stat st;
};
std::vector<FolderFile> ListRegularFiles(int dir) {
    std::vector<FolderFile> files;
    // fdopendir takes over the descriptor it gets, and closedir closes it. A duplicate is
    // therefore listed, and the caller's dir stays open for fstatat and later use.
    const int listing = ::dup(dir);
    DIR* stream = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!stream) {
        if (listing >= 0)
            ::close(listing);
        return files;
    }
    while (const dirent* entry = ::readdir(stream)) {
        // Entries reported as DT_UNKNOWN are settled by fstatat. AT_SYMLINK_NOFOLLOW makes a link
        // report itself, so S_ISREG drops links along with folders.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        FolderFile file{entry->d_name, {}};
        if (::fstatat(dir, entry->d_name, &file.st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st.st_mode))
            files.push_back(std::move(file));
    }
    ::closedir(stream);
    return files;
}

int OpenFolder(const fs::path& folder, int extraFlags = 0) {
    // O_DIRECTORY makes the open fail on anything but a folder. Callers add O_NOFOLLOW where a
    // link at the folder's own name must be refused.
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
}

} // namespace

bool CopyFileKeepingTimes(const fs::path& source, const fs::path& target, CopiedFile& copied,
                          std::string& error, CopyRewrite rewrite) {
    // With O_NOFOLLOW, a source that is a link fails to open, and the error names the source.
    FileHandle in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        error = SystemError(source, errno);
        return false;
    }
    // A folder, device or pipe is refused with EINVAL's text before the target is touched.
    if (!S_ISREG(st.st_mode)) {
        error = SystemError(source, EINVAL);
        return false;
    }
    // The copy is created with only the source's rwx bits; set-id and sticky bits come later, from
    // the fchmod in CopyOpened.
    FileHandle out(OpenTarget(target, st.st_mode & 0777));
    if (out.get() < 0 || !CopyOpened(in.get(), st, out, copied, rewrite)) {
        error = SystemError(target, errno);
        return false;
    }
    copied.target = target;
    return true;
}

bool CopyFolderFiles(const fs::path& source, const fs::path& target,
                     const std::vector<std::string>& extensions, bool dropStale,
                     const FolderCopyContext& context, std::string& error) {
    // A source that cannot be opened as a folder, for whatever reason, copies nothing and is not a
    // failure.
    FileHandle sourceDir(OpenFolder(source));
    if (sourceDir.get() < 0)
        return true; // nothing to copy
    // Never a link: the copy's files are written and deleted in the folder itself only.
    FileHandle targetDir(OpenFolder(target, O_NOFOLLOW));
    if (targetDir.get() < 0) {
        error = SystemError(target, errno);
        return false;
    }
    // What the target holds already is read while the source is: the two listings, a status
    // of every file each, are most of a repeated take-out.
    std::vector<FolderFile> old;
    platform::WorkerGroup targetListing;
    // The job captures the descriptor by value and writes only old, which nothing reads before
    // Wait below.
    targetListing.Run([&old, fd = targetDir.get()] { old = ListRegularFiles(fd); });
    const std::vector<std::string> hiddenList = platform::HiddenNamesIn(source);
    const std::set<std::string> hidden(hiddenList.begin(), hiddenList.end());
    std::vector<FolderFile> files = ListRegularFiles(sourceDir.get());
    targetListing.Wait();
    // Filtering runs after both listings. A hidden name is left out of the copy, and with
    // dropStale it also counts as not kept, so an earlier copy of it in the target is deleted.
    std::erase_if(files, [&](const FolderFile& file) {
        return !ExtensionMatches(file.name, extensions) || hidden.count(file.name);
    });
    // Looked up by name: no path is walked per file.
    std::unordered_map<std::string_view, const struct stat*> present;
    // The keys are views into the names held by old, which stays unchanged and alive to the end of
    // the function.
    present.reserve(old.size());
    for (const FolderFile& file : old)
        present.emplace(file.name, &file.st);
    if (dropStale) {
        // Deletes target files of the chosen extensions that the filtered source list lacks; a
        // failed delete is ignored. With no extensions given, every regular file of the target is
        // a candidate.
        std::unordered_set<std::string_view> kept;
        kept.reserve(files.size());
        for (const FolderFile& file : files)
            kept.insert(file.name);
        for (const FolderFile& file : old) {
            // Cancelling returns true: the caller learns of it from the cancel flag, not as an
            // error.
            if (context.Cancelled())
                return true;
            if (ExtensionMatches(file.name, extensions) && !kept.count(file.name))
                ::unlinkat(targetDir.get(), file.name.c_str(), 0);
        }
    }
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        if (context.Cancelled())
            return true;
        const FolderFile& file = files[static_cast<size_t>(i)];
        const char* name = file.name.c_str();
        // The comparison runs only without a rewrite and only when the target listing has the
        // name. A source a.eml of 10 bytes against a target a.eml of 10 bytes with equal time and
        // bits is kept as it is.
        const CopyRewrite rewrite = context.rewriteFor ? context.rewriteFor(file.name) : nullptr;
        CopiedFile copied;
        const auto there = present.find(file.name);
        if (rewrite != nullptr || there == present.end() || !SameCopyThere(file.st, *there->second, copied)) {
            FileHandle in(::openat(sourceDir.get(), name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            // The status is read again from the opened file rather than taken from the listing, so
            // the copy gets the bits and times of the bytes actually read.
            struct stat st {};
            if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
                error = SystemError(source / file.name, errno);
                return false;
            }
            FileHandle out(OpenTargetAt(targetDir.get(), name, st.st_mode & 0777));
            if (out.get() < 0 || !CopyOpened(in.get(), st, out, copied, rewrite)) {
                error = SystemError(target / file.name, errno);
                return false;
            }
        }
        // A kept copy is reported just like a written one, so the caller's counts and manifest
        // cover both.
        copied.target = target / file.name;
        if (context.copied)
            context.copied(copied);
        if (context.progress)
            context.progress(i + 1, count);
    }
    return true;
}

std::string StripAccountPasswords(std::string_view bytes) {
    // Whole lines go, such as "SvrPopPass1=..." and "SvrSmtpPass12=..."; every other line keeps
    // its bytes and ending.
    return EditLines(bytes, [](std::string& line) {
        return !IsNumberedKey(line, "SvrPopPass") && !IsNumberedKey(line, "SvrSmtpPass");
    });
}

std::string StripFtpPassword(std::string_view bytes) {
    // rfind from position 0 can only match at the start, so only lines beginning with "FtpPass="
    // are dropped.
    return EditLines(bytes, [](std::string& line) { return line.rfind("FtpPass=", 0) != 0; });
}

std::string BlankWebPasswords(std::string_view bytes) {
    return EditLines(bytes, [](std::string& line) {
        // URL, ID, password, ...: the password lies after the second tab.
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
            return true;
        const size_t third = line.find('\t', second + 1);
        line.erase(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        return true;
    });
}

} // namespace settings
