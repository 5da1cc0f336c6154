#include "parser/PartFolder.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "common/PathUtil.h"

namespace fs = std::filesystem;

namespace parser {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string PartFolder::Keep(std::string_view name, std::string_view bytes) {
    if (!m_names && !m_folderFailed) {
        std::optional<fs::path> folder;
        if (!m_parent.empty())
            folder = MakePrivateFolder(m_parent);
        if (folder)
            m_names.emplace(std::move(*folder));
        m_folderFailed = !m_names;
    }
    if (!m_names)
        return {};
    // A path whose file could not be written stays with its part, so no later part reuses it.
    std::optional<fs::path> path = m_names->ReservePath(name);
    if (!path)
        return {};
    bool written = false;
    if (std::unique_ptr<std::FILE, FileCloser> file{std::fopen(path->c_str(), "wb")}) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        written = std::fflush(file.get()) == 0 && written;
    }
    if (!written) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
    return path->string();
}

bool PartFolder::Holds(const std::string& path) const {
    return common::FileExists(path);
}

std::string PartFolder::Folder() const {
    return m_names ? m_names->folder().string() : std::string();
}

} // namespace parser
