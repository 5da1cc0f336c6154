/*
 * Answers whether files exist from a cache of directory listings, one per folder. Exists splits a
 * path into folder and name, and ExistsIn looks the name up in that folder's cached sets. FolderOf
 * reads each folder once with readdir.
 */
#include "store/MailFilesPresent.h"

#include <dirent.h>

#include <memory>
#include <system_error>

namespace store {

namespace fs = std::filesystem;

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

MailFilesPresent::Folder& MailFilesPresent::FolderOf(std::string_view path) {
    // m_last stays valid across later insertions, because unordered_map never moves its stored
    // elements.
    if (m_last && m_last->path == path)
        return *m_last;
    Folder& folder = m_folders[std::string(path)];
    m_last = &folder;
    if (folder.read)
        return folder;
    // The folder is marked read before it is listed. A folder that cannot be opened is therefore
    // not retried and answers false for every name.
    folder.read = true;
    folder.path = path;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(path.empty() ? "." : folder.path.c_str()));
    while (dir) {
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (entry->d_type == DT_REG)
            folder.files.emplace(entry->d_name);
        else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            folder.maybe.emplace(entry->d_name);
    }
    return folder;
}

bool MailFilesPresent::Exists(const fs::path& path) {
    const std::string& text = path.native();
    const std::size_t slash = text.rfind('/');
    // A bare name is looked up in the current folder, and "/x" is looked up in "/". A trailing "/"
    // leaves an empty name, which answers false.
    if (slash == std::string::npos)
        return ExistsIn({}, text);
    return ExistsIn(slash == 0 ? std::string_view("/") : std::string_view(text).substr(0, slash),
                    std::string_view(text).substr(slash + 1));
}

bool MailFilesPresent::ExistsIn(std::string_view folderPath, std::string_view name) {
    if (name.empty())
        return false;
    const Folder& folder = FolderOf(folderPath);
    if (folder.files.find(name) != folder.files.end())
        return true;
    if (folder.maybe.find(name) == folder.maybe.end())
        return false;
    std::error_code ec;
    // is_regular_file follows links, so a link counts only when it leads to a regular file.
    return fs::is_regular_file(fs::path(folderPath) / name, ec);
}

} // namespace store
