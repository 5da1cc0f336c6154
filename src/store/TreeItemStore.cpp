/*
 * Keeps a tree as a flat, depth-first list of items, each with a level, plus a sorted list of the
 * item indices shown as rows. Inserting, expanding and collapsing edit the shown list and tell the
 * observer through paired Begin/End calls. Text, image and state changes report the item's row
 * only while it is shown. Items must be inserted depth-first, since subtrees and parents are found
 * by scanning levels. DecideTreeKey and DecideTreeClick only read the store and return an action
 * for the caller.
 */
#include "store/TreeItemStore.h"

#include <algorithm>
#include <charconv>

namespace store {

namespace {
// Item returns this for an index out of range, so callers always get a reference.
const TreeItem kNoTreeItem;
} // namespace

int TreeItemStore::InsertItem(const std::string& text, int image, int level, bool hasChildren) {
    TreeItem item;
    item.level = level;
    item.image = image;
    item.cells[kTreeColumnName] = text;
    item.hasChildren = hasChildren;
    m_items.push_back(std::move(item));
    const int index = ItemCount() - 1;
    // Only top-level items become rows at once; deeper items stay hidden until an ancestor is
    // expanded.
    if (level == 0) {
        if (m_observer)
            m_observer->BeginInsertRows(RowCount(), RowCount());
        m_rowItems.push_back(index);
        if (m_observer)
            m_observer->EndInsertRows();
    }
    return index;
}

void TreeItemStore::DeleteAllItems() {
    if (m_observer)
        m_observer->BeginReset();
    m_items.clear();
    m_rowItems.clear();
    if (m_observer)
        m_observer->EndReset();
}

int TreeItemStore::ItemOfRow(int row) const {
    return row >= 0 && row < RowCount() ? m_rowItems[static_cast<size_t>(row)] : -1;
}

int TreeItemStore::RowOfItem(int item) const {
    // The binary search relies on the shown rows holding item indices in ascending order, which
    // depth-first insertion and in-order expansion keep.
    const auto found = std::lower_bound(m_rowItems.begin(), m_rowItems.end(), item);
    return found != m_rowItems.end() && *found == item ? static_cast<int>(found - m_rowItems.begin()) : -1;
}

int TreeItemStore::SubtreeEnd(int item) const {
    if (item < 0 || item >= ItemCount())
        return ItemCount();
    const int level = m_items[static_cast<size_t>(item)].level;
    int next = item + 1;
    // Example: levels 0,1,2,1,0 give item 0 the end 4 and item 1 the end 3.
    while (next < ItemCount() && m_items[static_cast<size_t>(next)].level > level)
        ++next;
    return next;
}

int TreeItemStore::ParentItem(int item) const {
    // Item 0 has no parent. Otherwise the nearest earlier item with a smaller level is the parent,
    // so with levels 0,1,2,1 item 3's parent is item 0.
    if (item <= 0 || item >= ItemCount())
        return -1;
    const int level = m_items[static_cast<size_t>(item)].level;
    for (int above = item - 1; above >= 0; --above)
        if (m_items[static_cast<size_t>(above)].level < level)
            return above;
    return -1;
}

const TreeItem& TreeItemStore::Item(int item) const {
    return item >= 0 && item < ItemCount() ? m_items[static_cast<size_t>(item)] : kNoTreeItem;
}

const std::string& TreeItemStore::GetItemText(int item, int cell) const {
    const TreeItem& found = Item(item);
    // A bad cell index returns the placeholder item's first cell instead.
    return cell >= 0 && cell < kTreeCellCount ? found.cells[static_cast<size_t>(cell)] : kNoTreeItem.cells[0];
}

int TreeItemStore::GetItemInt(int item, int cell) const {
    const std::string& text = GetItemText(item, cell);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void TreeItemStore::SetItemText(int item, int cell, const std::string& text) {
    if (item < 0 || item >= ItemCount() || cell < 0 || cell >= kTreeCellCount)
        return;
    std::string& stored = m_items[static_cast<size_t>(item)].cells[static_cast<size_t>(cell)];
    // An unchanged text sends no row notice.
    if (stored == text)
        return;
    stored = text;
    RowChanged(item);
}

void TreeItemStore::SetItemImage(int item, int image) {
    if (item < 0 || item >= ItemCount() || m_items[static_cast<size_t>(item)].image == image)
        return;
    m_items[static_cast<size_t>(item)].image = image;
    RowChanged(item);
}

void TreeItemStore::SetItemState(int item, TreeRowState state) {
    if (item < 0 || item >= ItemCount() || m_items[static_cast<size_t>(item)].state == state)
        return;
    m_items[static_cast<size_t>(item)].state = state;
    RowChanged(item);
}

void TreeItemStore::RowChanged(int item) {
    const int row = RowOfItem(item);
    if (row >= 0 && m_observer)
        m_observer->RowChanged(row);
}

int TreeItemStore::CollectShownChildren(int item, bool allLevels, std::vector<int>& rows) {
    m_items[static_cast<size_t>(item)].collapsed = false;
    const int level = m_items[static_cast<size_t>(item)].level;
    int next = item + 1;
    while (next < ItemCount() && m_items[static_cast<size_t>(next)].level > level) {
        TreeItem& child = m_items[static_cast<size_t>(next)];
        if (allLevels)
            child.collapsed = false;
        rows.push_back(next);
        // A collapsed child is listed, but its subtree is skipped. An open child is walked by
        // recursion, which returns the index after its subtree. Example: with levels 0,1,2,1 and
        // item 1 collapsed, expanding item 0 lists items 1 and 3.
        next = child.collapsed ? SubtreeEnd(next) : CollectShownChildren(next, allLevels, rows);
    }
    return next;
}

int TreeItemStore::ExpandItem(int item, bool allLevels) {
    if (item < 0 || item >= ItemCount())
        return ItemCount();
    std::vector<int> shown;
    const int end = CollectShownChildren(item, allLevels, shown);
    const int row = RowOfItem(item);
    if (row < 0)
        return end; // hidden: only the marks change, its rows come when an ancestor opens
    // Descendant rows already shown are removed first, so the fresh list does not repeat them.
    RemoveDescendantRows(row);
    if (!shown.empty()) {
        if (m_observer)
            m_observer->BeginInsertRows(row + 1, row + static_cast<int>(shown.size()));
        m_rowItems.insert(m_rowItems.begin() + row + 1, shown.begin(), shown.end());
        if (m_observer)
            m_observer->EndInsertRows();
    }
    RowChanged(item); // its box changes
    return end;
}

void TreeItemStore::CollapseItem(int item) {
    if (item < 0 || item >= ItemCount())
        return;
    m_items[static_cast<size_t>(item)].collapsed = true;
    const int row = RowOfItem(item);
    if (row < 0)
        return;
    RemoveDescendantRows(row);
    RowChanged(item);
}

void TreeItemStore::RemoveDescendantRows(int row) {
    const int end = SubtreeEnd(ItemOfRow(row));
    int last = row;
    // Because shown rows ascend, each following row whose item lies before the subtree end is a
    // descendant; the first row outside stops the scan.
    while (last + 1 < RowCount() && m_rowItems[static_cast<size_t>(last + 1)] < end)
        ++last;
    if (last == row)
        return;
    if (m_observer)
        m_observer->BeginRemoveRows(row + 1, last);
    m_rowItems.erase(m_rowItems.begin() + row + 1, m_rowItems.begin() + last + 1);
    if (m_observer)
        m_observer->EndRemoveRows();
}

TreeDecision DecideTreeKey(const TreeItemStore& store, int row, TreeKey key) {
    const int item = store.ItemOfRow(row);
    if (item < 0)
        return {};
    const TreeItem& shown = store.Item(item);
    switch (key) {
    case TreeKey::kLeft:
        if (!shown.collapsed)
            return {TreeAction::kCollapse, row};
        if (const int parent = store.ParentItem(item); parent >= 0)
            return {TreeAction::kSelectRow, store.RowOfItem(parent)};
        return {};
    case TreeKey::kRight:
        if (!shown.collapsed) {
            // An open item's first child comes right after it depth-first and is shown, so it sits
            // at row + 1.
            if (item + 1 < store.ItemCount() && store.GetItemLevel(item + 1) > shown.level)
                return {TreeAction::kSelectRow, row + 1};
            return {};
        }
        return shown.hasChildren ? TreeDecision{TreeAction::kExpand, row} : TreeDecision{};
    case TreeKey::kPadPlus:
        return shown.collapsed ? TreeDecision{TreeAction::kExpand, row} : TreeDecision{};
    case TreeKey::kPadMinus:
        return shown.collapsed ? TreeDecision{} : TreeDecision{TreeAction::kCollapse, row};
    case TreeKey::kStar:
        return shown.collapsed ? TreeDecision{TreeAction::kExpandAll, row} : TreeDecision{};
    }
    return {};
}

TreeDecision DecideTreeClick(const TreeItemStore& store, int row, int x) {
    const int item = store.ItemOfRow(row);
    if (item < 0)
        return {};
    const TreeItem& shown = store.Item(item);
    // The expand box starts one indent width per level from the left: at level 2 it spans from 2 ×
    // kTreeIndentWidth to kTreeBoxWidth further. A click anywhere else opens the row.
    const int boxLeft = shown.level * kTreeIndentWidth;
    if (x >= boxLeft && x < boxLeft + kTreeBoxWidth)
        return shown.hasChildren ? TreeDecision{TreeAction::kToggle, row} : TreeDecision{};
    return {TreeAction::kOpenRow, row};
}

} // namespace store
