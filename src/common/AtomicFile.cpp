#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace common {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    // Straight into the answer's own buffer, sized from the file's length: a list file of many
    // megabytes is neither copied through a staging block nor grown step by step.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat status {};
    const std::size_t expected =
        ::fstat(fd, &status) == 0 && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    // One byte more than the length told, so a file that grew meanwhile shows it in the first round.
    bytes.resize(expected + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() < 65536 ? 65536 : bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

namespace {

// True for the file systems that force the data of a file renamed over another to disk at once
// (their guard for programs that never sync): ext4 and btrfs. There a work file replaced thousands
// of times in a run costs far more than writing it.
bool forcesDataOnReplace(int fd) {
    struct statfs where {};
    if (::fstatfs(fd, &where) != 0)
        return false;
    const auto type = static_cast<unsigned long>(where.f_type);
    return type == 0xEF53UL /* ext2/3/4 */ || type == 0x9123683EUL /* btrfs */;
}

// Swaps the new file in for the old one and removes the old one, now under the temporary name:
// an exchange is not the rename that forces the data to disk, and the name holds a whole file
// throughout. Elsewhere a plain rename costs less. False, with nothing changed, when the file
// system cannot exchange or the old name no longer holds a plain file.
bool exchangeAndDrop(const std::string& temporary, const std::filesystem::path& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    if (::unlink(temporary.c_str()) == 0)
        return true;
    // Something other than a file (a folder made meanwhile) came in: put it back where it was.
    ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    return false;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, bool durable) {
    std::filesystem::path folder = path.parent_path();
    std::string tempName = ".";
    tempName += path.filename().string();
    tempName += ".XXXXXX";
    // A name near the 255 bytes a file name may take leaves no room for the marks around it.
    if (tempName.size() > 255)
        tempName = ".replace.XXXXXX";
    std::string pattern = (folder / tempName).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // Keep the mode of the file being replaced (the temporary file is made with 0600).
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing && (old.st_mode & 07777) != 0600)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    const bool exchange = !durable && replacing && S_ISREG(old.st_mode) && forcesDataOnReplace(fd);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(pattern.c_str());
        return false;
    }
    if (durable) {
        if (::rename(pattern.c_str(), path.c_str()) != 0) {
            ::unlink(pattern.c_str());
            return false;
        }
        syncFolder(folder);
        return true;
    }
    if (exchange && exchangeAndDrop(pattern, path))
        return true;
    if (::rename(pattern.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(pattern.c_str());
    return false;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return replaceFile(path, bytes, true);
}

bool WriteWorkFile(const std::filesystem::path& path, std::string_view bytes) {
    return replaceFile(path, bytes, false);
}

bool SyncFileSystemOf(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace common
