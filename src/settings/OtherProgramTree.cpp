#include "settings/OtherProgramTree.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/TextUtil.h"
#include "settings/DbxException.h"
#include "settings/OtherProgramFolderView.h"
#include "settings/OutlookExpressFolders.h"
#include "store/BackupTreeScan.h"
#include "store/FolderSettings.h"
#include "store/FolderTreeRows.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"

namespace settings {
namespace fs = std::filesystem;

namespace {

struct StandardFolder {
    const char* storeName;
    const char* shownName;
    int image;
};

// The standard folders first, in this order, under the names the user knows them by.
constexpr std::array<StandardFolder, 5> kStandardFolders = {{
    {"Inbox", "受信トレイ", 1},
    {"Deleted Items", "ごみ箱", 2},
    {"Sent Items", "送信済みアイテム", 5},
    {"Outbox", "送信トレイ", 3},
    {"Drafts", "下書き", 4},
}};

// The standard folders of a ".dbx" store, by the names its folder list gives them.
constexpr std::array<StandardFolder, 5> kDbxStandardFolders = {{
    {"", "受信トレイ", 1},
    {"", "送信トレイ", 3},
    {"", "送信済みアイテム", 5},
    {"", "削除済みアイテム", 2},
    {"", "下書き", 4},
}};

// Folders never shown among the other top-level folders: the standard ones and the junk folder.
constexpr std::array<std::string_view, 7> kLeftOut = {
    "Inbox", "Drafts", "Outbox", "Deleted Items", "Junk E-mail", "迷惑メールトレイ", "Sent Items"};

constexpr int kNodeImageMailFolders = 17;
constexpr int kNodeImageDbx = 18;

// The sub-directories of `folder`, sorted by name.
std::vector<std::string> SubFolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsLeftOut(const std::string& name) {
    return std::any_of(kLeftOut.begin(), kLeftOut.end(),
                       [&](std::string_view leftOut) { return common::EqualsNoCase(name, leftOut); });
}

class OtherTreeBuilder {
public:
    OtherTreeBuilder(store::TreeItemStore& tree, const OtherProgramStore& store, bool changed)
        : m_tree(tree), m_store(store), m_storeChanged(NewestFolderChange(store.folder)) {
        std::error_code error;
        m_changed = changed || fs::exists(m_store.mirrorRoot / kOtherMirrorMarkerName, error);
    }

    void AddMailFolders(const std::string& nodeName) {
        Add(nodeName, kNodeImageMailFolders, 1, true, store::kTreeKindOtherNode, -1,
            store::kTreeOtherProgramsId, m_store.folder.string());
        for (const StandardFolder& folder : kStandardFolders)
            AddTopFolder(folder.storeName, folder.shownName, folder.image);
        for (const std::string& name : SubFolders(m_store.folder))
            if (!IsLeftOut(name))
                AddTopFolder(name, name, store::kTreeImageFolder);
    }

    // The folders of a ".dbx" store come from its folder list, in the order the list gives; a
    // list that cannot be read leaves the node alone. A folder's row stands for it by a path of
    // safe names below the store, which its mirror follows.
    void AddDbxFolders() {
        std::vector<OutlookExpressFolder> folders;
        try {
            folders = ReadOutlookExpressFolders(m_store.folder);
        } catch (const DbxException&) {
        }
        Add("Outlook Express", kNodeImageDbx, 1, !folders.empty(), store::kTreeKindOtherNode, -1,
            store::kTreeOtherProgramsId, m_store.folder.string());
        struct Row {
            const OutlookExpressFolder* folder;
            std::string relative;
            int level;
        };
        std::vector<Row> listed;
        for (const OutlookExpressFolder& folder : folders) {
            std::optional<std::string> relative = DbxFolderRelativePath(folder);
            if (!relative)
                continue;
            const int level = 2 + static_cast<int>(std::count(relative->begin(), relative->end(), '/'));
            listed.push_back({&folder, std::move(*relative), level});
        }
        // Each top folder with the folders below it; the standard ones go first, in their fixed
        // order and with their own pictures, the others follow in the list's order.
        std::vector<std::vector<Row>> tops;
        for (Row& row : listed) {
            if (row.level == 2 || tops.empty())
                tops.emplace_back();
            tops.back().push_back(std::move(row));
        }
        std::vector<std::pair<const std::vector<Row>*, int>> ordered;
        std::vector<bool> placed(tops.size(), false);
        for (const StandardFolder& standard : kDbxStandardFolders) {
            for (std::size_t t = 0; t < tops.size(); ++t) {
                if (!placed[t] && common::EqualsNoCase(tops[t].front().folder->name, standard.shownName)) {
                    ordered.emplace_back(&tops[t], standard.image);
                    placed[t] = true;
                    break;
                }
            }
        }
        for (std::size_t t = 0; t < tops.size(); ++t)
            if (!placed[t])
                ordered.emplace_back(&tops[t], store::kTreeImageFolder);
        for (const auto& [top, image] : ordered) {
            const std::vector<Row>& rows = *top;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                // A row has children when the next one lies deeper.
                const bool hasChildren = k + 1 < rows.size() && rows[k + 1].level > rows[k].level;
                Add(rows[k].folder->name, k == 0 ? image : store::kTreeImageFolder, rows[k].level,
                    hasChildren, store::kTreeKindPlain, -1, store::kOtherProgramsListId,
                    (m_store.folder / rows[k].relative).string());
                CheckDbxMirror(rows[k].relative, m_store.folder / rows[k].folder->dbxFileName);
            }
        }
    }

