#include "parser/MailLineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "parser/ByteScan.h"

namespace parser {

MailLineReader::MailLineReader(std::string_view text) : m_fromText(true), m_eof(true), m_text(text) {}

MailLineReader::MailLineReader(const std::filesystem::path& path, std::size_t firstChunk)
    : MailLineReader(::open(path.c_str(), O_RDONLY | O_CLOEXEC), firstChunk) {}

MailLineReader::MailLineReader(int fd, std::size_t firstChunk)
    : m_fd(fd), m_chunk(std::clamp<std::size_t>(firstChunk, 1, kChunk)) {}

MailLineReader::~MailLineReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Reads until `size` bytes came or the file ended; the count read (0 at the end or on an error).
std::size_t MailLineReader::ReadUpTo(char* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(m_fd, to + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool MailLineReader::Fill() {
    if (m_eof || m_fd < 0)
        return false;
    // Drop what was handed out, then read one more chunk behind the rest.
    const std::size_t want = std::min(m_chunk, m_left);
    std::size_t rest = m_text.size() - m_pos;
    if (rest + want > m_capacity) {
        std::size_t capacity = std::max(rest + want, 2 * m_capacity);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (rest)
            std::memcpy(grown.get(), m_text.data() + m_pos, rest);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    } else if (rest && m_pos > 0) {
        std::memmove(m_buffer.get(), m_text.data() + m_pos, rest);
    }
    m_consumed += m_pos;
    m_pos = 0;
    // The reads go straight into the line buffer, not through a second one.
    std::size_t got = want ? ReadUpTo(m_buffer.get() + rest, want) : 0;
    m_chunk = std::min(2 * m_chunk, kChunk);
    if (m_left != SIZE_MAX)
        m_left -= got;
    // A short read is the end of the file too; the known size ends it without one more read.
    if (got < want || m_left == 0)
        m_eof = true;
    m_text = std::string_view(m_buffer.get(), rest + got);
    return got > 0;
}

bool MailLineReader::Next(std::string_view& line) {
    std::size_t scanFrom = m_pos;
    while (true) {
        // The first CR or LF at or after scanFrom.
        const char* bufferEnd = m_text.data() + m_text.size();
        const char* end = FindCrOrLf(m_text.data() + scanFrom, bufferEnd);
        if (end != bufferEnd) {
            std::size_t endPos = static_cast<std::size_t>(end - m_text.data());
            std::size_t next = endPos + 1;
            if (*end == '\r' && next == m_text.size() && !m_eof) {
                // A CR at the end of what is buffered may be the first half of CR LF.
                std::size_t fromLineStart = endPos - m_pos;
                Fill();
                scanFrom = m_pos + fromLineStart;
                continue;
            }
            if (*end == '\r' && next < m_text.size() && m_text[next] == '\n')
                ++next;
            m_lineOffset = m_consumed + m_pos;
            line = m_text.substr(m_pos, endPos - m_pos);
            m_pos = next;
            return true;
        }
        // No line end in what is buffered: read more, or hand out the last line.
        std::size_t scanned = m_text.size() - m_pos;
        if (!m_eof && Fill()) {
            scanFrom = m_pos + scanned;
            continue;
        }
        if (m_pos >= m_text.size())
            return false;
        m_lineOffset = m_consumed + m_pos;
        line = m_text.substr(m_pos);
        m_pos = m_text.size();
        return true;
    }
}

} // namespace parser
