/*
 * Reads the folder-list file of a ".dbx" store, turns each local folder record of its index into a
 * tree node, and flattens the tree into the order the folder tree shows. FolderTreeBuilder takes
 * the records in index order, hangs each on a parent already seen through the folder index it
 * registered, and derives the top-level name, parent path and full path from that parent. Finish
 * sorts each level and emits every folder just before its sub-folders. OutlookExpressFolderList
 * keeps the last list read with the two keys it was read for, so Folders and FindByFullPath give
 * nothing until Read has run.
 */
#include "settings/OutlookExpressFolders.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/Codepage.h"
#include "settings/DbxException.h"
#include "settings/DbxFileHeader.h"
#include "settings/DbxIndexReader.h"
#include "settings/DbxIndexedInfo.h"
#include "settings/DbxMappedFile.h"

namespace settings {

namespace {

// An account key starting with this text becomes "1", so a top-level record of the local store
// gets order 1: "LocalStore..." gives "1", DecimalNumber gives 1, and the node takes a fixed
// place.
constexpr std::string_view kLocalStoreKey = "LocalStore";

// The children are borrowed pointers; FolderTreeBuilder::m_nodes owns every node. `order` holds
// either the record's fixed order or, when that is 0, its index position. `depth` is 0 for a
// top-level node.
struct FolderNode {
    OutlookExpressFolder folder;
    uint32_t order = 0;
    bool fixedPlace = false;
    int depth = 0;
    std::vector<FolderNode*> children;
};

// A non-empty run of decimal digits as a number (a number beyond 32 bits counts as the largest);
// none for any other text.
std::optional<uint32_t> DecimalNumber(std::string_view text) {
    // "007" gives 7, "4294967296" gives 4294967295, and "" or "12a" give none.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    uint64_t number = 0;
    for (char c : text) {
        number = number * 10 + static_cast<uint64_t>(c - '0');
        // The check runs after each digit, so `number` never exceeds 4294967295 * 10 + 9 and the
        // 64-bit value cannot overflow.
        if (number > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(number);
}

// The name of a folder's message file when it names a file in the store folder itself; empty
// for a name that would lead elsewhere ("..", a separator), which no store writes.
std::string PlainFileName(std::string name) {
    // "Inbox.dbx" is kept as it is; "a/b" or ".." gives empty.
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return {};
    return name;
}

// Empty parts are skipped so no doubled or leading separator appears: {"", "", "Inbox"} gives
// "Inbox", and {"Local", "A", "B"} gives "Local\A\B".
std::string JoinPath(std::initializer_list<const std::string*> parts) {
    std::string path;
    for (const std::string* part : parts) {
        if (part->empty())
            continue;
        if (!path.empty())
            path += '\\';
        path += *part;
    }
    return path;
}

void SortLevel(std::vector<FolderNode*>& level) {
    // Fixed-place nodes sort before the others; each group is then sorted by `order`. The stable
    // sort keeps equal orders in index order.
    std::stable_sort(level.begin(), level.end(), [](const FolderNode* a, const FolderNode* b) {
        if (a->fixedPlace != b->fixedPlace)
            return a->fixedPlace;
        return a->order < b->order;
    });
}

// Appends each folder of the level, then its sub-folders, sorted. The depth is bounded where the
// nodes are made, so the recursion is too.
void Flatten(std::vector<FolderNode*>& level, std::vector<OutlookExpressFolder>& out) {
    // Each folder is moved out of its node, so a second Flatten over the same nodes would read
    // moved-from folders.
    SortLevel(level);
    for (FolderNode* node : level) {
        out.push_back(std::move(node->folder));
        Flatten(node->children, out);
    }
}

class FolderTreeBuilder {
public:
    explicit FolderTreeBuilder(std::string storeFolder) : m_storeFolder(std::move(storeFolder)) {}

    // A node's parent is only ever a folder read before it, so the records cannot make a loop.
    void Add(const DbxFolderInfo& info, std::size_t position) {
        // This works on the raw CP932 text; only the name and the file name are converted below.
        std::string accountKey(info.Text(DbxFolderInfo::kAccountKey));
        if (accountKey.starts_with(kLocalStoreKey))
            accountKey = "1";
        uint32_t order = info.Integer(DbxFolderInfo::kSubfolderOrder);
        const uint32_t parentId = info.Integer(DbxFolderInfo::kParentIndex);
        // Only a top-level record lets a decimal account key replace its sub-folder order.
        if (parentId == 0) {
            if (std::optional<uint32_t> number = DecimalNumber(accountKey))
                order = *number;
        }
        // A non-local record is never registered in m_byId, so its sub-folders find no parent and
        // become top-level folders.
        if (info.Integer(DbxFolderInfo::kLocalFolder) == 0)
            return;

        auto node = std::make_unique<FolderNode>();
        // A record at position 5 with order 0 gets order 5 and sorts after every fixed-place
        // folder of its level.
        node->fixedPlace = order != 0;
        node->order = node->fixedPlace ? order : static_cast<uint32_t>(position);
        OutlookExpressFolder& folder = node->folder;
        folder.name = platform::Cp932ToUtf8(info.Text(DbxFolderInfo::kName));
        folder.dbxFileName = PlainFileName(platform::Cp932ToUtf8(info.Text(DbxFolderInfo::kDbxFileName)));
        folder.storeFolder = m_storeFolder;

        const auto parent = m_byId.find(parentId);
        // A parent index naming no registered record, whether missing, not local or read later,
        // makes the node top-level.
        if (parentId != 0 && parent != m_byId.end()) {
            FolderNode* up = parent->second;
            // With the limit at 64 the deepest node has depth 63: a parent at depth 62 is accepted
            // and one at 63 throws. The throw ends the whole read.
            if (up->depth + 1 >= kMaxDbxFolderDepth)
                throw DbxException("Folder tree too deep !");
            node->depth = up->depth + 1;
            const OutlookExpressFolder& above = up->folder;
            // For Local > A > B, A gets parent path "" and top name "Local", so its full path is
            // "Local\A". B gets parent path "A", giving "Local\A\B".
            const bool parentIsTop = up->depth == 0;
            folder.parentPath = parentIsTop ? std::string() : JoinPath({&above.parentPath, &above.name});
            folder.topName = parentIsTop ? above.name : above.topName;
            up->children.push_back(node.get());
        } else {
            m_top.push_back(node.get());
        }
        folder.fullPath = JoinPath({&folder.topName, &folder.parentPath, &folder.name});
        // The node is keyed by its own folder index; a repeated index replaces the earlier entry,
        // so later children attach to the later record.
        m_byId[info.Integer(DbxFolderInfo::kFolderIndex)] = node.get();
        m_nodes.push_back(std::move(node));
    }

    std::vector<OutlookExpressFolder> Finish() {
        std::vector<OutlookExpressFolder> folders;
        folders.reserve(m_nodes.size());
        Flatten(m_top, folders);
        return folders;
    }

private:
    std::string m_storeFolder;
    std::vector<std::unique_ptr<FolderNode>> m_nodes;
    std::vector<FolderNode*> m_top;
    std::unordered_map<uint32_t, FolderNode*> m_byId;
};

} // namespace

std::vector<OutlookExpressFolder> ReadOutlookExpressFolders(const std::filesystem::path& storeFolder) {
    // A file that cannot be mapped gives an empty list rather than an exception.
    const DbxMappedFile file(storeFolder / kDbxFolderListName);
    if (!file.IsOpen())
        return {};
    return ReadOutlookExpressFolders(file.Bytes(), storeFolder.string());
}

std::vector<OutlookExpressFolder> ReadOutlookExpressFolders(std::string_view folderList,
                                                            const std::string& storeFolder) {
    DbxReader reader(folderList);
    const DbxIndexLocation location = ReadFolderIndexLocation(reader);
    // A store without a folder index has no folders.
    if (!location.Present())
        return {};
    const DbxIndexReader index(reader, location.root, location.count);
    FolderTreeBuilder builder(storeFolder);
    // `k` is the record's index position, the order used for a folder with no fixed place.
    for (std::size_t k = 0; k < index.Values().size(); ++k)
        builder.Add(DbxFolderInfo(folderList, index.Values()[k]), k);
    return builder.Finish();
}

bool OutlookExpressFolderList::Read(const std::string& storeFolder, const std::string& secondKey) {
    // An empty text stands for "_", as the keys were once kept.
    const std::string store = storeFolder.empty() ? "_" : storeFolder;
    const std::string key = secondKey.empty() ? "_" : secondKey;
    // Comparing the normalised texts lets an empty argument match a stored "_".
    if (m_read && store == m_storeFolder && key == m_secondKey)
        return false;
    // Clearing before the read means a DbxException leaves the list empty with m_read false, so
    // the next call reads again.
    Forget();
    // The store folder is read as given; the "_" form is kept only for comparing keys.
    m_folders = ReadOutlookExpressFolders(storeFolder);
    m_storeFolder = store;
    m_secondKey = key;
    m_read = true;
    return true;
}

// A linear search with an exact, case-sensitive comparison; the first folder in tree order wins.
const OutlookExpressFolder* OutlookExpressFolderList::FindByFullPath(const std::string& fullPath) const {
    for (const OutlookExpressFolder& folder : m_folders)
        if (folder.fullPath == fullPath)
            return &folder;
    return nullptr;
}

void OutlookExpressFolderList::Forget() {
    m_read = false;
    m_storeFolder.clear();
    m_secondKey.clear();
    m_folders.clear();
}

} // namespace settings