    void Finish() {
        std::error_code error;
        if (m_changed)
            fs::remove(m_store.mirrorRoot / kOtherMirrorMarkerName, error);
    }

    OtherProgramTreeResult& result() { return m_result; }

private:
    int Add(const std::string& name, int image, int level, bool hasChildren, int kind, int count, int id,
            const std::string& extra) {
        const int item = m_tree.InsertItem(name, image, level, hasChildren);
        store::SetTreeRowData(m_tree, item, kind, count, id, extra);
        m_result.lastItem = item;
        return item;
    }

    void AddTopFolder(const std::string& storeName, const std::string& shownName, int image) {
        const fs::path folder = m_store.folder / storeName;
        std::error_code error;
        if (!fs::is_directory(folder, error))
            return;
        const std::vector<std::string> children = SubFolders(folder);
        AddFolderRow(shownName, image, 2, folder, !children.empty());
        // A top folder's list settings are the other-program list's own, kept in the mirror root.
        if (CheckMirror(fs::path(storeName)))
            Drop(m_store.mirrorRoot / store::kFolderSettingsFileName);
        AddChildren(fs::path(storeName), children, 3);
    }

    void AddChildren(const fs::path& relative, const std::vector<std::string>& names, int level) {
        for (const std::string& name : names) {
            const fs::path childRelative = relative / name;
            const fs::path folder = m_store.folder / childRelative;
            const std::vector<std::string> children = SubFolders(folder);
            CheckMirror(childRelative);
            AddFolderRow(name, store::kTreeImageFolder, level, folder, !children.empty());
            AddChildren(childRelative, children, level + 1);
        }
    }

    void AddFolderRow(const std::string& name, int image, int level, const fs::path& folder,
                      bool hasChildren) {
        Add(name, image, level, hasChildren, store::kTreeKindPlain, store::CountVisibleFiles(folder, "eml"),
            store::kOtherProgramsListId, folder.string());
    }

    // Makes the folder's mirror when it is missing, else drops its list when it no longer shows
    // the store; answers whether a list was dropped.
    bool CheckMirror(const fs::path& relative) {
        const fs::path mirror = m_store.mirrorRoot / relative;
        std::error_code error;
        if (!fs::is_directory(mirror, error)) {
            fs::create_directories(mirror, error);
            return false;
        }
        const fs::path list = mirror / store::kListFileName;
        if (!fs::exists(list, error) || (!m_changed && !IsIndexStale(list, m_storeChanged)))
            return false;
        Drop(list);
        return true;
    }

    // A ".dbx" folder's list no longer shows the store once its message file changed after it
    // was made.
    void CheckDbxMirror(const std::string& relative, const fs::path& dbxFile) {
        const fs::path mirror = m_store.mirrorRoot / relative;
        std::error_code error;
        if (!fs::is_directory(mirror, error)) {
            fs::create_directories(mirror, error);
            return;
        }
        const fs::path list = mirror / store::kListFileName;
        if (!fs::exists(list, error))
            return;
        const fs::file_time_type written = fs::last_write_time(dbxFile, error);
        if (m_changed || IsIndexStale(list, error ? std::nullopt : std::optional(written))) {
            Drop(list);
            // The list settings were made for the list that went.
            Drop(mirror / store::kFolderSettingsFileName);
        }
    }

    void Drop(const fs::path& file) {
        std::error_code error;
        if (fs::remove(file, error))
            m_result.droppedLists.push_back(file);
    }

    store::TreeItemStore& m_tree;
    const OtherProgramStore& m_store;
    const std::optional<fs::file_time_type> m_storeChanged;
    bool m_changed = false;
    OtherProgramTreeResult m_result;
};

} // namespace

OtherProgramTreeResult AddOtherProgramTree(store::TreeItemStore& tree, const OtherProgramTreeInput& input) {
    const OtherProgramStore store = LocateOtherProgramStore(input.storeFolder, input.mailRoot);
    if (store.type == OtherStoreType::kNone)
        return {};
    std::error_code error;
    fs::create_directories(store.mirrorRoot, error);
    const bool changed = input.listRebuildReason != 0 || input.savedComputer.empty() ||
                         !common::EqualsNoCase(input.savedComputer, input.currentComputer);
    OtherTreeBuilder builder(tree, store, changed);
    if (store.type == OtherStoreType::kMailFolders)
        builder.AddMailFolders(input.nodeName);
    else
        builder.AddDbxFolders();
    builder.Finish();
    return std::move(builder.result());
}

} // namespace settings
