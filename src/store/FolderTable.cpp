/*
 * Holds the fixed array of folder entries with its lookups, and the disk and account steps around
 * folders: renaming and creating directories, the folder limit check and reordering account
 * records. Each lookup scans entries in array order and returns the first in-use match. The
 * non-const overloads call the const ones through std::as_const and cast the result back. The
 * directory and account helpers leave the table as it is, and the caller rebuilds it afterwards.
 * PathBelowRecv links the two sides: rename and create pass the part below Recv to the mirror
 * helpers, and a path outside Recv gets no mirrors.
 */
#include "store/FolderTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "platform/FileMove.h"
#include "store/FolderMirrors.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// A printf format whose one %d is filled with kFolderCount.
inline constexpr const char* kFolderLimitMessage =
    "フォルダ数の上限(最大%d個)に達しています、これ以上メールフォルダを作成することはできません。";
// A prefix; the failed path is appended after it.
inline constexpr const char* kCreateFailedMessage =
    "フォルダの作成に失敗しました\nフォルダ名を確認してください \n\n\t\t\t作成しようとしたフォルダ名\n";

} // namespace

std::optional<std::string> PathBelowRecv(const fs::path& mailRoot, std::string_view path) {
    const std::string prefix = (mailRoot / common::kRecvFolder).string() + "/";
    // The path must be longer than the prefix, so the Recv directory itself gives nothing. With
    // mail root "/m", "/m/recv/A/B" gives "A/B" because the comparison ignores case.
    if (path.size() <= prefix.size() || !common::EqualsNoCase(path.substr(0, prefix.size()), prefix))
        return std::nullopt;
    return std::string(path.substr(prefix.size()));
}

FolderTable::FolderTable() {
    for (int i = 0; i < kFolderCount; ++i)
        m_entries[static_cast<size_t>(i)].listId = kFirstFolderListId + i;
}

int FolderTable::CountFolders() const {
    int count = 0;
    for (const ListPane& entry : m_entries)
        count += entry.inUse ? 1 : 0;
    return count;
}

int FolderTable::CountServerFolders() const {
    int count = 0;
    for (const ListPane& entry : m_entries)
        count += entry.inUse && entry.folderKind == kFolderAccountReceive ? 1 : 0;
    return count;
}

// Null once every entry is in use, which CanCreateMailFolder checks first.
ListPane* FolderTable::FindFreeFolderSlot() {
    for (ListPane& entry : m_entries)
        if (!entry.inUse)
            return &entry;
    return nullptr;
}

const ListPane* FolderTable::FindFolderByOrdinal(int ordinal) const {
    for (const ListPane& entry : m_entries)
        if (entry.inUse && entry.ordinal == ordinal)
            return &entry;
    return nullptr;
}

ListPane* FolderTable::FindFolderByOrdinal(int ordinal) {
    return const_cast<ListPane*>(std::as_const(*this).FindFolderByOrdinal(ordinal));
}

const ListPane* FolderTable::FindFolderByPath(std::string_view path) const {
    for (const ListPane& entry : m_entries)
        if (entry.inUse && common::EqualsNoCase(entry.folderPath, path))
            return &entry;
    return nullptr;
}

ListPane* FolderTable::FindFolderByPath(std::string_view path) {
    return const_cast<ListPane*>(std::as_const(*this).FindFolderByPath(path));
}

ListPane* FolderTable::FindReceiveFolderByAccount(int accountIndex) {
    for (ListPane& entry : m_entries)
        if (entry.inUse && entry.folderKind == kFolderAccountReceive && entry.nestingLevel == 0 &&
            entry.accountIndex == accountIndex)
            return &entry;
    return nullptr;
}

ListPane* FolderTable::FindServerFolderByName(std::string_view name) {
    for (ListPane& entry : m_entries)
        if (entry.inUse && entry.folderKind == kFolderAccountReceive &&
            common::EqualsNoCase(entry.displayName, name))
            return &entry;
    return nullptr;
}

const ListPane* FolderTable::FindInUseByListId(int listId) const {
    for (const ListPane& entry : m_entries)
        if (entry.inUse && entry.listId == listId)
            return &entry;
    return nullptr;
}

