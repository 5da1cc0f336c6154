/*
 * Turns a row's file-column text back into a full path and writes a path into that column; it also
 * reads the row's flags word. GetListRowFilePath picks a rule by the pane's list id: folder lists
 * join the pane's folder path, send-item lists join a fixed folder below the mail root, and trash
 * and junk rows may hold an outside folder's mail by its full path. Other-program rows go through
 * a plain folder, the extract callback or the mirror tree. MakeMailRowContext hands the row
 * builder the same outside-folder test that TrashRowPath uses.
 */
#include "store/RowFiles.h"

#include <cstdlib>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"

namespace store {
namespace fs = std::filesystem;

namespace {

std::string Join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

// A trash or junk row: an outside folder's mail by its full path, else a path below the list's
// store folder.
std::string TrashRowPath(const ListSet& lists, const common::AccountTable& accounts, const std::string& text,
                         const fs::path& base) {
    // A drive-letter text is a stored form that MapStoredPath maps into the data folder; any other
    // text is used as it stands.
    const std::string full =
        common::IsDriveLetterPath(text) ? common::MapStoredPath(text, lists.paths().dataFolder) : text;
    // The folder is looked up by the folder part of the full path; an outside folder's mail is
    // kept by its full path.
    const ListPane* folder = lists.folders().FindFolderByPath(common::GetFolderOfPath(full));
    if (IsExternalFolder(folder, accounts))
        return full;
    // An absolute path to an existing file is taken as it is; anything else is joined below the
    // list's base folder.
    if (!full.empty() && full.front() == '/' && common::FileExists(full))
        return full;
    return JoinStorePath(base.string(), text);
}

// A row of the other mail program's list.
std::string OtherProgramRowPath(const ListSet& lists, const ListPane& pane, const std::string& text,
                                const ExtractStoreMessageFn& extract) {
    const StorePaths& paths = lists.paths();
    // With plain folders, the text is a file name in the pane's outside folder.
    if (paths.otherStoreIsPlainFolders)
        return Join(pane.outsideFolder, text);
    // The text is never empty here, because GetListRowFilePath returns early for empty text. A
    // leading digit marks a store message number; without an extract callback there is no path.
    if (text.front() >= '0' && text.front() <= '9')
        return extract ? extract(pane.outsideFolder, text) : std::string();
    // The list files of the store's folders lie in the mirror, below the same relative path.
    std::string_view relative = pane.outsideFolder;
    // MatchPrefixNoCase gives the matched length, so only a full case-insensitive match strips the
    // prefix. Example: store folder "/s" and outside folder "/S/inbox" give "inbox", so the file
    // is mirror/inbox/text.
    if (common::MatchPrefixNoCase(relative, paths.otherStoreFolder) == paths.otherStoreFolder.size()) {
        relative.remove_prefix(paths.otherStoreFolder.size());
        if (!relative.empty() && relative.front() == '/')
            relative.remove_prefix(1);
    }
    return Join(Join(paths.otherMirrorRoot, relative), text);
}

} // namespace

bool IsExternalFolder(const ListPane* pane, const common::AccountTable& accounts) {
    if (!pane)
        return false;
    if (pane->folderKind == kFolderOutside || pane->folderKind == kFolderOutsideStartDrive)
        return true;
    // The index check comes before the table read.
    return pane->folderKind == kFolderAccountReceive && pane->accountIndex < common::kAccountCount &&
           (accounts[pane->accountIndex].options & common::kAccountExternalFolder);
}

std::string StripMailRoot(std::string_view path, const fs::path& mailRoot) {
    // The trailing slash keeps "/mail2/x" from matching the root "/mail".
    const std::string root = mailRoot.string() + "/";
    if (mailRoot.empty() || common::MatchPrefixNoCase(path, root) != root.size())
        return std::string(path);
    return std::string(path.substr(root.size()));
}

std::string JoinStorePath(std::string_view base, std::string_view text) {
    if (!text.empty() && text.front() == '/') {
        if (common::FileExists(std::string(text)))
            return std::string(text);
        // A missing file with a leading slash gets the base prepended with no extra separator.
        return std::string(base) + std::string(text);
    }
    return Join(base, text);
}

std::string GetListRowFilePath(const ListSet& lists, const common::AccountTable& accounts,
                               const ListPane& pane, int row, const ExtractStoreMessageFn& extract) {
    const std::string text(pane.rows.Cell(row, pane.columns.fileColumn));
    // Checking for empty text first lets the helpers read text.front().
    if (text.empty())
        return {};
    const fs::path& mailRoot = lists.paths().mailRoot;
    const int listId = pane.listId;
    // Folder list ids are tested before the fixed ids in the switch.
    if (IsFolderListId(listId))
        return Join(pane.folderPath, text);
    switch (listId) {
    case kTrashListId:
        return TrashRowPath(lists, accounts, text, mailRoot);
    case kJunkListId:
        return TrashRowPath(lists, accounts, text, mailRoot / common::kSpamFolder);
    case kSentListId:
        return (mailRoot / common::kSendFolder / text).string();
    case kDraftsListId:
        return (mailRoot / common::kYsndFolder / text).string();
    case kPendingListId:
        return (mailRoot / common::kResvFolder / text).string();
    case kAddressListId:
        // An address list with no folder path uses the group folder below the mail root.
        if (pane.folderPath.empty())
            return (mailRoot / common::kGroupFolder / text).string();
        return Join(pane.folderPath, text);
    case kBackupListId:
        return Join(pane.backupSubfolder, text);
    case kOtherProgramsListId:
        return OtherProgramRowPath(lists, pane, text, extract);
    default:
        // Any other list stores the full path itself.
        return text;
    }
}

std::string GetRowFilePath(const ListSet& lists, const common::AccountTable& accounts, int listId, int row,
                           const ExtractStoreMessageFn& extract) {
    const ListPane* pane = lists.FindFolderList(listId);
    return pane ? GetListRowFilePath(lists, accounts, *pane, row, extract) : std::string();
}

void SetRowFilePath(ListSet& lists, const common::AccountTable& accounts, int row, int listId,
                    const std::string& path) {
    ListPane* pane = lists.FindFolderList(listId);
    if (!pane || pane->columns.fileColumn < 0)
        return;
    std::string text = path;
    // Only item lists convert the path to their stored form; every other list stores the path as
    // given.
    if (IsItemListId(listId))
        text = MailRowFileText(listId, path, MakeMailRowContext(lists, accounts));
    pane->rows.SetCell(row, pane->columns.fileColumn, std::move(text));
}

uint32_t GetRowFlags(const ListSet& lists, int listId, int row) {
    const ListPane* pane = lists.FindFolderList(listId);
    return pane ? GetPaneRowFlags(*pane, row) : 0;
}

uint32_t GetPaneRowFlags(const ListPane& pane, int row) {
    const std::string text(pane.rows.Cell(row, pane.columns.flagColumn));
    // strtoll gives 0 for empty or non-numeric text, and the cast keeps the low 32 bits.
    return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

MailRowContext MakeMailRowContext(const ListSet& lists, const common::AccountTable& accounts) {
    MailRowContext context;
    context.mailRoot = lists.paths().mailRoot;
    context.otherStoreMirror = lists.paths().otherMirrorRoot;
    // The lambda captures by reference, so the context must not outlive lists or accounts.
    context.isExternalFolder = [&lists, &accounts](const fs::path& folder) {
        return IsExternalFolder(lists.folders().FindFolderByPath(folder.string()), accounts);
    };
    return context;
}

} // namespace store
