#include "parser/PartFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>

#include "platform/FileDescriptor.h"

namespace fs = std::filesystem;

namespace parser {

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
    // The file that claims a free name is the one written: one open a part.
    bool written = false;
    std::optional<fs::path> path = m_names->ClaimPath(name, [&](const fs::path& candidate) {
        platform::FileDescriptor file(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() < 0)
            return errno == EEXIST ? NameClaim::kTaken : NameClaim::kFailed;
        written = platform::WriteAll(file.get(), bytes);
        return NameClaim::kClaimed;
    });
    if (!path)
        return {};
    // A path whose file could not be written stays with its part, so no later part reuses it.
    if (written) {
        m_kept.insert(path->string());
    } else {
        std::error_code ec;
        fs::remove(*path, ec);
    }
    return path->string();
}

bool PartFolder::Holds(const std::string& path) const {
    return m_kept.count(path) != 0;
}

std::string PartFolder::Folder() const {
    return m_names ? m_names->folder().string() : std::string();
}

} // namespace parser
