/*
 * Converts paths between the form a record file stores and this system's form, and checks where
 * they lie. MakeSubfolder derives and creates an item folder. ResolveStoredPath and
 * AbsoluteStoredPath turn backslashes into slashes and map drive-letter paths. IsPathInside
 * compares resolved path components, so a path that a record names can be held to the folders
 * allowed to it.
 */
#include "store/SendItemPaths.h"

#include <algorithm>
#include <system_error>

#include "common/PathUtil.h"
#include "common/StoredPath.h"

namespace store {
namespace fs = std::filesystem;

std::string MakeSubfolder(std::string_view recordPath) {
    std::string folder = common::GetFolderOfPath(recordPath);
    folder += '/';
    folder += common::GetFileTitleOfPath(recordPath);
    // Errors from create_directories go into ec and are dropped, so the folder path is returned
    // even when it could not be made; an existing folder is no error.
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

std::string ResolveStoredPath(std::string_view base, std::string_view text, const fs::path& dataFolder) {
    if (text.empty())
        return {};
    std::string local(text);
    // A drive-letter path is mapped before the separator swap and is never joined to base.
    if (common::IsDriveLetterPath(local))
        return common::MapStoredPath(local, dataFolder);
    for (char& c : local) {
        if (c == '\\')
            c = '/';
    }
    return JoinStorePath(base, local);
}

std::string AbsoluteStoredPath(std::string_view text, const fs::path& dataFolder) {
    if (common::IsDriveLetterPath(text))
        return common::MapStoredPath(text, dataFolder);
    // Only text that starts with a slash or backslash counts as rooted; a relative path gives
    // empty here instead of being joined to any base.
    if (text.empty() || (text.front() != '/' && text.front() != '\\'))
        return {};
    std::string local(text);
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}

bool IsPathInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path resolvedFolder = fs::weakly_canonical(folder, ec);
    if (ec || resolvedFolder.empty())
        return false;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return false;
    auto inner = resolved.begin();
    // Walks both component lists in step; each folder component must equal the path's component at
    // the same place.
    for (auto outer = resolvedFolder.begin(); outer != resolvedFolder.end(); ++outer, ++inner) {
        if (outer->empty()) // a trailing "/" of the folder
            continue;
        if (inner == resolved.end() || *inner != *outer)
            return false;
    }
    // At least one non-empty component must follow the folder's, so "/a/b" is not inside "/a/b",
    // while "/a/b/c" is.
    return inner != resolved.end() && !inner->empty();
}

} // namespace store
