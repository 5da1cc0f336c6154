#pragma once
// The 50 mail folders of the main window: entry i is always list id 21000 + i; an entry in use
// is a folder (an account's receive folder, a user folder below "Recv", a registered outside
// folder, or a sub-folder of one of them). The ordinal, not the entry's place, gives the
// folder's place in the folder order: receive folders in account order, each followed by its
// sub-folders depth first, then user folders, then outside folders.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/OutsideFolders.h"

namespace store {

// Shows a message to the user (an information box in the window).
using ShowMessageFn = std::function<void(const std::string& message)>;

class FolderTable {
public:
    // Every entry free, entry i with list id 21000 + i.
    FolderTable();

    // Entry i (0-49); std::out_of_range outside.
    ListPane& Entry(int i) { return m_entries.at(static_cast<size_t>(i)); }
    const ListPane& Entry(int i) const { return m_entries.at(static_cast<size_t>(i)); }

    // The number of entries in use.
    int CountFolders() const;
    // The number of entries in use of kind 0; ordinals 0 to this - 1 are theirs.
    int CountServerFolders() const;
    // The lookups scan the entries in table order and take the first match; null when none.
    ListPane* FindFreeFolderSlot();
    ListPane* FindFolderByOrdinal(int ordinal);
    const ListPane* FindFolderByOrdinal(int ordinal) const;
    // Folder path compared without regard to case.
    ListPane* FindFolderByPath(std::string_view path);
    const ListPane* FindFolderByPath(std::string_view path) const;
    // The account's top-level receive folder (kind 0, nesting level 0).
    ListPane* FindReceiveFolderByAccount(int accountIndex);
    // A kind-0 folder at any level whose display name equals `name` without regard to case.
    ListPane* FindServerFolderByName(std::string_view name);
    // The in-use entry whose list id is `listId`.
    ListPane* FindInUseByListId(int listId);
    const ListPane* FindInUseByListId(int listId) const;

private:
    std::array<ListPane, kFolderCount> m_entries;
};

// What a rebuild of the table needs besides the table.
struct FolderRebuildInput {
    std::filesystem::path dataFolder;
    std::filesystem::path mailRoot;
    // Builds the columns of entries that are reset; the default catalogue when null.
    const common::DisplayItemCatalogue* catalogue = nullptr;
    ShowMessageFn showMessage; // may be empty
};

// Rebuilds the table from the accounts, the directories below "<mail root>/Recv" and
// "Folder.txt". An entry whose folder is found again keeps its list id and rows; an entry left
// over is reset. An account whose outside receive folder is missing loses its flag 0x400 (with
// a message). `registered` gets the accepted "Folder.txt" lines, its other slots stay as they
// were. Creates the trash mirrors of the sub-folders below "Recv" under "Dust". A directory that,
// its links resolved, lies outside the data folder is no folder, except a registered outside
// folder (a "Folder.txt" line, an account's outside receive folder) and what lies inside it.
void RebuildFolderTable(FolderTable& table, common::AccountTable& accounts, const FolderRebuildInput& input,
                        OutsideFolderSlots& registered);

// The part of `path` below "<mail root>/Recv/" (compared without case); nothing when the path
// does not lie there.
std::optional<std::string> PathBelowRecv(const std::filesystem::path& mailRoot, std::string_view path);

// Resolves the receive folder of the account in `slot`: "<mail root>/Recv/<name>", or the
// account's outside folder while it has flag 0x400 and the folder exists. A missing outside
// folder clears the flag and shows why.
std::string ResolveReceiveFolder(common::AccountTable& accounts, int slot, const FolderRebuildInput& input);

// Gives a folder directory its new name, and its mirrors below "Dust" and "Spam" too
// (MoveFolderMirrors; a failure there is ignored). Never replaces an existing directory. False when the names
// are the same, or the directory could not be renamed (`error` then gets the system's reason).
bool RenameFolderDirectory(const std::filesystem::path& mailRoot, const std::string& oldPath,
                           const std::string& newPath, std::string* error = nullptr);

// Directions of MoveFolder.
enum MoveDirection { kMoveToTop = 0, kMoveToBottom = 1, kMoveDown = 2, kMoveUp = 3 };

// Moves the account record `accountIndex` in the account table, which moves its receive folder
// in the folder order; the caller rebuilds the table afterwards. True when a record moved.
bool MoveFolder(common::AccountTable& accounts, int accountIndex, int direction);

// The first step of creating a folder: false, with the limit message, when 50 folders exist.
bool CanCreateMailFolder(const FolderTable& table, const ShowMessageFn& showMessage);

// Creates the directory of a new folder (not when it exists) and, for its path below "Recv",
// its mirrors below "Dust" and "Spam" (MakeFolderMirrors). False, with a message naming the path, when the
// directory could not be made. The caller rebuilds the table afterwards.
bool CreateMailFolderDirectory(const std::filesystem::path& mailRoot, const std::string& newPath,
                               const ShowMessageFn& showMessage);

} // namespace store
