/*
 * Decides how folder-tree rows look and behave. EvaluateTreeRow gathers a row's predicates from
 * its in-use folder, the account table, the display-item catalogue and files on disk, and
 * TreeRowColor turns them into a colour by a fixed priority. FolderTreeHitTest is a pure table of
 * which source list may be dropped on which target row, and with what mark. The two account
 * queries resolve a row to its in-use folder through the same helper and read its account index,
 * bounded by the account count. Nothing is kept between calls; each answer is read afresh from the
 * tree and tables passed in.
 */
#include "store/FolderTreeRules.h"

#include <filesystem>
#include <system_error>

#include "store/BackupTreeScan.h"
#include "store/FolderTreeCounts.h"
#include "store/FolderTreeRows.h"

namespace store {

namespace {

// "ForwardFlag" bit 0: the folder forwards its mail automatically.
constexpr uint32_t kForwardingOn = 0x1;

// The in-use folder of a shown row; null for any other row.
const ListPane* FolderOfRow(const TreeItemStore& tree, int row, const FolderTable& folders) {
    const int id = TreeRowId(tree, row);
    // A row without an item, or whose id is no folder id, gets null before any lookup, so only
    // folder ids reach FindInUseByListId.
    return tree.ItemOfRow(row) >= 0 && IsFolderListId(id) ? folders.FindInUseByListId(id) : nullptr;
}

// Only account-receive folders can count as switched off; the index bound keeps the table read in
// range, so an out-of-range index counts as switched on.
bool IsAccountSwitchedOff(const ListPane& pane, const common::AccountTable& accounts) {
    return pane.folderKind == kFolderAccountReceive && pane.accountIndex < common::kAccountCount &&
           (accounts[pane.accountIndex].options & common::kAccountReceives) == 0;
}

bool RowHasIndex(const TreeItemStore& tree, int row, const TreeRowContext& context) {
    const int id = TreeRowId(tree, row);
    const int level = tree.GetRowLevel(row);
    std::error_code error;
    // Backup rows deeper than level 2 pack two numbers in the extra cell, the upper 16 bits and
    // the low byte, which BackupMonthPath turns into a folder; e.g. 0x00050003 gives 5 and 3. A
    // failed exists check sets the error code and counts as no index instead of throwing.
    if (id == kBackupListId && level > 2) {
        const int value = tree.GetRowInt(row, kTreeColumnExtra);
        const std::filesystem::path month =
            BackupMonthPath(context.lists.paths().backupFolder, value >> 16, value & 0xFF);
        return std::filesystem::exists(month / kBackupIndexFileName, error);
    }
    // Other-program rows below level 1 ask the callback about the folder in their extra cell; with
    // no callback set they count as indexed.
    if (id == kOtherProgramsListId && level > 1)
        return !context.otherProgramRowHasIndex ||
               context.otherProgramRowHasIndex(tree.GetRowText(row, kTreeColumnExtra));
    // The other-programs root needs a non-empty store path that is an existing directory.
    if (id == kTreeOtherProgramsId) {
        const std::string& store = context.lists.paths().otherStoreFolder;
        return !store.empty() && std::filesystem::is_directory(store, error);
    }
    // Every other row has its index, so only these three kinds can turn grey for lack of one.
    return true;
}

} // namespace

// Forwarding beats view mode, which beats unread, which beats grey; a folder that forwards and has
// unread mail takes the forwarding colour.
std::optional<uint32_t> TreeRowColor(const TreeRowPredicates& predicates) {
    if (predicates.forwardsMail)
        return kTreeColorForwards;
    if (predicates.hasViewMode)
        return kTreeColorViewMode;
    if (predicates.hasUnread)
        return kTreeColorUnread;
    if (!predicates.usable || !predicates.hasIndex)
        return kTreeColorGrey;
    return std::nullopt;
}

TreeRowPredicates EvaluateTreeRow(const TreeItemStore& tree, int row, const TreeRowContext& context) {
    TreeRowPredicates predicates;
    // All defaults here map to no colour, because usable and hasIndex start true.
    if (tree.ItemOfRow(row) < 0)
        return predicates;
    // Only rows of in-use folders get the four folder predicates; other rows keep the defaults but
    // still get the index check below.
    if (const ListPane* folder = FolderOfRow(tree, row, context.lists.folders())) {
        const common::CAutoForwardSettings& forwarding = folder->settings.forwarding;
        // Forwarding counts only while the pending list is shown in the tree, a target address is
        // set and bit 0 of the options is on.
        predicates.forwardsMail = context.catalogue.IsTreeItemShown(kPendingListId) != 0 &&
                                  !forwarding.forwardTo.empty() && (forwarding.options & kForwardingOn) != 0;
        predicates.hasViewMode = folder->settings.viewMode != 0;
        predicates.hasUnread = folder->UnreadRowCount() > 0;
        predicates.usable = !IsMissingOutsideFolder(*folder, context.accounts) &&
                            !IsAccountSwitchedOff(*folder, context.accounts);
    }
    predicates.hasIndex = RowHasIndex(tree, row, context);
    return predicates;
}

DropHit FolderTreeHitTest(int sourceListId, int targetListId, int serverFolderCount) {
    const DropHit none;
    // A zero target (no row) or a drop on the source's own list gives the empty hit, whose
    // targetListId 0 means no drop.
    if (targetListId == 0 || targetListId == sourceListId)
        return none;
    auto hit = [&](int mark) { return DropHit{targetListId, mark}; };
    // Sources with their own rules return from the switch; any other source falls through and may
    // drop only if it is a received-mail list.
    switch (sourceListId) {
    case kDraftsListId:
    case kSentListId:
    case kPendingListId:
        if (targetListId == kTrashListId || targetListId == kJunkSenderListId)
            return hit(kDropMoveOnly);
        return IsUserFolderId(targetListId, serverFolderCount) ? hit(kDropIntoFolder) : none;
    case kAddressListId:
        return targetListId == kTrashListId || targetListId == kJunkSenderListId ? hit(kDropMoveOnly) : none;
    case kTrashListId:
        if (targetListId == kJunkListId || IsReceivedMailListId(targetListId))
            return hit(kDropMoveOnly);
        return targetListId == kAddressListId ? hit(kDropCopyOnly) : none;
    case kOtherProgramsListId:
        return IsFolderListId(targetListId) ? hit(kDropCopyOnly) : none;
    default:
        break;
    }
    // A received-mail source may go into any folder, only move into trash and only copy into junk
    // or the address list; e.g. a drop on trash returns {kTrashListId, kDropMoveOnly}.
    if (!IsReceivedMailListId(sourceListId))
        return none;
    if (IsFolderListId(targetListId))
        return hit(kDropIntoFolder);
    if (targetListId == kTrashListId)
        return hit(kDropMoveOnly);
    if (targetListId == kJunkListId || targetListId == kAddressListId)
        return hit(kDropCopyOnly);
    return none;
}

std::optional<int> DoubleClickReceiveAccount(const TreeItemStore& tree, int row, const FolderTable& folders) {
    const ListPane* folder = FolderOfRow(tree, row, folders);
    // Only a top-level folder whose ordinal is below the server-folder count and whose account
    // index is in range answers; nested folders and user folders answer none.
    if (!folder || folder->ordinal >= folders.CountServerFolders() || folder->nestingLevel != 0 ||
        folder->accountIndex >= common::kAccountCount)
        return std::nullopt;
    return folder->accountIndex;
}

std::optional<int> GetSelectedFolderAccount(const TreeItemStore& tree, int selectedRow,
                                            const FolderTable& folders) {
    const ListPane* folder = FolderOfRow(tree, selectedRow, folders);
    // Unlike the double-click case, any in-use folder row with an in-range account index answers,
    // nested or not.
    if (!folder || folder->accountIndex >= common::kAccountCount)
        return std::nullopt;
    return folder->accountIndex;
}

} // namespace store
