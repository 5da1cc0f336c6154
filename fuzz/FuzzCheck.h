#pragma once
// What the fuzz targets ask of every reader's result, and the folder of the targets whose readers
// take a file: one for the process, removed at its end.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "common/TextUtil.h"

namespace fuzzcheck {

inline void RequireValidUtf8(std::string_view text, const char* what) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0) {
            std::fprintf(stderr, "%s: invalid UTF-8 at byte %zu\n", what, pos);
            std::abort();
        }
        pos += length;
    }
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velm-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The process's scratch folder.
inline const std::filesystem::path& Scratch() {
    static ScratchFolder folder;
    return folder.path();
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

} // namespace fuzzcheck
