#pragma once
// Reads the member lines of a tab-separated list file (a group list) one at a time.

#include <filesystem>
#include <fstream>
#include <string>

namespace common {

// Opens the file and skips its first (header) line. Each Next() gives the second and third
// tab-separated fields of the following line, as the file's bytes (conversion of the file's
// code page is the caller's). Reading stops at the first empty line or the end of the file,
// and the file is then closed. Lines are cut at their first CR or LF and after kMaxLineBytes
// bytes; the rest of a longer line is dropped.
class TabLineReader {
public:
    static constexpr std::size_t kMaxLineBytes = 519;

    explicit TabLineReader(const std::filesystem::path& path);

    // False when the file did not open or the reading has ended.
    bool IsOpen() const { return m_in.is_open(); }

    // The next line's second and third fields (empty when the line has fewer); false (both
    // outputs emptied) at an empty line or the end of the file.
    bool Next(std::string& second, std::string& third);

private:
    bool ReadLine(std::string& line);

    std::ifstream m_in;
};

} // namespace common