ListPane* FolderTable::FindInUseByListId(int listId) {
    return const_cast<ListPane*>(std::as_const(*this).FindInUseByListId(listId));
}

bool RenameFolderDirectory(const fs::path& mailRoot, const std::string& oldPath, const std::string& newPath,
                           std::string* error) {
    // Equal names return false only while the directory exists; otherwise the move is still tried.
    if (oldPath == newPath && common::DirectoryExists(oldPath))
        return false;
    const platform::MoveResult moved = platform::MoveNoReplace(oldPath, newPath);
    if (moved != platform::MoveResult::kMoved) {
        if (error)
            *error =
                moved == platform::MoveResult::kTaken ? std::strerror(EEXIST) : common::GetLastErrorText();
        return false;
    }
    // A move reported done but with no directory at the new path returns false, and no mirrors
    // move.
    if (!common::DirectoryExists(newPath))
        return false;
    std::optional<std::string> oldBelow = PathBelowRecv(mailRoot, oldPath);
    std::optional<std::string> newBelow = PathBelowRecv(mailRoot, newPath);
    // The junk mirror moves too: the junk rows are re-pointed to it like the trash rows. A mail
    // whose name the new mirror holds already stays for the re-pointing of its row.
    if (oldBelow && newBelow)
        MoveFolderMirrors(mailRoot, *oldBelow, *newBelow, false);
    return true;
}

bool MoveFolder(common::AccountTable& accounts, int a, int direction) {
    constexpr int last = common::kAccountCount - 1;
    if (a < 0 || a > last)
        return false;
    // Swaps move whole records, so slots change contents, not identity.
    auto slot = [&](int i) -> common::CMailAccount& { return accounts[static_cast<size_t>(i)]; };
    switch (direction) {
    case kMoveToTop:
        if (a == 0)
            return false;
        // For a = 3: swaps 3↔2, 2↔1, 1↔0. The record ends in slot 0, and the old slots 0-2 shift
        // to 1-3.
        for (int i = a; i > 0; --i)
            std::swap(slot(i), slot(i - 1));
        return true;
    case kMoveToBottom: {
        // The records after it move up until the first free slot; it takes the last one filled.
        int k = a + 1;
        // For a = 1 with slots 2 and 3 in use and slot 4 free: swaps 1↔2, then 2↔3, stops at k = 4
        // and returns true. A free slot right after `a` leaves k - 1 == a, so it returns false.
        for (; k <= last && slot(k).IsInUse(); ++k)
            std::swap(slot(k - 1), slot(k));
        return k - 1 != a;
    }
    case kMoveDown:
        if (a == last)
            return false;
        // Swaps with the neighbour even when that slot is free.
        std::swap(slot(a), slot(a + 1));
        return true;
    case kMoveUp:
        if (a == 0)
            return false;
        std::swap(slot(a), slot(a - 1));
        return true;
    default:
        return false;
    }
}

bool CanCreateMailFolder(const FolderTable& table, const ShowMessageFn& showMessage) {
    if (table.CountFolders() < kFolderCount)
        return true;
    if (showMessage) {
        char text[512];
        // snprintf cuts the text to the buffer's 512 bytes.
        std::snprintf(text, sizeof text, kFolderLimitMessage, kFolderCount);
        showMessage(text);
    }
    return false;
}

bool CreateMailFolderDirectory(const fs::path& mailRoot, const std::string& newPath,
                               const ShowMessageFn& showMessage) {
    std::error_code ec;
    // An existing directory counts as a failure: the new folder must be new.
    if (newPath.empty() || !fs::create_directory(newPath, ec)) {
        if (showMessage)
            showMessage(kCreateFailedMessage + newPath);
        return false;
    }
    // The mirrors repeat the whole path below "Recv": a sub-folder's lie below its parent's.
    if (const std::optional<std::string> below = PathBelowRecv(mailRoot, newPath))
        MakeFolderMirrors(mailRoot, *below);
    return true;
}

} // namespace store
