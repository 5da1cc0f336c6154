/*
 * Looks for the other program's stores inside a Windows compatibility prefix and maps a folder the
 * user picked to the store it holds. Every walk goes through SortedFolders, so the same folders
 * always give the same stores in the same order.
 */
#include "settings/OtherProgramStoreSearch.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace settings {
namespace fs = std::filesystem;

namespace {

// Only directories, sorted by path; since all share one parent this is name order. An error
// opening or advancing returns what was gathered, and an entry whose type cannot be read is left
// out.
std::vector<fs::path> SortedFolders(const fs::path& parent) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

void AddDbxStores(const fs::path& identities, std::vector<fs::path>& stores) {
    for (const fs::path& identity : SortedFolders(identities)) {
        const fs::path store = identity / "Microsoft" / "Outlook Express";
        std::error_code error;
        if (fs::is_regular_file(store / "Folders.dbx", error))
            stores.push_back(store);
    }
}

} // namespace

// An empty WINEPREFIX counts as unset, like a null one.
fs::path WinePrefixFolder(const char* winePrefix, const char* home) {
    if (winePrefix && *winePrefix)
        return winePrefix;
    if (home && *home)
        return fs::path(home) / ".wine";
    return {};
}

std::vector<fs::path> FindOtherProgramStores(const fs::path& prefix) {
    std::vector<fs::path> stores;
    if (prefix.empty())
        return stores;
    // For each user the folder store comes before the two ".dbx" locations, so front() prefers it.
    for (const fs::path& user : SortedFolders(prefix / "drive_c" / "users")) {
        const fs::path folders = user / "AppData" / "Local" / "Microsoft" / "Windows Mail" / "Local Folders";
        std::error_code error;
        if (fs::is_directory(folders, error))
            stores.push_back(folders);
        AddDbxStores(user / "Local Settings" / "Application Data" / "Identities", stores);
        AddDbxStores(user / "AppData" / "Local" / "Identities", stores);
    }
    return stores;
}

fs::path StoreInChosenFolder(const fs::path& chosen) {
    std::error_code error;
    if (chosen.empty() || !fs::is_directory(chosen, error))
        return {};
    if (fs::is_regular_file(chosen / "Folders.dbx", error))
        return chosen;
    if (const std::vector<fs::path> found = FindOtherProgramStores(chosen); !found.empty())
        return found.front();
    if (fs::is_directory(chosen / "Local Folders", error))
        return chosen / "Local Folders";
    // Any sub-folder at all makes the chosen folder count, whether or not it holds mail files.
    if (!SortedFolders(chosen).empty())
        return chosen;
    return {};
}

} // namespace settings
