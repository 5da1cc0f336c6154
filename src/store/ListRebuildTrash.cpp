/*
 * Reads a folder's hidden-list file and appends a trash row for each hidden item it names.
 * ListHiddenFiles keeps only unique plain names of existing regular files. AddHiddenItemsToTrash
 * then reads each mail header itself for mail-folder lists and hands other lists' files to the
 * caller's itemRow callback, calling onFileHandled once per file after checking cancel.
 */
#include "store/ListRebuildTrash.h"

#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "platform/FileAttributes.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"

namespace fs = std::filesystem;

namespace store {

std::vector<fs::path> ListHiddenFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing list file leaves the stream failed, so the loop does nothing and the result is
    // empty.
    std::ifstream list(folder / platform::kHiddenListName, std::ios::binary);
    std::set<std::string> seen;
    for (std::string line; std::getline(list, line);) {
        // Drops a trailing carriage return so lines ending in CRLF still match file names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only plain names: the list never reaches out of its folder.
        if (line.empty() || line == "." || line == ".." || line.find('/') != std::string::npos ||
            !seen.insert(line).second)
            continue;
        fs::path path = folder / line;
        std::error_code ec;
        // symlink_status does not follow links, so a symlink named in the list is not taken even
        // when it points to a file.
        if (fs::is_regular_file(fs::symlink_status(path, ec)))
            files.push_back(std::move(path));
    }
    return files;
}

HiddenItemsResult AddHiddenItemsToTrash(const fs::path& folder, int originListId, ListPane& trash,
                                        const HiddenItemsOptions& options) {
    HiddenItemsResult result;
    const bool mailFolder = IsFolderListId(originListId);
    for (const fs::path& file : ListHiddenFiles(folder)) {
        // Cancel is checked before each file; returning here leaves done false but keeps the rows
        // already appended.
        if (options.cancel && options.cancel->load())
            return result;
        if (options.onFileHandled)
            options.onFileHandled();
        if (mailFolder) {
            // In a mail folder, non-mail files and unreadable headers are skipped, yet
            // onFileHandled has already counted them.
            if (!HasMailExtension(file.filename().string()))
                continue;
            common::CMailHeader header;
            std::time_t fileTime = 0;
            if (!ReadMailFileHeader(file, header, options.upgradeRun, &fileTime))
                continue;
            trash.rows.Append(TakeMailRow(trash, std::move(header), options.row, fileTime));
            ++result.added;
        } else if (options.itemRow) {
            if (std::optional<ListRow> row = options.itemRow(file, originListId, trash)) {
                trash.rows.Append(std::move(*row));
                ++result.added;
            }
        }
    }
    result.done = true;
    return result;
}

} // namespace store
