/*
 * Keeps the "Dust" and "Spam" mirror directories of a folder in step with it: made with it, moved
 * with it, pruned after it. Before acting, every entry point checks with link-free status and
 * canonical paths that the place lies in its store. A move renames the whole mirror in one step
 * when the target is free, otherwise MergeMirror walks it file by file and directory by directory.
 * Filesystem errors go into error codes and are not reported; a step that fails leaves its files
 * where they were.
 */
#include "store/FolderMirrors.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/DataFolder.h"
#include "platform/FileMove.h"
#include "store/TrashPaths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// symlink_status does not follow a final link, so a link to a directory gives false; an error
// gives a status that is not a directory, also false.
bool IsRealDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// True when `path` has more components than `root` and begins with all of them.
bool StrictlyBelow(const fs::path& path, const fs::path& root) {
    // With root "a/b", the path "a/b/c" gives rootEnd at root's end and pathAt at "c", so true;
    // the path "a/b" gives pathAt at its end, so false.
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

std::vector<fs::directory_entry> EntriesOf(const fs::path& directory) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    // Stops at the first error and returns the entries gathered until then.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    return entries;
}

// True when `directory` may receive a mirror: it lies in the store, or is the store itself.
bool MayHoldMirror(const fs::path& mailRoot, const fs::path& directory, const char* storeFolder) {
    // The store itself is not strictly below itself, so MirrorLiesInStore would refuse it; this
    // lexical case lets a mirror sit directly in the store.
    if (directory.lexically_normal() == (mailRoot / storeFolder).lexically_normal())
        return IsRealDirectory(directory);
    return MirrorLiesInStore(mailRoot, directory, storeFolder);
}

constexpr const char* kMirrorStores[] = {common::kDustFolder, common::kSpamFolder};

} // namespace

bool MirrorLiesInStore(const fs::path& mailRoot, const fs::path& directory, const char* storeFolder) {
    const fs::path store = mailRoot / storeFolder;
    if (!IsRealDirectory(store) || !IsRealDirectory(directory))
        return false;
    std::error_code error;
    // canonical resolves links above both paths, so a link partway up that leads out of the store
    // makes the check fail.
    const fs::path realStore = fs::canonical(store, error);
    if (error)
        return false;
    const fs::path realDirectory = fs::canonical(directory, error);
    return !error && StrictlyBelow(realDirectory, realStore);
}

bool RemoveEmptyDirectories(const fs::path& directory) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(directory, error);
    if (!fs::exists(status))
        return true;
    if (!fs::is_directory(status))
        return false;
    bool empty = true;
    for (const fs::directory_entry& entry : EntriesOf(directory))
        empty = RemoveEmptyDirectories(entry.path()) && empty;
    // remove() takes a directory only when it is empty; a file that appeared meanwhile keeps it.
    return empty && fs::remove(directory, error);
}

void MergeMirror(const fs::path& from, const fs::path& to, bool freeNames) {
    if (!IsRealDirectory(from))
        return;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(to, error))) {
        fs::create_directories(to.parent_path(), error);
        // One rename moves the whole tree; if something took `to` meanwhile, it fails without
        // replacing, and the merge below runs instead.
        if (platform::MoveNoReplace(from, to) == platform::MoveResult::kMoved)
            return;
        fs::create_directory(to, error);
    }
    // Also stops when `to` is a link, so nothing is moved through it.
    if (!IsRealDirectory(to))
        return;
    for (const fs::directory_entry& entry : EntriesOf(from)) {
        const fs::file_status status = entry.symlink_status(error);
        if (fs::is_directory(status)) {
            MergeMirror(entry.path(), to / entry.path().filename(), freeNames);
        } else if (fs::is_regular_file(status)) {
            const fs::path target = to / entry.path().filename();
            if (platform::MoveNoReplace(entry.path(), target) != platform::MoveResult::kMoved && freeNames)
                MoveFileKeepingOthers(entry.path(), to);
        }
    }
    fs::remove(from, error); // only when emptied
}

void MoveFolderMirrors(const fs::path& mailRoot, const std::string& oldBelow, const std::string& newBelow,
                       bool freeNames) {
    if (oldBelow.empty() || newBelow.empty() || oldBelow == newBelow)
        return;
    for (const char* storeFolder : kMirrorStores) {
        const fs::path from = mailRoot / storeFolder / oldBelow;
        const fs::path to = mailRoot / storeFolder / newBelow;
        std::error_code error;
        // An existing target must itself lie in the store; a missing one needs a parent that may
        // hold a mirror.
        const bool toExists = fs::exists(fs::symlink_status(to, error));
        if (!MirrorLiesInStore(mailRoot, from, storeFolder) ||
            (toExists ? !MirrorLiesInStore(mailRoot, to, storeFolder)
                      : !MayHoldMirror(mailRoot, to.parent_path(), storeFolder)))
            continue;
        MergeMirror(from, to, freeNames);
    }
}

void MakeFolderMirrors(const fs::path& mailRoot, const std::string& below) {
    // An empty `below` would name the store itself.
    if (below.empty())
        return;
    for (const char* storeFolder : kMirrorStores) {
        const fs::path mirror = mailRoot / storeFolder / below;
        std::error_code error;
        if (MayHoldMirror(mailRoot, mirror.parent_path(), storeFolder))
            fs::create_directory(mirror, error);
    }
}

void RemoveEmptyMirrors(const fs::path& mailRoot, const std::string& below) {
    if (below.empty())
        return;
    for (const char* storeFolder : kMirrorStores) {
        const fs::path mirror = mailRoot / storeFolder / below;
        if (MirrorLiesInStore(mailRoot, mirror, storeFolder))
            RemoveEmptyDirectories(mirror);
    }
}

} // namespace store
