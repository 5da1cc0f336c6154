#pragma once
// A whole file read in place: its bytes mapped read-only from the page cache, so a list file of
// many megabytes is neither copied nor zeroed in fresh memory before it is parsed. Meant for the
// program's own files, which are only ever replaced through a rename, never cut short in place.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace common {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file at `path`, or an empty one; false when it cannot be opened or read.
    bool Open(const std::filesystem::path& path);
    std::string_view bytes() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    void Close();

    void* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace common
