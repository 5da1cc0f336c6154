#pragma once
// Reads a mail line by line from a file (buffered, so a parse can stop early and never holds the
// whole file) or from a text in memory. CR LF, a lone LF and a lone CR each end a line.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace parser {

class MailLineReader {
public:
    // The most read from the file at once.
    static constexpr std::size_t kChunk = 64 * 1024;

    // Reads the text; it must outlive the reader.
    explicit MailLineReader(std::string_view text);
    // Reads the file; `ok()` tells whether it opened. The first read takes `firstChunk` bytes and
    // each further one twice the last, up to kChunk: a reader that stops after the header then
    // reads little more than the header.
    explicit MailLineReader(const std::filesystem::path& path, std::size_t firstChunk = kChunk);
    // Reads the open file `fd` from where it stands, and closes it at the end.
    MailLineReader(int fd, std::size_t firstChunk);
    ~MailLineReader();
    MailLineReader(const MailLineReader&) = delete;
    MailLineReader& operator=(const MailLineReader&) = delete;

    bool ok() const { return m_fd >= 0 || m_fromText; }
    // The file's size as it was opened: the reader ends there, which spares the reads that would
    // only find the end. A file cut shorter meanwhile still ends where it ends.
    void EndAt(std::size_t size) { m_left = size; }
    // The next line without its line end; false at the end of the input (or a read error). The
    // view stays valid until the next call.
    bool Next(std::string_view& line);
    // The byte offset of the start of the line last returned.
    std::size_t lineOffset() const { return m_lineOffset; }

private:
    bool Fill();
    std::size_t ReadUpTo(char* to, std::size_t size);

    int m_fd = -1;
    bool m_fromText = false;
    bool m_eof = false;
    std::unique_ptr<char[]> m_buffer; // file bytes read and not yet handed out (from m_pos on)
    std::size_t m_capacity = 0;
    std::size_t m_chunk = kChunk;  // the size of the next read
    std::size_t m_left = SIZE_MAX; // the bytes still to read when the size is known
    std::string_view m_text;       // the bytes lines are cut from
    std::size_t m_pos = 0;
    std::size_t m_consumed = 0; // bytes dropped from the front of m_buffer so far
    std::size_t m_lineOffset = 0;
};

} // namespace parser
