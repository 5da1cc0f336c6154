#pragma once
// A bounded reader over the bytes of a ".dbx" file: every seek and read is checked against the
// file's end, so offsets taken from the file can never lead outside it. A seek beyond the end or
// a read past it clears the good flag and moves nothing; the flag stays clear until a seek
// succeeds.

#include <cstdint>
#include <string_view>

namespace settings {

class DbxReader {
public:
    explicit DbxReader(std::string_view file) : m_file(file) {}

    // False, with the good flag cleared, when `offset` lies beyond the end.
    bool Seek(uint64_t offset);
    // Copies `count` bytes from the position and moves past them; false, with the good flag
    // cleared and nothing copied, when they do not all lie in the file.
    bool Read(void* destination, uint64_t count);
    // The `count` bytes at `offset` without copying; empty, with the good flag cleared, when
    // they do not all lie in the file. The position is left as it was.
    std::string_view View(uint64_t offset, uint64_t count);

    bool good() const { return m_good; }
    uint64_t Position() const { return m_position; }
    uint64_t Size() const { return m_file.size(); }
    std::string_view File() const { return m_file; }

private:
    std::string_view m_file;
    uint64_t m_position = 0;
    bool m_good = true;
};

// The little-endian 32-bit number at `bytes`.
inline uint32_t LoadLittle32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

} // namespace settings
