/*
 * Builds the folder tree's rows in one pass. BuildFolderTree empties the tree, adds the root, then
 * walks the catalogue's tree table in display order and hands each shown entry to a TreeBuilder.
 * The builder adds that entry's rows and any rows below it: folder rows, web tabs, or backup years
 * and months. After all rows exist, expanded states are restored from the catalogue and from each
 * folder's collapsed flag, and the row of the current view is found for selection. SaveTreeState
 * does the reverse: it copies the tree's expanded or collapsed rows back into the catalogue and
 * folder table, for the next build to restore. Every row keeps its id in a hidden cell, and all
 * the lookups here scan for it.
 */
#include "store/FolderTreeBuild.h"

#include "common/DataFolder.h"
#include "common/ShiftJis.h"
#include "store/BackupTreeScan.h"
#include "store/FolderTreeRows.h"
#include "store/RowFiles.h"

namespace store {

namespace {

using common::DisplayItemCatalogue;
using common::kFolderTreeTable;

// The longest web tab caption a row shows, in Shift-JIS bytes.
constexpr long kTabCaptionBytes = 260;

// The tree table's entry at display place `order`; null when no entry has it.
common::CDisplayItem* EntryAtOrder(DisplayItemCatalogue& catalogue, int order) {
    // Every entry is scanned, because an entry's place comes from its order field, not its index.
    // An alignment of 0 marks an unused entry, so such an entry never matches. If two entries
    // share an order, the first one wins.
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n) {
        common::CDisplayItem& entry = catalogue.Entry(kFolderTreeTable, n);
        if (entry.alignment != 0 && entry.order == order)
            return &entry;
    }
    return nullptr;
}

// Adds the rows of one catalogue entry per call, in the order the build makes those calls, and
// collects the drafts item and the favicon count in m_built as it goes. It holds references, so
// the tree and the source must outlive it.
class TreeBuilder {
public:
    TreeBuilder(TreeItemStore& tree, FolderTreeSource& source) : m_tree(tree), m_source(source) {}

    void AddItemRows(const common::CDisplayItem& entry) {
        // An entry's alignment field holds its tree id, and that id picks the rows to add.
        const int id = entry.alignment;
        switch (id) {
        case kTrashListId:
        case kJunkListId:
        case kDraftsListId:
        case kSentListId:
        case kPendingListId:
        case kAddressListId:
            // The address list's folder path is set to the group folder under the mail root before
            // its row is added. FindList's result is used directly, so the address list must exist
            // in the list set.
            if (id == kAddressListId)
                m_source.lists.FindList(kAddressListId)->folderPath =
                    (m_source.lists.paths().mailRoot / common::kGroupFolder).string();
            // The image is the entry's position + 1; for example, position 1 gives image 2, the
            // trash image. Only the drafts item is remembered for the caller.
            if (const int item = Add(entry.shortName, entry.position + 1, 1, false, kTreeKindPlain, -1, id);
                id == kDraftsListId)
                m_built.draftsItem = item;
            break;
        case kTreeWebMailId:
            AddWebMail(entry.shortName);
            break;
        case kTreeReceiveGroupId:
            // The receive heading always claims children. Its rows are the in-use account receive
            // folders.
            Add(entry.shortName, kTreeImageGroup, 1, true, kTreeKindReceiveGroup, -1, id);
            AddFolders([](const ListPane& pane) { return pane.folderKind == kFolderAccountReceive; });
            break;
        case kTreeFolderGroupId: {
            const FolderTable& folders = m_source.lists.folders();
            // The folder heading claims children only when the folder count differs from the
            // server folder count. User folders are added first, then outside folders.
            Add(entry.shortName, kTreeImageGroup, 1, folders.CountFolders() != folders.CountServerFolders(),
                kTreeKindFolderGroup, -1, id);
            AddFolders([](const ListPane& pane) { return pane.folderKind == kFolderUser; });
            AddFolders([](const ListPane& pane) {
                return pane.folderKind == kFolderOutside || pane.folderKind == kFolderOutsideStartDrive;
            });
            break;
        }
        case kTreeBackupId:
            AddBackup(entry.shortName);
            break;
        case kTreeBroadcastId:
            Add(entry.shortName, kTreeImageBroadcast, 1, false, kTreeKindPlain, -1, id);
            break;
        case kTreeOtherProgramsId:
            // Without the callback, the other-program entry adds no row at all, not even a
            // heading.
            if (m_source.addOtherProgramTree)
                m_source.addOtherProgramTree(m_tree, entry.shortName);
            break;
        default:
            break;
        }
    }

