/*
 * Reads a file's identity, size and times with POSIX stat, so a version saved earlier can be
 * compared with the current one to tell whether the list file changed.
 */
#include "store/FilterHeldRows.h"

#include <sys/stat.h>

namespace store {

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    FileVersion version;
    version.device = static_cast<uint64_t>(status.st_dev);
    version.inode = static_cast<uint64_t>(status.st_ino);
    version.size = static_cast<int64_t>(status.st_size);
    // Seconds and nanoseconds make one nanosecond count: 2 s and 500 ns give 2000000500.
    version.modifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    version.changedNs = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return version;
}

} // namespace store
