#pragma once
// Where a folder really lies once its symbolic links are resolved. The store follows a directory
// link only while it stays inside the data folder, or inside an outside folder the user
// registered, so a link elsewhere never has mail renamed or lists written into it.

#include <filesystem>

namespace store {

// `folder` with every link resolved as far as it exists; empty when that fails (a loop of links,
// a part that cannot be read).
std::filesystem::path ResolveFolderLinks(const std::filesystem::path& folder);

// True when `folder` is `root` or lies below it, both resolved paths; an empty path lies nowhere.
bool LiesWithin(const std::filesystem::path& folder, const std::filesystem::path& root);

class FolderBounds {
public:
    // Without a data folder every folder is in bounds.
    explicit FolderBounds(const std::filesystem::path& dataFolder);

    // True when `folder`, its links resolved, lies inside the data folder or inside
    // `registeredRoot` (a resolved registered outside folder; empty: none).
    bool Reaches(const std::filesystem::path& folder, const std::filesystem::path& registeredRoot = {}) const;

private:
    std::filesystem::path m_dataRoot;
    bool m_bounded = false;
};

} // namespace store
