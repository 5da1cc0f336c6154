/*
 * Gives a receive run its view of the program's lists: which accounts it visits, the stored mail
 * rows an account's search for earlier mails looks at, reading a stored mail, and adding and
 * renaming the rows of received mails. A row's account comes from its place. A folder pane tells
 * it by its account index. A trash or junk row tells it by the account folder name under the
 * mirror root, or else by the folder its file stays in. Rows whose account is unknown are kept for
 * every account, so the search still sees them.
 */
#include "transport/ReceiveLists.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "parser/MailHeaderRead.h"
#include "store/FolderListing.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/RowFiles.h"
#include "transport/ReceivedMailStore.h"

namespace transport {

namespace fs = std::filesystem;

namespace {

// Only the top level counts, so an account's subfolders (nesting level above 0) never stand for
// the account here or as the snapshot's receive list.
bool IsTopLevelReceiveFolder(const store::ListPane& pane) {
    return pane.inUse && pane.folderKind == store::kFolderAccountReceive && pane.nestingLevel == 0;
}

// The flag cell is parsed as decimal text; strtoll answers 0 for empty or non-numeric text, so
// such a row has no flags, and the value is cut to 32 bits.
uint32_t RowFlags(const store::ListPane& pane, int row) {
    return static_cast<uint32_t>(
        std::strtoll(std::string(pane.rows.Cell(row, pane.columns.flagColumn)).c_str(), nullptr, 10));
}

// The account whose mails a folder holds: an account's receive folder and its subfolders.
int AccountOfFolder(const store::ListPane* pane) {
    // Nesting level is not checked, so a subfolder of an account receive folder answers that
    // account too; any other kind of folder, a missing pane or an index outside the account table
    // gives kUnknownMailAccount.
    if (!pane || pane->folderKind != store::kFolderAccountReceive ||
        pane->accountIndex == store::kNoAccount || pane->accountIndex >= common::kAccountCount)
        return kUnknownMailAccount;
    return pane->accountIndex;
}

// The account folder names of the slots in use ("" for a free slot).
using AccountFolderNames = std::array<std::string, common::kAccountCount>;

// The account of a mail in the trash or the junk list. Deleting or junking a received mail moves it
// into the account's mirror "<mirrorRoot>/<account folder name>/..."; a mail of an account that
// keeps its mail in an outside folder stays in that folder.
int AccountOfMirroredMail(const store::ListSet& lists, const AccountFolderNames& names,
                          const std::string& mirrorRoot, const std::string& path) {
    // The path must start with the mirror root followed by '/' and at least one more character.
    // For example, with root "/m/dust" and path "/m/dust/acct/1.eml", below is "acct/1.eml" and
    // the folder name is "acct". Any other path is judged by the folder it stays in.
    if (path.size() <= mirrorRoot.size() + 1 || path.compare(0, mirrorRoot.size(), mirrorRoot) != 0 ||
        path[mirrorRoot.size()] != '/')
        return AccountOfFolder(lists.folders().FindFolderByPath(common::GetFolderOfPath(path)));
    const std::string_view below = std::string_view(path).substr(mirrorRoot.size() + 1);
    const std::size_t slash = below.find('/');
    // A file lying directly in the mirror root, or a name with an empty first part, tells no
    // account.
    if (slash == std::string_view::npos || slash == 0)
        return kUnknownMailAccount;
    const std::string_view folderName = below.substr(0, slash);
    int owner = kUnknownMailAccount;
    // Since slash is at least 1, the folder name is never empty, so the "" of a free slot never
    // matches.
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        if (names[static_cast<std::size_t>(slot)] != folderName)
            continue;
        if (owner != kUnknownMailAccount)
            return kUnknownMailAccount; // two accounts share the folder: it tells neither
        owner = slot;
    }
    return owner;
}

// Adds the rows of `pane` that name received mails of `account` or of an unknown account;
// `ownerOf` tells a row's account from its file's path.
void AddPaneRows(const store::ListSet& lists, const common::AccountTable& accounts,
                 const store::ListPane& pane, int account,
                 const std::function<int(const std::string&)>& ownerOf, const SentDateReader& readSentDate,
                 std::vector<StoredMailRow>& out) {
    // Trash and junk rows are dated by their deleted date and every other list by its sent date.
    const bool trashTable = pane.listId == store::kTrashListId || pane.listId == store::kJunkListId;
    const int dateColumn = store::MailColumnOf(pane.columns, trashTable ? store::MailDatum::kDeletedDate
                                                                        : store::MailDatum::kSentDate);
    // The reserve covers every row, including the rows skipped below.
    out.reserve(out.size() + static_cast<std::size_t>(pane.rows.Count()));
    for (int row = 0; row < pane.rows.Count(); ++row) {
        StoredMailRow stored;
        stored.filePath = store::GetListRowFilePath(lists, accounts, pane, row);
        if (stored.filePath.empty())
            continue;
        std::optional<std::string> id = StoredIdOfFileName(stored.filePath);
        if (!id)
            continue;
        stored.account = ownerOf(stored.filePath);
        // Rows of kUnknownMailAccount are kept, so the same row can be in the snapshot of every
        // account.
        if (stored.account != kUnknownMailAccount && stored.account != account)
            continue;
        stored.listId = pane.listId;
        stored.storedId = std::move(*id);
        stored.flags = RowFlags(pane, row);
        // A row deleted on the server is never searched; its date is not needed.
        if (!(stored.flags & common::kMailFlagDeletedOnServer)) {
            // The date comes from the list's column when it has one, else from the reader, else
            // from the file's time; a row deleted on the server keeps an empty date.
            if (dateColumn >= 0)
                stored.date = pane.rows.Cell(row, dateColumn);
            else if (readSentDate)
                stored.date = readSentDate(stored.filePath);
            else
                stored.date = store::FormatFileTime(stored.filePath);
        }
        out.push_back(std::move(stored));
    }
}

// The row of `pane` whose file is `path`, `hint` tried first; -1 when none.
int FindRowOfFile(const store::ListSet& lists, const common::AccountTable& accounts,
                  const store::ListPane& pane, const std::string& path, int hint) {
    // When the hint misses, the scan runs from the last row down, so of two rows naming the same
    // file the later one is found.
    if (hint >= 0 && hint < pane.rows.Count() &&
        store::GetListRowFilePath(lists, accounts, pane, hint) == path)
        return hint;
    for (int row = pane.rows.Count() - 1; row >= 0; --row) {
        if (store::GetListRowFilePath(lists, accounts, pane, row) == path)
            return row;
    }
    return -1;
}

} // namespace

