#pragma once
// Whether mail files exist, for thousands of names at a time: each folder is listed once, on its
// first name, instead of one lookup of the file system per name.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace store {

class MailFilesPresent {
public:
    // True when `path` names a regular file (also through a link) that its folder lists. A folder
    // is listed when first asked about, so files added or removed later are not seen.
    bool Exists(const std::filesystem::path& path);
    // The same for a plain file name in a folder.
    bool ExistsIn(std::string_view folder, std::string_view name);

private:
    // Names looked up as views, without a copy each.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Names = std::unordered_set<std::string, NameHash, std::equal_to<>>;
    struct Folder {
        std::string path;
        bool read = false;
        Names files; // regular files
        Names maybe; // links and entries of unknown type: asked one by one
    };
    Folder& FolderOf(std::string_view path);

    std::unordered_map<std::string, Folder> m_folders;
    Folder* m_last = nullptr; // the folder asked last: names mostly come folder by folder
};

} // namespace store
