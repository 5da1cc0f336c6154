#include "parser/MailLineReader.h"

#include <cstring>

namespace parser {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

MailLineReader::MailLineReader(std::string_view text) : m_fromText(true), m_eof(true), m_text(text) {}

MailLineReader::MailLineReader(const std::filesystem::path& path) : m_file(std::fopen(path.c_str(), "rb")) {}

MailLineReader::~MailLineReader() {
    if (m_file)
        std::fclose(m_file);
}

bool MailLineReader::Fill() {
    if (m_eof || !m_file)
        return false;
    // Drop what was handed out, then read one more chunk behind the rest.
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_consumed += m_pos;
        m_pos = 0;
    }
    std::size_t old = m_buffer.size();
    m_buffer.resize(old + kChunk);
    std::size_t got = std::fread(m_buffer.data() + old, 1, kChunk, m_file);
    m_buffer.resize(old + got);
    if (got == 0)
        m_eof = true;
    m_text = m_buffer;
    return got > 0;
}

bool MailLineReader::Next(std::string_view& line) {
    std::size_t scanFrom = m_pos;
    while (true) {
        const char* start = m_text.data() + scanFrom;
        std::size_t left = m_text.size() - scanFrom;
        // The first CR or LF at or after scanFrom.
        const char* lf = left ? static_cast<const char*>(std::memchr(start, '\n', left)) : nullptr;
        std::size_t limit = lf ? static_cast<std::size_t>(lf - start) : left;
        const char* cr = limit ? static_cast<const char*>(std::memchr(start, '\r', limit)) : nullptr;
        const char* end = cr ? cr : lf;
        if (end) {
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