std::vector<int> ListReceiveAccounts(const store::FolderTable& folders,
                                     const common::AccountTable& accounts) {
    // An account receives only when it is in use, has a non-empty POP server and has the
    // kAccountReceives option bit set.
    auto receives = [&accounts](int slot) {
        const common::CMailAccount& account = accounts[static_cast<std::size_t>(slot)];
        return account.IsInUse() && !account.popServer.empty() &&
               (account.options & common::kAccountReceives);
    };
    std::vector<int> order;
    // Accounts are collected by folder ordinal, so the run follows the folder tree's order and not
    // the account slot order.
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane || !IsTopLevelReceiveFolder(*pane) || pane->accountIndex == store::kNoAccount ||
            pane->accountIndex >= common::kAccountCount)
            continue;
        if (receives(pane->accountIndex))
            order.push_back(pane->accountIndex);
    }
    // An account whose folder name another account took has no folder of its own: it is visited
    // next to that account, so that the run reports the clash instead of passing over it.
    std::vector<int> withClashes;
    // Each clashing account is added once, right after the first owner whose name clashes with it.
    // For example, order [2, 0] with account 5 clashing with 2 gives [2, 5, 0]. A receiving
    // account that has no folder and clashes with no owner is never visited.
    for (const int owner : order) {
        withClashes.push_back(owner);
        for (int other = 0; other < common::kAccountCount; ++other) {
            if (receives(other) && std::find(order.begin(), order.end(), other) == order.end() &&
                std::find(withClashes.begin(), withClashes.end(), other) == withClashes.end() &&
                common::AccountFoldersClash(accounts[owner].identName, accounts[other].identName))
                withClashes.push_back(other);
        }
    }
    return withClashes;
}

