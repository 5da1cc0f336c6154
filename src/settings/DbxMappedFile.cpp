/*
 * Maps a whole ".dbx" file read-only. Any failure to open, stat or map leaves the object closed,
 * which callers see through IsOpen and an empty Bytes.
 */
#include "settings/DbxMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

constexpr uint64_t kLargestFile = 0xFFFFFFFFull; // offsets in the file are 32-bit

} // namespace

DbxMappedFile::DbxMappedFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Only a regular file of 1 to 0xFFFFFFFF bytes is mapped, so every byte can be reached by a
    // 32-bit offset.
    struct stat facts {};
    if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0 &&
        static_cast<uint64_t>(facts.st_size) <= kLargestFile) {
        const auto size = static_cast<std::size_t>(facts.st_size);
        // PROT_READ with MAP_PRIVATE gives a view that cannot be written; the mapping stays valid
        // after the descriptor is closed below, so no descriptor is kept.
        void* base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (base != MAP_FAILED) {
            m_base = static_cast<const char*>(base);
            m_size = size;
        }
    }
    ::close(fd);
}

DbxMappedFile::~DbxMappedFile() {
    Close();
}

void DbxMappedFile::Close() {
    if (m_base)
        ::munmap(const_cast<char*>(m_base), static_cast<std::size_t>(m_size));
    // Resetting both fields lets Close run again, as the destructor does, without unmapping twice.
    m_base = nullptr;
    m_size = 0;
}

std::string_view DbxMappedFile::Bytes() const {
    return m_base ? std::string_view(m_base, static_cast<std::size_t>(m_size)) : std::string_view();
}

} // namespace settings
