/*
 * Maps a whole file read-only and unmaps it on Close or destruction; the descriptor is closed
 * right after mapping, which the mapping outlives.
 */
#include "common/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

MappedFile::~MappedFile() {
    Close();
}

void MappedFile::Close() {
    if (m_data)
        ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

bool MappedFile::Open(const std::filesystem::path& path) {
    // Unmaps any earlier file first, so a failed Open leaves the object empty.
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool opened = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // An empty regular file maps nothing yet counts as opened, so bytes() is empty; mmap refuses a
    // zero length.
    if (opened && status.st_size > 0) {
        // The pages are put in place at once: one call instead of a fault for each page.
        void* data = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ,
                            MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data == MAP_FAILED) {
            opened = false;
        } else {
            m_data = data;
            m_size = static_cast<std::size_t>(status.st_size);
        }
    }
    ::close(fd);
    return opened;
}

} // namespace common
