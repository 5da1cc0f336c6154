/*
 * Tells the kind of the other program's store by whether "Folders.dbx" lies in it, and puts its
 * mirrors below this program's mail root under a name chosen by that kind. A list file counts as
 * out of date when it was born no later than the newest change of the store's folders, or when the
 * marker file lies in the mirror root.
 */
#include "settings/OtherProgramStore.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

#include "common/AtomicFile.h"

namespace settings {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDbxFolderList = "Folders.dbx";

// A time of the system's clock as a file time.
fs::file_time_type FromSystemTime(std::chrono::seconds seconds, std::chrono::nanoseconds nanos) {
    // The seconds and nanoseconds are summed, cast to the system clock's resolution, then moved to
    // the file clock with from_sys.
    const auto system = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(seconds + nanos));
    return fs::file_time_type::clock::from_sys(system);
}

} // namespace

OtherProgramStore LocateOtherProgramStore(const std::string& storeFolder, const fs::path& mailRoot) {
    OtherProgramStore store;
    std::error_code error;
    if (storeFolder.empty() || !fs::is_directory(storeFolder, error))
        return store;
    store.folder = storeFolder;
    // The presence of "Folders.dbx" alone decides the kind; any other existing folder counts as a
    // folder store.
    const bool dbx = fs::is_regular_file(store.folder / kDbxFolderList, error);
    store.type = dbx ? OtherStoreType::kDbx : OtherStoreType::kMailFolders;
    store.mirrorRoot = mailRoot / (dbx ? "Outlook Express" : "WindowsMail");
    return store;
}

void MarkOtherProgramListsStale(const std::string& storeFolder, const fs::path& mailRoot) {
    const OtherProgramStore store = LocateOtherProgramStore(storeFolder, mailRoot);
    if (store.type == OtherStoreType::kNone)
        return;
    std::error_code error;
    fs::create_directories(store.mirrorRoot, error);
    common::WriteFileAtomically(store.mirrorRoot / kOtherMirrorMarkerName, "");
}

void FillOtherProgramPaths(store::StorePaths& paths, const std::string& storeFolder) {
    paths.otherStoreFolder = storeFolder;
    // For an empty or missing store the mirror root becomes empty, and the type kNone counts as
    // plain folders; OtherProgramMirrorOf then gives nothing.
    const OtherProgramStore store = LocateOtherProgramStore(storeFolder, paths.mailRoot);
    paths.otherMirrorRoot = store.mirrorRoot.string();
    paths.otherStoreIsPlainFolders = store.type != OtherStoreType::kDbx;
}

std::optional<fs::file_time_type> FileBirthTime(const fs::path& file) {
    struct statx facts {};
    // Both times are asked for; a file system without birth times leaves STATX_BTIME out of the
    // returned mask, and the modification time is used.
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &facts) != 0)
        return std::nullopt;
    const statx_timestamp& time = (facts.stx_mask & STATX_BTIME) ? facts.stx_btime : facts.stx_mtime;
    return FromSystemTime(std::chrono::seconds(time.tv_sec), std::chrono::nanoseconds(time.tv_nsec));
}

std::optional<fs::file_time_type> NewestFolderChange(const fs::path& store) {
    std::error_code error;
    fs::file_time_type newest = fs::last_write_time(store, error);
    if (error)
        return std::nullopt;
    // Only directories can raise the newest time; entries whose type or time cannot be read are
    // skipped, and an iteration error ends the walk with the newest time found so far.
    for (fs::recursive_directory_iterator it(store, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!it->is_directory(entryError))
            continue;
        const fs::file_time_type changed = it->last_write_time(entryError);
        if (!entryError && changed > newest)
            newest = changed;
    }
    return newest;
}

bool IsIndexStale(const fs::path& indexFile, std::optional<fs::file_time_type> storeChanged) {
    const std::optional<fs::file_time_type> made = FileBirthTime(indexFile);
    // "<=" makes a list born in the same instant as the change stale: birth 10:00:05 and change
    // 10:00:05 give true.
    return !made || !storeChanged || *made <= *storeChanged;
}

} // namespace settings
