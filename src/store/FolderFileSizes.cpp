/*
 * Counts a folder's matching files with the mail file finder and sums its direct files' sizes by a
 * directory walk that reports errors instead of throwing.
 */
#include "store/FolderFileSizes.h"

#include <system_error>

#include "common/DataFolder.h"
#include "common/MailFileFind.h"
#include "common/PathUtil.h"

namespace store {
namespace fs = std::filesystem;

int CountFilesWithExt(const fs::path& folder, const std::string& extension) {
    common::CMailFileFind find;
    int count = 0;
    for (bool found = find.Find(folder, "*." + extension); found; found = find.FindNext())
        ++count;
    return count;
}

std::uintmax_t GetFolderFilesSize(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    // A failure to open the folder or to step to the next entry ends the walk, and the sizes
    // summed so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as no directory, so its size is still added.
        if (it->is_directory(typeError))
            continue;
        total += common::GetFileSizeOf(it->path());
    }
    return total;
}

std::uintmax_t GetAttfFolderSize(const fs::path& folder) {
    return GetFolderFilesSize(folder / common::kAttfFolder);
}

} // namespace store
