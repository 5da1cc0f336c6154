#pragma once
// A ".dbx" file mapped read-only as a whole, for the store reader. Files of 4 GB or more, whose
// offsets the format cannot reach, and empty files are refused.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace settings {

class DbxMappedFile {
public:
    explicit DbxMappedFile(const std::filesystem::path& path);
    ~DbxMappedFile();
    DbxMappedFile(const DbxMappedFile&) = delete;
    DbxMappedFile& operator=(const DbxMappedFile&) = delete;

    bool IsOpen() const { return m_base != nullptr; }
    void Close();
    // The file's bytes; empty when it is not open.
    std::string_view Bytes() const;
    uint64_t Size() const { return m_size; }

private:
    const char* m_base = nullptr;
    uint64_t m_size = 0;
};

} // namespace settings
