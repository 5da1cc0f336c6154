/*
 * Finds tree rows by scanning shown rows (or, for one lookup, all items) in order and returning
 * the first match, -1 otherwise. SelectTreeRowForList is the only function that changes the tree:
 * when a folder's row is hidden it expands the collapsed ancestors of the folder's item and
 * searches again, falling back to its group's heading row. Row numbers count shown rows while item
 * numbers count every entry, shown or not, so the two must not be mixed.
 */
#include "store/FolderTreeSelect.h"

#include <vector>

#include "store/FolderTreeRows.h"

namespace store {

namespace {

// Headings share their list id with the list row, so they are skipped; the first non-heading match
// wins.
int FindListRow(const TreeItemStore& tree, int listId) {
    for (int row = 0; row < tree.RowCount(); ++row)
        if (TreeRowId(tree, row) == listId && !IsTreeRowHeading(tree, row))
            return row;
    return -1;
}

int FindRowOfKind(const TreeItemStore& tree, int kind) {
    for (int row = 0; row < tree.RowCount(); ++row)
        if (TreeRowKind(tree, row) == kind)
            return row;
    return -1;
}

} // namespace

int SelectTreeRowForList(TreeItemStore& tree, const FolderTable& folders, int listId) {
    if (const int row = FindListRow(tree, listId); row >= 0)
        return row;
    // Only in-use folders can be revealed by expanding; any other list without a shown row gives
    // -1.
    const ListPane* folder = IsFolderListId(listId) ? folders.FindInUseByListId(listId) : nullptr;
    if (!folder)
        return -1;
    const int target = FindTreeItem(tree, listId);
    if (target >= 0) {
        // The ancestors, nearest last: for each level the last item seen above the folder.
        std::vector<int> lastAtLevel;
        // lastAtLevel[l] holds the latest item seen at level l, and truncating to level+1 drops
        // deeper entries of a finished branch. E.g. items 0..3 at levels 0,1,2,1 leave [0,3], so
        // for a target at level 2 items 0 and 3 are its ancestors.
        for (int item = 0; item < target; ++item) {
            const auto level = static_cast<size_t>(tree.GetItemLevel(item));
            // Growing with -1 marks skipped levels that had no item, which the loop below passes
            // over.
            if (lastAtLevel.size() <= level)
                lastAtLevel.resize(level + 1, -1);
            lastAtLevel[level] = item;
            lastAtLevel.resize(level + 1);
        }
        const auto depth = static_cast<size_t>(tree.GetItemLevel(target));
        // Only levels above the target's own are expanded; the size bound covers a target deeper
        // than any item before it.
        for (size_t level = 0; level < depth && level < lastAtLevel.size(); ++level) {
            const int ancestor = lastAtLevel[level];
            if (ancestor >= 0 && tree.IsItemCollapsed(ancestor))
                tree.ExpandItem(ancestor, false);
        }
    }
    // Expanding renumbers the shown rows, so the list row is searched again from scratch.
    if (const int row = FindListRow(tree, listId); row >= 0)
        return row;
    return FindRowOfKind(tree, folder->folderKind == kFolderAccountReceive ? kTreeKindReceiveGroup
                                                                           : kTreeKindFolderGroup);
}

// Only rows below the web-mail row are scanned while their level is deeper, so the search stops at
// the next sibling branch.
int FindWebMailTabRow(const TreeItemStore& tree, int tab) {
    const int webRow = FindTreeRow(tree, kTreeWebMailId);
    if (webRow < 0)
        return -1;
    for (int row = webRow + 1; row < tree.RowCount() && tree.GetRowLevel(row) > tree.GetRowLevel(webRow);
         ++row)
        if (TreeRowId(tree, row) == kTreeWebTabId && tree.GetRowInt(row, kTreeColumnExtra) == tab)
            return row;
    return webRow;
}

int FindWebMailTabItem(const TreeItemStore& tree, int tab) {
    // Searches items rather than rows, so a tab inside a collapsed branch is still found.
    for (int item = 0; item < tree.ItemCount(); ++item)
        if (tree.GetItemInt(item, kTreeColumnId) == kTreeWebTabId &&
            tree.GetItemInt(item, kTreeColumnExtra) == tab)
            return item;
    return -1;
}

int FindBackupMonthRow(const TreeItemStore& tree, int value) {
    // The extra cell is compared as text against the decimal form of value.
    for (int row = 0; row < tree.RowCount(); ++row)
        if (TreeRowId(tree, row) == kBackupListId && tree.GetRowLevel(row) == 3 &&
            !IsTreeRowHeading(tree, row) && tree.GetRowText(row, kTreeColumnExtra) == std::to_string(value))
            return row;
    return -1;
}

int FindFolderRowByName(const TreeItemStore& tree, const FolderTable& folders, std::string_view name) {
    for (int row = 0; row < tree.RowCount(); ++row) {
        const int id = TreeRowId(tree, row);
        // Only rows whose folder is in use count, and the name must match exactly, letter case
        // included.
        if (IsFolderListId(id) && folders.FindInUseByListId(id) &&
            tree.GetRowText(row, kTreeColumnName) == name)
            return row;
    }
    return -1;
}

} // namespace store