ReceivedMailSnapshot BuildReceivedMailSnapshot(const store::ListSet& lists,
                                               const common::AccountTable& accounts, int account,
                                               bool junkListShown, const SentDateReader& readSentDate) {
    ReceivedMailSnapshot snapshot;
    const store::FolderTable& folders = lists.folders();
    // The first matching entry by table index wins; with no such folder the receive list id and
    // folder keep the snapshot's defaults.
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = folders.Entry(i);
        if (IsTopLevelReceiveFolder(entry) && entry.accountIndex == account) {
            snapshot.receiveListId = entry.listId;
            snapshot.receiveFolder = entry.folderPath;
            break;
        }
    }
    // Folders whose owner is unknown (not account receive folders) are searched for every account.
    // The lambda hands each row its folder's owner whatever its path.
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane)
            continue;
        const int owner = AccountOfFolder(pane);
        if (owner != kUnknownMailAccount && owner != account)
            continue;
        AddPaneRows(
            lists, accounts, *pane, account, [owner](const std::string&) { return owner; }, readSentDate,
            snapshot.rows);
    }
    // Only slots in use get a folder name; a free slot keeps "" and so never matches a mirror
    // folder.
    AccountFolderNames names;
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        if (accounts[slot].IsInUse())
            names[slot] = common::AccountFolderName(accounts[slot].identName);
    }
    const fs::path& mailRoot = lists.paths().mailRoot;
    // The inner lambda holds lists and names by reference; it is used only inside the AddPaneRows
    // calls below, while both are still alive.
    auto mirrorOwner = [&](const char* mirror) {
        return [&lists, &names, root = (mailRoot / mirror).string()](const std::string& path) {
            return AccountOfMirroredMail(lists, names, root, path);
        };
    };
    // The trash is always added and the junk list only when it is shown; this order, after the
    // folders, is the search order of the snapshot.
    if (const store::ListPane* trash = lists.FindList(store::kTrashListId))
        AddPaneRows(lists, accounts, *trash, account, mirrorOwner(common::kDustFolder), readSentDate,
                    snapshot.rows);
    if (junkListShown) {
        if (const store::ListPane* junk = lists.FindList(store::kJunkListId))
            AddPaneRows(lists, accounts, *junk, account, mirrorOwner(common::kSpamFolder), readSentDate,
                        snapshot.rows);
    }
    return snapshot;
}

int AccountOfTrashMail(const store::ListSet& lists, const common::AccountTable& accounts,
                       const std::string& path) {
    AccountFolderNames names;
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        if (accounts[slot].IsInUse())
            names[slot] = common::AccountFolderName(accounts[slot].identName);
    }
    // Only the trash mirror is looked at; a path outside it is judged by the account receive
    // folder it stays in.
    return AccountOfMirroredMail(lists, names, (lists.paths().mailRoot / common::kDustFolder).string(), path);
}

std::string ReadStoredMailHeader(const std::string& path, common::CMailHeader& header) {
    // A file that cannot be read is treated as empty text, so the header is parsed from nothing
    // and the returned body is empty.
    std::string text = common::ReadWholeFile(path).value_or(std::string());
    std::size_t headEnd = store::FindMailHeaderEnd(text);
    // When FindMailHeaderEnd answers 0, the whole text is parsed as header and the returned body
    // is empty.
    if (headEnd == 0)
        headEnd = text.size();
    parser::ReadMailHeader(path, std::string_view(text).substr(0, headEnd), header);
    return text.substr(headEnd);
}

int AddReceivedMailRow(store::ListSet& lists, const common::AccountTable& accounts,
                       common::CMailHeader& header, int listId) {
    store::ListPane* pane = lists.FindList(listId);
    if (!pane)
        return -1;
    // The file is touched before the row is added; when the list is missing, neither happens.
    common::TouchMailFile(header.filePath, listId);
    return store::AddMailRow(*pane, header, true, store::MakeMailRowContext(lists, accounts));
}

bool RenameReceivedMailFlags(store::ListSet& lists, const common::AccountTable& accounts,
                             common::CMailHeader& header, int listId, int rowHint, uint32_t mask,
                             const store::MailFlagsContext& context) {
    store::ListPane* pane = lists.FindList(listId);
    // When the list or the row cannot be found, RenameMailFileFlags is given a null pane and row
    // -1. The answer is true unless it reports a failure.
    const int row = pane ? FindRowOfFile(lists, accounts, *pane, header.filePath, rowHint) : -1;
    bool failed = false;
    store::RenameMailFileFlags(header, row >= 0 ? pane : nullptr, row, mask, context, &failed);
    return !failed;
}

bool MarkRowDeletedOnServer(store::ListSet& lists, const common::AccountTable& accounts,
                            const StoredMailRow& row, const store::MailFlagsContext& context) {
    common::CMailHeader header;
    header.filePath = row.filePath;
    // The header's flags are rebuilt from the file name and the row's flags before the
    // deleted-on-server flag is added, so the rename keeps the flags the row already had.
    header.flags = common::DecodeMailFileNameFlags(common::GetFileNameOfPath(row.filePath), row.flags,
                                                   header.replyState, header.mark, context.otherVersionWrote);
    header.flags |= common::kMailFlagDeletedOnServer;
    // With hint -1, every row of the list is scanned, from the last one up, for the row's file.
    return RenameReceivedMailFlags(lists, accounts, header, row.listId, -1, common::kDigitDeletedOnServer,
                                   context);
}

} // namespace transport