    FolderTreeBuilt& built() { return m_built; }

    // Inserts one row at the given level and writes its hidden cells. The returned item index is
    // what draftsItem and the backup count later use.
    int Add(const std::string& name, int image, int level, bool hasChildren, int kind, int count, int id,
            const std::string& extra = {}) {
        const int item = m_tree.InsertItem(name, image, level, hasChildren);
        SetTreeRowData(m_tree, item, kind, count, id, extra);
        return item;
    }

private:
    // Walks ordinals upward so the rows keep ordinal order. Free ordinals and folders that are not
    // in use are skipped.
    template <typename Filter> void AddFolders(Filter accept) {
        const FolderTable& folders = m_source.lists.folders();
        for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
            const ListPane* pane = folders.FindFolderByOrdinal(ordinal);
            if (!pane || !pane->inUse || !accept(*pane))
                continue;
            // A receive folder is outside only when IsExternalFolder says so. Any other accepted
            // folder that is not a user folder counts as outside.
            const bool outside = pane->folderKind == kFolderAccountReceive
                                     ? IsExternalFolder(pane, m_source.accounts)
                                     : pane->folderKind != kFolderUser;
            // Folder levels start at 2, one below the group heading at level 1, so nesting level 0
            // lands at level 2.
            Add(pane->displayName, outside ? kTreeImageOutside : kTreeImageFolder, pane->nestingLevel + 2,
                pane->hasSubFolders, kTreeKindPlain, -1, pane->listId);
        }
    }

    void AddWebMail(const std::string& name) {
        const auto& tabs = m_source.webTabs;
        // The web-mail row's count is the number of tabs.
        Add(name, kTreeImageWebMail, 1, true, kTreeKindPlain, static_cast<int>(tabs.size()), kTreeWebMailId);
        for (size_t tab = 0; tab < tabs.size(); ++tab) {
            int image = tab == 0 ? kTreeImageWebHome : kTreeImageWebTab;
            std::error_code error;
            // A favicon is used only when all of these hold: the callback exists, the path is set
            // and names a regular file, and loading succeeds. The error_code overload reports a
            // failure instead of throwing. Each success takes the next favicon image, so the
            // second favicon loaded gets image 34, whichever tab it belongs to.
            if (m_source.loadFavicon && !tabs[tab].iconFile.empty() &&
                std::filesystem::is_regular_file(tabs[tab].iconFile, error) &&
                m_source.loadFavicon(tabs[tab].iconFile))
                image = kTreeImageFirstFavicon + m_built.faviconCount++;
            // The extra cell holds the tab index as text, which DecideTreeOpen reads back as the
            // tab to show.
            const int item = Add(common::CopyCharsDbcs(tabs[tab].caption, kTabCaptionBytes + 1), image, 2,
                                 false, kTreeKindPlain, -1, kTreeWebTabId, std::to_string(tab));
            m_tree.SetItemState(item, tabs[tab].state);
        }
    }

    void AddBackup(const std::string& name) {
        const int backupItem = Add(name, kTreeImageBackup, 1, true, kTreeKindPlain, -1, kTreeBackupId);
        const bool versionUp = m_source.listRebuildReason == kRebuildReasonVersionUp;
        int monthRows = 0;
        for (const BackupYearFolder& year :
             ScanBackupFolders(m_source.lists.paths().backupFolder, versionUp)) {
            Add(year.name, kTreeImageFolder, 2, true, kTreeKindPlain, -1, kBackupListId);
            for (const BackupMonthFolder& month : year.months) {
                // A month without an index gets the no-index image. Its extra value packs year *
                // 65536 + month; for example, year 7, month 3 gives 458755, which readers split
                // with >> 16 and & 0xFF.
                Add(month.name, month.hasIndex ? kTreeImageFolder : kTreeImageNoIndex, 3, false,
                    kTreeKindPlain, month.mailCount, kBackupListId,
                    std::to_string(year.year * 65536 + month.month));
                ++monthRows;
            }
        }
        // The backup row's count is the number of month rows across all years, known only after
        // the scan.
        SetTreeItemCount(m_tree, backupItem, monthRows);
    }

    TreeItemStore& m_tree;
    FolderTreeSource& m_source;
    FolderTreeBuilt m_built;
};

