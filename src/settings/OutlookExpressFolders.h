#pragma once
// The folder tree of a ".dbx" store ("Folders.dbx") as one flat list in the order the tree shows
// it: each level sorted, folders with a fixed place first, each folder followed by its own
// sub-folders. Only the records of local folders become folders; a folder whose parent is not one
// of them is a top-level folder. Names are UTF-8 (the store keeps them in CP932).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

inline constexpr const char* kDbxFolderListName = "Folders.dbx";

struct OutlookExpressFolder {
    std::string name;
    std::string parentPath;  // the names between the top-level folder and this one, joined by "\"
    std::string topName;     // the top-level folder's name; empty for a top-level folder
    std::string fullPath;    // top-level name, parent path and name joined by "\", empty parts left out
    std::string dbxFileName; // the folder's message file in the store folder: a plain name, else empty
    std::string storeFolder;
};

// No real store nests folders this deep; a deeper tree is refused rather than followed.
inline constexpr int kMaxDbxFolderDepth = 64;

// The flat folder list of the store folder's "Folders.dbx": empty when the file cannot be mapped
// or its index is empty. Raises DbxException when the file cannot be read as a folder list.
std::vector<OutlookExpressFolder> ReadOutlookExpressFolders(const std::filesystem::path& storeFolder);
// The same from the bytes of a folder list; `storeFolder` only fills the folders' field.
std::vector<OutlookExpressFolder> ReadOutlookExpressFolders(std::string_view folderList,
                                                            const std::string& storeFolder);

// The folder list of the store read last, kept for the run: a request for the same store and key
// reads nothing again.
class OutlookExpressFolderList {
public:
    // Reads the list of `storeFolder` unless the same two texts were read last; answers whether
    // it read. A fault of the store leaves the list empty and raises DbxException; the next
    // request reads again.
    bool Read(const std::string& storeFolder, const std::string& secondKey);
    const std::vector<OutlookExpressFolder>& Folders() const { return m_folders; }
    // The folder whose full path is `fullPath`; null when there is none.
    const OutlookExpressFolder* FindByFullPath(const std::string& fullPath) const;
    void Forget();

private:
    std::string m_storeFolder;
    std::string m_secondKey;
    bool m_read = false;
    std::vector<OutlookExpressFolder> m_folders;
};

} // namespace settings
