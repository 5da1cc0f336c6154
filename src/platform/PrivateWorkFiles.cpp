/*
 * Keeps a private per-run folder of work files under the user's runtime folder or the temp folder.
 * The folder is made by the first Write, named with a prefix tied to the owning data folder, and
 * removed with its contents on destruction. RemoveLeftOverFolders deletes folders that earlier
 * runs for the same data folder left behind. Write, Remove and folder share m_mutex, which guards
 * m_folder and m_counter.
 */
#include "platform/PrivateWorkFiles.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path DefaultBase() {
    // XDG_RUNTIME_DIR is used only when it names a folder this user owns. Otherwise the system
    // temp folder is used, or /tmp when that cannot be found.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat status {};
        if (::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
            return runtime;
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

// "velmarquist-" and, for a run of a data folder, a hash of its path and "-": the names of the
// folders of that data folder's runs begin with it.
std::string FolderPrefix(const fs::path& owner) {
    std::string prefix = "velmarquist-";
    if (owner.empty())
        return prefix;
    std::error_code ec;
    // weakly_canonical makes different spellings of one path give one hash; on error the path is
    // hashed as given.
    const fs::path resolved = fs::weakly_canonical(owner, ec);
    // FNV-1a: the same path gives the same name in every run and every build.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : (ec ? owner : resolved).string()) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    // Sixteen hex digits padded with zeros, so every hashed prefix has the same length.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return prefix + hex + "-";
}

} // namespace

PrivateWorkFiles::PrivateWorkFiles(fs::path base, const fs::path& owner)
    : m_base(base.empty() ? DefaultBase() : std::move(base)), m_prefix(FolderPrefix(owner)) {}

void PrivateWorkFiles::RemoveLeftOverFolders(const fs::path& owner, fs::path base) {
    // An empty owner yields only the bare prefix, which would match other data folders' folders
    // too, so nothing is removed.
    if (owner.empty())
        return;
    if (base.empty())
        base = DefaultBase();
    const std::string prefix = FolderPrefix(owner);
    std::error_code ec;
    // A listing error stops the walk. A failed removal is ignored, so the remaining folders are
    // still tried.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat status {};
        // Only this user's own folders, never what a link points at.
        if (!name.starts_with(prefix) || ::lstat(it->path().c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
            continue;
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
    }
}

PrivateWorkFiles::~PrivateWorkFiles() {
    std::error_code ec;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ec);
}

bool PrivateWorkFiles::EnsureFolder() {
    if (!m_folder.empty())
        return true;
    // mkdtemp makes the folder with mode 0700 under a name nobody could have chosen before.
    std::string pattern = (m_base / (m_prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return false;
    m_folder = pattern;
    return true;
}

fs::path PrivateWorkFiles::Write(std::string_view bytes, std::string_view stem, std::string_view extension) {
    std::lock_guard lock(m_mutex);
    if (!EnsureFolder())
        return {};
    // Each attempt takes the next counter value: stem "mail" with extension ".eml" gives
    // mail1.eml, then mail2.eml. An existing name is skipped, up to 100 times.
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
        // A file whose write or close failed is removed, so no partial file is left behind under
        // any name returned.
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
    // a/mail3.eml becomes a/mail3.parts. The mkdir result is not checked, so an existing folder of
    // that name is returned as well.
    parts.replace_extension();
    parts += ".parts";
    ::mkdir(parts.c_str(), 0700);
    return parts;
}

void PrivateWorkFiles::Remove(const fs::path& file) {
    std::lock_guard lock(m_mutex);
    // Only files directly in this run's folder are removed, together with their parts folder.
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
