#include "common/TabLineReader.h"

#include "common/TextUtil.h"

namespace common {

namespace {

// A cut line may end in the first bytes of a UTF-8 character; when the rest of the line is
// UTF-8, those bytes are dropped. Lines in another code page are left as cut.
void DropCutCharacter(std::string& line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t length = Utf8CharLengthAt(line, pos);
        if (length == 0)
            break;
        pos += length;
    }
    if (pos == line.size() || line.size() - pos > 3)
        return;
    const auto lead = static_cast<unsigned char>(line[pos]);
    if (lead < 0xC2 || lead > 0xF4)
        return;
    for (std::size_t i = pos + 1; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            return;
    }
    line.resize(pos);
}

} // namespace

TabLineReader::TabLineReader(const std::filesystem::path& path) : m_in(path, std::ios::binary) {
    std::string header;
    if (m_in.is_open() && !ReadLine(header))
        m_in.close();
}

bool TabLineReader::Next(std::string& second, std::string& third) {
    second.clear();
    third.clear();
    std::string line;
    if (!m_in.is_open() || !ReadLine(line) || line.empty()) {
        if (m_in.is_open())
            m_in.close();
        return false;
    }
    second = GetSeparatedField(line, 1, '\t');
    third = GetSeparatedField(line, 2, '\t');
    return true;
}

// Reads one physical line; the line is what precedes its first CR or LF, at most kMaxLineBytes.
// False at the end of the file.
bool TabLineReader::ReadLine(std::string& line) {
    line.clear();
    std::streambuf* buffer = m_in.rdbuf();
    bool any = false;
    bool ended = false; // a CR was met: the rest up to LF is not part of the line
    bool cut = false;
    for (int ch = buffer->sbumpc(); ch != std::char_traits<char>::eof(); ch = buffer->sbumpc()) {
        any = true;
        if (ch == '\n')
            break;
        if (ch == '\r')
            ended = true;
        if (ended)
            continue;
        if (line.size() < kMaxLineBytes)
            line.push_back(static_cast<char>(ch));
        else
            cut = true;
    }
    if (cut)
        DropCutCharacter(line);
    return any;
}

} // namespace common
