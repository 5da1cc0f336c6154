// The rebuild of the folder table: accounts' receive folders, user folders below "Recv", then
// the folders registered in "Folder.txt", each followed depth first by its sub-folders.

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/FolderLinks.h"
#include "store/FolderTable.h"

namespace store {
namespace fs = std::filesystem;

namespace {

inline constexpr const char* kOutsideFolderMissingMessage =
    "外部メールフォルダが無効になっています、標準フォルダを使用します。\nサーバー：";
inline constexpr const char* kFoldersLeftOutMessage =
    "フォルダ数の上限(最大%d個)を超えているため、%d 個のフォルダを表示していません。";

// Ascending, A-Z compared as a-z; names equal that way keep a fixed order by their bytes.
bool NameLessNoCase(const std::string& a, const std::string& b) {
    const std::string lowerA = common::LowerCaseDbcs(a);
    const std::string lowerB = common::LowerCaseDbcs(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

// The names of the directories in `dir`, in folder order.
// The sub-folders of a folder, sorted. A mail folder holds thousands of mail files: the entries
// are read with their types from the directory itself, so a file costs no path and no stat.
std::vector<std::string> SortedSubDirectories(const fs::path& dir) {
    std::vector<std::string> names;
    DIR* stream = ::opendir(dir.c_str());
    if (!stream)
        return names;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool directory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            std::error_code typeError;
            directory = fs::is_directory(dir / name, typeError);
        }
        if (directory)
            names.emplace_back(name);
    }
    ::closedir(stream);
    std::sort(names.begin(), names.end(), NameLessNoCase);
    return names;
}

const common::DisplayItemCatalogue& DefaultCatalogue() {
    static const common::DisplayItemCatalogue catalogue;
    return catalogue;
}

class Rebuild {
public:
    Rebuild(FolderTable& table, common::AccountTable& accounts, const FolderRebuildInput& input)
        : m_table(table), m_accounts(accounts), m_input(input), m_bounds(input.dataFolder) {}

    void Run(OutsideFolderSlots& registered) {
        for (int i = 0; i < kFolderCount; ++i) {
            ListPane& entry = m_table.Entry(i);
            entry.rebuildState = kRebuildUnchanged;
            entry.staleMark = entry.inUse;
        }
        AddReceiveFolders();
        AddUserFolders();
        AddOutsideFolders(registered);
        CloseOrdinalGaps();
        ResetStaleEntries();
        // Folders past the table's end hold mail the user cannot reach here: say how many.
        if (m_leftOut > 0 && m_input.showMessage) {
            char text[256];
            std::snprintf(text, sizeof text, kFoldersLeftOutMessage, kFolderCount, m_leftOut);
            m_input.showMessage(text);
        }
    }

private:
    bool Full() const { return m_counter >= kFolderCount; }

    // A folder the full table leaves out, with the sub-folders it would have brought along.
    void LeaveOut(const fs::path& dir, const fs::path& registeredRoot) {
        ++m_leftOut;
        for (const std::string& name : SortedSubDirectories(dir)) {
            if (m_bounds.Reaches(dir / name, registeredRoot))
                LeaveOut(dir / name, registeredRoot);
        }
    }

    // Placed by this rebuild (a stale entry still counts as in use until the end).
    static bool IsPlaced(const ListPane& entry) { return entry.inUse && !entry.staleMark; }

    void AddReceiveFolders() {
        for (int j = 0; j < common::kAccountCount; ++j) {
            if (!m_accounts[static_cast<size_t>(j)].IsInUse())
                continue;
            const std::string path = ResolveReceiveFolder(m_accounts, j, m_input);
            // The account's outside folder is registered; its folder below "Recv" must stay inside.
            const bool outside = m_accounts[static_cast<size_t>(j)].options & common::kAccountExternalFolder;
            if (!outside && !m_bounds.Reaches(path))
                continue;
            if (Full()) {
                if (common::DirectoryExists(path))
                    LeaveOut(path, outside ? ResolveFolderLinks(path) : fs::path());
                continue;
            }
            ListPane* entry = m_table.FindFolderByPath(path);
            int state = kRebuildUnchanged;
            if (entry) {
                if (entry->folderKind != kFolderAccountReceive)
                    state = kRebuildBecameReceiveFolder;
            } else {
                entry = m_table.FindFreeFolderSlot();
                state = kRebuildAddedReceiveFolder;
            }
            if (!entry)
                continue;
            entry->rebuildState = state;
            Place(*entry, path, m_accounts[static_cast<size_t>(j)].identName, kFolderAccountReceive,
                  static_cast<uint8_t>(j), outside ? ResolveFolderLinks(path) : fs::path());
        }
    }

