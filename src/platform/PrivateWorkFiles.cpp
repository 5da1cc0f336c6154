#include "platform/PrivateWorkFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path DefaultBase() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat status {};
        if (::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
            return runtime;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

PrivateWorkFiles::PrivateWorkFiles(fs::path base) : m_base(base.empty() ? DefaultBase() : std::move(base)) {}

PrivateWorkFiles::~PrivateWorkFiles() {
    std::error_code ec;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ec);
}

bool PrivateWorkFiles::EnsureFolder() {
    if (!m_folder.empty())
        return true;
    // mkdtemp makes the folder with mode 0700 under a name nobody could have chosen before.
    std::string pattern = (m_base / "velmarquist-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return false;
    m_folder = pattern;
    return true;
}

fs::path PrivateWorkFiles::Write(std::string_view bytes, std::string_view stem, std::string_view extension) {
    std::lock_guard lock(m_mutex);
    if (!EnsureFolder())
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path =
            m_folder / (std::string(stem) + std::to_string(++m_counter) + std::string(extension));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written = WriteAll(fd, bytes);
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return path;
        std::error_code ec;
        fs::remove(path, ec);
        return {};
    }
    return {};
}

fs::path PrivateWorkFiles::PartsFolderOf(const fs::path& file) {
    fs::path parts = file;
    parts.replace_extension();
    parts += ".parts";
    ::mkdir(parts.c_str(), 0700);
    return parts;
}

void PrivateWorkFiles::Remove(const fs::path& file) {
    std::lock_guard lock(m_mutex);
    if (m_folder.empty() || file.parent_path() != m_folder)
        return;
    fs::path parts = file;
    parts.replace_extension();
    parts += ".parts";
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove_all(parts, ec);
}

fs::path PrivateWorkFiles::folder() const {
    std::lock_guard lock(m_mutex);
    return m_folder;
}

} // namespace platform
