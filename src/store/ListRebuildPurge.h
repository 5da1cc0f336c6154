#pragma once
// Removing the files that no draft or pending record needs any more: the attachment copies in
// the list's "Attf" folder and the saved mail files beside the records.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace store {

// The files one record file refers to (its attachments and saved mail); nothing when the record
// cannot be read.
using ReferencedFilesFn =
    std::function<std::optional<std::vector<std::filesystem::path>>(const std::filesystem::path& record)>;

struct PurgeResult {
    bool purged = false; // false: a record could not be read, so nothing was removed
    std::vector<std::filesystem::path> removed;
};

// For the drafts (1033, "Ysnd") or pending (1038, "Resv") list below `mailRoot`: removes every
// file of "<folder>/Attf" and every "*.eml" file of "<folder>" that no record of the folder
// refers to. Every "*.txt" record of the folder counts, listed or hidden (a deleted item waits in
// the trash and may come back with its files). Files are matched by their resolved paths.
// Nothing is removed when a record cannot be read or `referencedFiles` is unset; other lists
// are left alone.
PurgeResult PurgeUnusedItemFiles(int listId, const std::filesystem::path& mailRoot,
                                 const ReferencedFilesFn& referencedFiles);

} // namespace store