    // The directories below "Recv" that belong to no account.
    void AddUserFolders() {
        const fs::path recv = m_input.mailRoot / common::kRecvFolder;
        for (const std::string& name : SortedSubDirectories(recv)) {
            const std::string path = (recv / name).string();
            if (BelongsToAccount(name, path) || !m_bounds.Reaches(path))
                continue;
            if (Full()) {
                LeaveOut(path, {});
                continue;
            }
            ListPane* entry = m_table.FindFolderByPath(path);
            if (entry && entry->folderKind == kFolderAccountReceive)
                entry->rebuildState = kRebuildBecameUserFolder; // its account is gone
            if (!entry)
                entry = m_table.FindFreeFolderSlot();
            if (!entry)
                return;
            Place(*entry, path, name, kFolderUser, kNoAccount, {});
        }
    }

    bool BelongsToAccount(const std::string& name, const std::string& path) const {
        for (const common::CMailAccount& account : m_accounts) {
            if (!account.IsInUse())
                continue;
            if ((account.options & common::kAccountExternalFolder) &&
                common::EqualsNoCase(ResolveStoredFolderPath(account.receiveFolder, m_input.dataFolder),
                                     path))
                return true;
            if (common::EqualsNoCase(common::AccountFolderName(account.identName), name))
                return true;
        }
        return false;
    }

    // Pass 1 places the lines with number 0 as kind 2, pass 2 the others as kind 3; each pass
    // in order of the folders' names.
    void AddOutsideFolders(OutsideFolderSlots& registered) {
        std::optional<std::vector<OutsideFolderLine>> lines = ReadOutsideFolderFile(m_input.dataFolder);
        if (!lines)
            return;
        size_t slot = 0;
        for (int kind : {kFolderOutside, kFolderOutsideStartDrive}) {
            struct Found {
                std::string name;
                std::string path;
            };
            std::vector<Found> found;
            for (const OutsideFolderLine& line : *lines) {
                if ((line.driveNumber == 0) != (kind == kFolderOutside) || IsUserFolderPath(line.path))
                    continue;
                if (slot < registered.size())
                    registered[slot++] = OutsideFolderSlot{line.driveNumber, line.path};
                found.push_back({common::GetFileNameOfPath(line.path), line.path});
            }
            std::stable_sort(found.begin(), found.end(),
                             [](const Found& a, const Found& b) { return NameLessNoCase(a.name, b.name); });
            for (const Found& folder : found) {
                if (Full()) {
                    if (common::DirectoryExists(folder.path))
                        LeaveOut(folder.path, ResolveFolderLinks(folder.path));
                    continue;
                }
                ListPane* entry = m_table.FindFolderByPath(folder.path);
                // A fixed-drive line never takes an account's receive folder; a start-drive line does.
                if (entry && kind == kFolderOutside && entry->folderKind == kFolderAccountReceive)
                    continue;
                if (!entry)
                    entry = m_table.FindFreeFolderSlot();
                if (!entry)
                    break;
                Place(*entry, folder.path, folder.name, kind, kNoAccount, ResolveFolderLinks(folder.path));
            }
        }
    }

    bool IsUserFolderPath(const std::string& path) const {
        for (int i = 0; i < kFolderCount; ++i) {
            const ListPane& entry = m_table.Entry(i);
            if (IsPlaced(entry) && entry.folderKind == kFolderUser &&
                common::EqualsNoCase(entry.folderPath, path))
                return true;
        }
        return false;
    }

    // `registeredRoot`: the resolved registered outside folder that `path` is, or empty.
    void Place(ListPane& entry, const std::string& path, const std::string& name, int kind, uint8_t account,
               const fs::path& registeredRoot) {
        entry.displayName = name;
        entry.folderPath = path;
        entry.inUse = true;
        entry.folderKind = kind;
        entry.staleMark = false;
        entry.ordinal = m_counter++;
        entry.accountIndex = account;
        entry.nestingLevel = 0;
        entry.hasSubFolders = AddSubFolders(path, {}, kind, account, 1, registeredRoot);
    }

