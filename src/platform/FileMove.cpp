/*
 * Moves and writes files without replacing what lies at the target. MoveNoReplaceAt tries a
 * no-replace rename, and falls back to a link and an unlink only when the flag itself is refused.
 * WriteNewFileNoReplace and WriteFileReplacing share CreateTemporary and FillTemporary: bytes go
 * into a hidden per-process temporary beside the target, which is then moved in or renamed over
 * it, and removed on any failure with errno kept. IsCutCopyOf compares a file with the start of an
 * open source in 64 KiB chunks.
 */
#include "platform/FileMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

namespace platform {

MoveResult MoveNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return MoveResult::kMoved;
    if (errno == EEXIST)
        return MoveResult::kTaken;
    // Only these errors mean the flag is unsupported; any other error, such as a missing source or
    // a permission error, is a real failure and skips the fallback.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return MoveResult::kFailed;
    // linkat refuses an existing name, so the no-replace rule holds here too; it also fails on
    // folders.
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno == EEXIST ? MoveResult::kTaken : MoveResult::kFailed;
    if (::unlinkat(fromFolder, from, 0) != 0) {
        // Two names for one file would show it twice; take the new name back.
        int saved = errno;
        ::unlinkat(toFolder, to, 0);
        errno = saved;
        return MoveResult::kFailed;
    }
    return MoveResult::kMoved;
}

MoveResult MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    return MoveNoReplaceAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

namespace {

// The temporary file beside `target`, made anew (one a killed run of this process id left is
// replaced); -1 with errno set when it cannot be made.
int CreateTemporary(const std::filesystem::path& target, mode_t mode, std::filesystem::path& temporary) {
    // For target /d/a.eml in process 42 this gives /d/.a.eml.42.part; the process id keeps
    // concurrent writers apart.
    temporary = target.parent_path() /
                ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".part");
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(temporary.c_str(), flags, mode);
    // An existing name is left by an earlier run with the same pid; it is unlinked and the open is
    // retried once. O_NOFOLLOW means a link at that name is never followed.
    if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0)
        fd = ::open(temporary.c_str(), flags, mode);
    return fd;
}

// Writes the temporary file; false (errno kept, the file gone) on failure.
bool FillTemporary(int fd, const std::filesystem::path& temporary, const std::function<bool(int fd)>& fill) {
    FileDescriptor out(fd);
    // Close is checked as well as fill, since a write error may only be reported at close.
    if (fill(out.get()) && out.Close())
        return true;
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return false;
}

} // namespace

MoveResult WriteNewFileNoReplace(const std::filesystem::path& target, mode_t mode,
                                 const std::function<bool(int fd)>& fill) {
    std::filesystem::path temporary;
    const int fd = CreateTemporary(target, mode, temporary);
    if (fd < 0 || !FillTemporary(fd, temporary, fill))
        return MoveResult::kFailed;
    const MoveResult moved = MoveNoReplace(temporary, target);
    // On kTaken or kFailed the temporary is unlinked, and errno is restored so the caller sees the
    // move's error.
    if (moved != MoveResult::kMoved) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
    }
    return moved;
}

bool WriteFileReplacing(const std::filesystem::path& target, mode_t mode,
                        const std::function<bool(int fd)>& fill) {
    std::filesystem::path temporary;
    const int fd = CreateTemporary(target, mode, temporary);
    if (fd < 0 || !FillTemporary(fd, temporary, fill))
        return false;
    if (::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return false;
}

bool IsCutCopyOf(const std::filesystem::path& path, int sourceFd) {
    struct stat source {
    }, cut{};
    FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0 || ::fstat(in.get(), &cut) != 0 || ::fstat(sourceFd, &source) != 0 ||
        !S_ISREG(cut.st_mode) || cut.st_size >= source.st_size)
        return false;
    std::vector<char> a(64 * 1024), b(64 * 1024);
    off_t at = 0;
    while (at < cut.st_size) {
        const ssize_t got = ::pread(in.get(), a.data(), a.size(), at);
        if (got <= 0)
            return false;
        ssize_t have = 0;
        // pread may return fewer bytes than asked, so the source is read until it matches the
        // count the cut file gave.
        while (have < got) {
            const ssize_t n = ::pread(sourceFd, b.data() + have, static_cast<size_t>(got - have), at + have);
            if (n <= 0)
                return false;
            have += n;
        }
        if (std::memcmp(a.data(), b.data(), static_cast<size_t>(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

} // namespace platform