// The first item that belongs to the shown view: the current folder's row in the folder view,
// else the row whose id opens that view.
int ItemOfView(const TreeItemStore& tree, const ListViewState& view) {
    // In the folder view, a row matches by the current folder's list id. Otherwise, a non-folder
    // row matches when its id opens the shown view, so the web-mail row wins over its later tabs.
    for (int item = 0; item < tree.ItemCount(); ++item) {
        const int id = tree.GetItemInt(item, kTreeColumnId);
        if (view.viewKind == kViewMailFolder ? id == view.currentFolderListId
                                             : !IsFolderListId(id) && TreeRowViewKind(id) == view.viewKind)
            return item;
    }
    return -1;
}

} // namespace

FolderTreeBuilt BuildFolderTree(TreeItemStore& tree, FolderTreeSource& source) {
    // The root must become item 0, because the expansion loops below expand item 0 and start at
    // item 1.
    tree.DeleteAllItems();
    TreeBuilder builder(tree, source);
    builder.Add(kTreeRootName, kTreeImageRoot, 0, true, kTreeKindRoot, -1, kTreeRootId);

    DisplayItemCatalogue& catalogue = source.catalogue;
    // Orders are tried from 0 upward until one has no entry, so a gap in the orders ends the walk
    // and hides every later entry.
    for (int order = 0;; ++order) {
        common::CDisplayItem* entry = EntryAtOrder(catalogue, order);
        if (!entry)
            break;
        // On a version-up run, a hidden other-program entry is switched on in the catalogue entry
        // itself, not just for this build.
        if (source.listRebuildReason == kRebuildReasonVersionUp && entry->alignment == kTreeOtherProgramsId &&
            entry->show == 0)
            entry->show = 1;
        if (entry->show != 0)
            builder.AddItemRows(*entry);
    }

    // The root is always expanded. Each other item is expanded when the catalogue keeps its id
    // expanded, and, in a second pass, when it is an in-use folder whose collapsed flag is clear.
    tree.ExpandItem(0, false);
    for (int item = 1; item < tree.ItemCount(); ++item) {
        const int id = tree.GetItemInt(item, kTreeColumnId);
        if (IsTreeItemExpanded(catalogue, id))
            tree.ExpandItem(item, false);
    }
    for (int item = 1; item < tree.ItemCount(); ++item) {
        const int id = tree.GetItemInt(item, kTreeColumnId);
        // Only folder ids are looked up. Other rows get null and stay as the first pass left them.
        const ListPane* pane = IsFolderListId(id) ? source.lists.folders().FindInUseByListId(id) : nullptr;
        if (pane && !pane->collapsed)
            tree.ExpandItem(item, false);
    }

    FolderTreeBuilt built = builder.built();
    // With a current folder ordinal of -1, selectRow stays -1.
    if (source.view.currentFolderOrdinal != -1)
        built.selectRow = tree.RowOfItem(ItemOfView(tree, source.view));
    return built;
}

void SaveTreeState(const TreeItemStore& tree, common::DisplayItemCatalogue& catalogue, FolderTable& folders) {
    // An empty tree or a collapsed root saves nothing, so the previous states stay for the next
    // build.
    if (tree.ItemCount() == 0 || tree.IsItemCollapsed(0))
        return;
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n) {
        common::CDisplayItem& entry = catalogue.Entry(kFolderTreeTable, n);
        // Only entries that are on and in use are rewritten, to 1 or 2. The value 2 is what
        // IsTreeItemExpanded tests for.
        if (entry.show != 0 && entry.alignment != 0)
            entry.show = GetTreeNodeState(tree, entry.alignment);
    }
    for (int item = 0; item < tree.ItemCount(); ++item) {
        const int id = tree.GetItemInt(item, kTreeColumnId);
        // Rows whose folder is not in use are skipped.
        if (ListPane* pane = IsFolderListId(id) ? folders.FindInUseByListId(id) : nullptr)
            pane->collapsed = tree.IsItemCollapsed(item);
    }
}

int GetTreeNodeState(const TreeItemStore& tree, int id) {
    const int item = FindTreeItem(tree, id);
    // An absent id counts as collapsed, so a hidden item saves as 1.
    return item < 0 || tree.IsItemCollapsed(item) ? 1 : 2;
}

bool IsTreeItemExpanded(const common::DisplayItemCatalogue& catalogue, int id) {
    // These rows have no children, so they are never expanded, whatever the catalogue holds.
    switch (id) {
    case kTrashListId:
    case kJunkListId:
    case kDraftsListId:
    case kSentListId:
    case kPendingListId:
    case kAddressListId:
    case kTreeBroadcastId:
        return false;
    default:
        return catalogue.IsTreeItemShown(id) == 2;
    }
}

} // namespace store