    // Places the sub-folders of root/relative, and theirs, depth first. True when the directory
    // has a sub-directory (also when the table filled up on the way). A directory link that
    // leaves both the data folder and `registeredRoot` is no sub-folder.
    bool AddSubFolders(const std::string& root, const std::string& relative, int kind, uint8_t account,
                       int level, const fs::path& registeredRoot) {
        const fs::path dir = relative.empty() ? fs::path(root) : fs::path(root) / relative;
        std::vector<std::string> names = SortedSubDirectories(dir);
        std::erase_if(names,
                      [&](const std::string& name) { return !m_bounds.Reaches(dir / name, registeredRoot); });
        if (names.empty())
            return false;
        // Folders below "Recv" keep a twin below "Dust" for their deleted mails.
        std::optional<std::string> mirrorBase;
        if (kind == kFolderAccountReceive || kind == kFolderUser)
            mirrorBase = PathBelowRecv(m_input.mailRoot, root);
        for (const std::string& name : names) {
            if (Full()) {
                LeaveOut(dir / name, registeredRoot);
                continue;
            }
            const std::string sub = relative.empty() ? name : relative + "/" + name;
            const std::string path = (dir / name).string();
            ListPane* entry = m_table.FindFolderByPath(path);
            if (!entry)
                entry = m_table.FindFreeFolderSlot();
            if (!entry)
                return true;
            entry->displayName = name;
            entry->folderPath = path;
            entry->inUse = true;
            entry->ordinal = m_counter++;
            entry->staleMark = false;
            entry->accountIndex = account;
            entry->folderKind = kind;
            entry->nestingLevel = level;
            if (mirrorBase) {
                const fs::path mirror = m_input.mailRoot / common::kDustFolder / *mirrorBase / sub;
                std::error_code ec;
                if (m_bounds.Reaches(mirror))
                    fs::create_directories(mirror, ec);
            }
            entry->hasSubFolders = AddSubFolders(root, sub, kind, account, level + 1, registeredRoot);
        }
        return true;
    }

    // A folder placed twice (a start-drive line that takes over a receive folder, a line
    // repeated in "Folder.txt") leaves its first ordinal empty; the folders close up in order.
    void CloseOrdinalGaps() {
        std::vector<ListPane*> placed;
        for (int i = 0; i < kFolderCount; ++i)
            if (IsPlaced(m_table.Entry(i)))
                placed.push_back(&m_table.Entry(i));
        std::sort(placed.begin(), placed.end(),
                  [](const ListPane* a, const ListPane* b) { return a->ordinal < b->ordinal; });
        for (size_t n = 0; n < placed.size(); ++n)
            placed[n]->ordinal = static_cast<int>(n);
    }

    void ResetStaleEntries() {
        const common::DisplayItemCatalogue& catalogue =
            m_input.catalogue ? *m_input.catalogue : DefaultCatalogue();
        for (int i = 0; i < kFolderCount; ++i) {
            ListPane& entry = m_table.Entry(i);
            if (!entry.inUse || !entry.staleMark)
                continue;
            entry.InitForList(entry.listId, catalogue);
            entry.staleMark = false;
        }
    }

    FolderTable& m_table;
    common::AccountTable& m_accounts;
    const FolderRebuildInput& m_input;
    const FolderBounds m_bounds;
    int m_counter = 0;
    int m_leftOut = 0;
};

} // namespace

std::string ResolveReceiveFolder(common::AccountTable& accounts, int slot, const FolderRebuildInput& input) {
    common::CMailAccount& account = accounts.at(static_cast<size_t>(slot));
    const std::string standard =
        common::AccountFolderPath(input.mailRoot, common::kRecvFolder, account.identName).string();
    if (!(account.options & common::kAccountExternalFolder))
        return standard;
    const std::string outside = ResolveStoredFolderPath(account.receiveFolder, input.dataFolder);
    if (common::DirectoryExists(outside))
        return outside;
    // Not retried later: the account receives into its standard folder from now on.
    account.options &= ~static_cast<uint32_t>(common::kAccountExternalFolder);
    if (input.showMessage)
        input.showMessage(kOutsideFolderMissingMessage + account.identName + "\nフォルダ：" + outside);
    return standard;
}

void RebuildFolderTable(FolderTable& table, common::AccountTable& accounts, const FolderRebuildInput& input,
                        OutsideFolderSlots& registered) {
    Rebuild(table, accounts, input).Run(registered);
}

} // namespace store
