#pragma once
// The items of a tree shown as a flat list: every node of the tree in tree order (a parent
// directly before its descendants), and the rows the list shows, which are the items whose
// ancestors are all expanded. Rows are numbered as shown; items by their place in the store.
// Also what a key or a click on a row does to the tree, as decisions for the control to carry out.

#include <array>
#include <string>
#include <vector>

namespace store {

// The cells of a folder-tree item.
enum TreeColumn {
    kTreeColumnName = 0,        // the shown name
    kTreeColumnCount = 1,       // the shown count; empty when there is none
    kTreeColumnId = 2,          // list id or tree id
    kTreeColumnKind = 3,        // row kind; bit 0 set: a heading that opens no list
    kTreeColumnExtra = 4,       // backup month value, web tab number, other-program folder
    kTreeColumnStoredCount = 5, // the count as a number, -1 when unknown
    kTreeColumnItem = 6,        // the item's place when it was inserted
};
inline constexpr int kTreeCellCount = 7;

// Pixels of one level of indent, and the width of the plus or minus box after the indent.
inline constexpr int kTreeIndentWidth = 16;
inline constexpr int kTreeBoxWidth = 16;

// The picture in the box place of a row without children: none, or the mark of a web-mail tab
// whose page loads now or has loaded (loading again while the tab loads another page).
enum class TreeRowState { kPlain, kPageLoading, kPageLoaded };

struct TreeItem {
    int level = 0;
    int image = 0;
    TreeRowState state = TreeRowState::kPlain;
    std::array<std::string, kTreeCellCount> cells;
    bool collapsed = true;
    bool hasChildren = false;
};

// Told about every change of the shown rows, so a view can follow.
class TreeItemStoreObserver {
public:
    virtual ~TreeItemStoreObserver() = default;
    virtual void BeginInsertRows(int first, int last) = 0;
    virtual void EndInsertRows() = 0;
    virtual void BeginRemoveRows(int first, int last) = 0;
    virtual void EndRemoveRows() = 0;
    // A cell or the image of the item shown in this row changed.
    virtual void RowChanged(int row) = 0;
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
};

class TreeItemStore {
public:
    // Appends an item (collapsed, cell 0 = text) and answers its index. An item of level 0 is
    // shown at once, as the last row.
    int InsertItem(const std::string& text, int image, int level, bool hasChildren);
    // Empties the store and the rows.
    void DeleteAllItems();

    // Marks the item expanded and, when it is shown, shows its children (and theirs, as far as
    // they are expanded). allLevels marks every descendant expanded too. Expanding an item
    // whose children are shown already shows them anew. Answers the index after its subtree.
    int ExpandItem(int item, bool allLevels);
    // Marks the item collapsed and, when it is shown, takes its descendants' rows away.
    void CollapseItem(int item);

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    int RowCount() const { return static_cast<int>(m_rowItems.size()); }
    // The item shown in a row; -1 for no such row.
    int ItemOfRow(int row) const;
    // The row that shows an item; -1 while it is hidden or does not exist.
    int RowOfItem(int item) const;
    // The item after the item's subtree.
    int SubtreeEnd(int item) const;
    // The nearest item above with a smaller level; -1 for a top-level item.
    int ParentItem(int item) const;

    // Readers of an item; a missing item reads as level 0, collapsed, with empty cells.
    const TreeItem& Item(int item) const;
    bool IsItemCollapsed(int item) const { return Item(item).collapsed; }
    int GetItemLevel(int item) const { return Item(item).level; }
    int GetRowLevel(int row) const { return Item(ItemOfRow(row)).level; }
    const std::string& GetItemText(int item, int cell) const;
    const std::string& GetRowText(int row, int cell) const { return GetItemText(ItemOfRow(row), cell); }
    // The decimal number at the start of a cell; 0 when there is none.
    int GetItemInt(int item, int cell) const;
    int GetRowInt(int row, int cell) const { return GetItemInt(ItemOfRow(row), cell); }

    // Writers of an item; a shown item's row is reported changed. Nothing for a missing item.
    void SetItemText(int item, int cell, const std::string& text);
    void StoreItemInt(int item, int cell, int value) { SetItemText(item, cell, std::to_string(value)); }
    void SetItemImage(int item, int image);
    void SetItemState(int item, TreeRowState state);

    void SetObserver(TreeItemStoreObserver* observer) { m_observer = observer; }

private:
    // Adds the rows of the item's shown descendants to `rows`; answers the index after its subtree.
    int CollectShownChildren(int item, bool allLevels, std::vector<int>& rows);
    // Removes the rows after `row` whose items lie below the item shown in it.
    void RemoveDescendantRows(int row);
    void RowChanged(int item);

    std::vector<TreeItem> m_items;
    std::vector<int> m_rowItems; // item of each shown row, ascending (rows keep the tree order)
    TreeItemStoreObserver* m_observer = nullptr;
};

// Keys the tree handles itself.
enum class TreeKey { kLeft, kRight, kPadPlus, kPadMinus, kStar };

enum class TreeAction {
    kNone,
    kSelectRow, // select and focus `row`
    kExpand,    // expand the item of `row` one level
    kExpandAll, // expand the item of `row` with every level below it
    kCollapse,  // collapse the item of `row`
    kToggle,    // a click on the box: expand a collapsed item one level, collapse an expanded one
    kOpenRow,   // a click beside the box: open the row's list
};

struct TreeDecision {
    TreeAction action = TreeAction::kNone;
    int row = -1;
    bool operator==(const TreeDecision&) const = default;
};

// What a key does on the selected row `row`: Left selects the parent of a collapsed item and
// collapses an expanded one; Right selects the first child of an expanded item and expands a
// collapsed one that has children; keypad + expands a collapsed item (also one without
// children: it only shows as expanded), keypad - collapses an expanded one; "*" expands a
// collapsed item with all its levels. Anything else, or no row: kNone.
TreeDecision DecideTreeKey(const TreeItemStore& store, int row, TreeKey key);

// What a left click at x pixels from the left edge of column 0 in row `row` does: on the box
// (after the row's indent, before its image) it toggles an item with children and does nothing
// for one without; anywhere else it opens the row. No row: kNone.
TreeDecision DecideTreeClick(const TreeItemStore& store, int row, int x);

} // namespace store
