#pragma once
// The rows a list filter hides, held in memory while it is on, with the version of the full list
// file ("list.txt") they were set aside against. While that file is the same, the held rows are
// the rows it holds besides the rows shown, so taking the filter off puts them back without
// reading the file again. Rows set aside from a list changed since its last save are newer than
// the file: they stand for themselves until the list is saved, which writes the full list from
// them and the rows shown.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/ListRows.h"

namespace store {

// What tells one version of a file from the next: a file replaced through a temporary name gets
// another inode, and one written in place another size or change time.
struct FileVersion {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// The version of the file at `path` now; nothing when it cannot be asked about.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& path);

struct FilterHeldRows {
    std::vector<ListRow> rows;           // in the list's order when they were hidden
    std::optional<FileVersion> listFile; // nothing: the rows are not to be used, unless `unsaved`
    bool unsaved = false;                // the rows are newer than "list.txt", which is still to be written

    void Forget() {
        rows.clear();
        listFile.reset();
        unsaved = false;
    }
};

} // namespace store
