/*
 * Implements DbxReader's checks: each method compares against the size of the viewed bytes before
 * it moves or copies anything.
 */
#include "settings/DbxReader.h"

#include <cstring>

namespace settings {

bool DbxReader::Seek(uint64_t offset) {
    if (offset > m_file.size()) {
        m_good = false;
        return false;
    }
    m_position = offset;
    m_good = true;
    return true;
}

bool DbxReader::Read(void* destination, uint64_t count) {
    // Comparing against size minus position, rather than adding `count` to the position, stops a
    // huge count from wrapping past the check. The subtraction cannot go below zero because Seek
    // and Read keep the position at or before the end.
    if (!m_good || count > m_file.size() - m_position) {
        m_good = false;
        return false;
    }
    if (count > 0)
        std::memcpy(destination, m_file.data() + m_position, static_cast<std::size_t>(count));
    m_position += count;
    return true;
}

std::string_view DbxReader::View(uint64_t offset, uint64_t count) {
    if (offset > m_file.size() || count > m_file.size() - offset) {
        m_good = false;
        return {};
    }
    return m_file.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

} // namespace settings
