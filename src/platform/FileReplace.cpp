/*
 * Replaces a small file by writing a uniquely named temporary beside it, syncing it and renaming
 * it over the target. ReadSmallFile reads a whole file back into a string.
 */
#include "platform/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, std::string& error) {
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    while (ok && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
            bytes.remove_prefix(static_cast<size_t>(written));
    }
    // fsync comes before the rename, so the new name never points at data that is not yet on disk.
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno);
    // A close error is recorded only when nothing failed before it, so the first error's text is
    // the one kept.
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(pattern.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    // On any failure the temporary is removed and the old file stays untouched.
    if (!ok)
        ::unlink(pattern.c_str());
    return ok;
}

std::string ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace platform
