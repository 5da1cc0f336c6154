// The item store of the tree-list control: shown rows through expand and collapse, and what
// keys and clicks decide.

#include "store/TreeItemStore.h"

#include <gtest/gtest.h>

using store::TreeAction;
using store::TreeDecision;
using store::TreeItemStore;
using store::TreeKey;

namespace {

// The shown rows as their names, a row per name.
std::string Shown(const TreeItemStore& tree) {
    // Joins the first column of every shown row with single spaces, so one string gives both which
    // rows show and their order.
    std::string names;
    for (int row = 0; row < tree.RowCount(); ++row)
        names += (row ? " " : "") + tree.GetRowText(row, 0);
    return names;
}

// root
//   a
//     a1
//       a1x
//     a2
//   b
//   c (children marked but none below)
// top2
void Fill(TreeItemStore& tree) {
    // Items are appended in order with their level, so insertion order is the tree's pre-order and
    // item indices run from 0 (root) to 7 (top2). The last argument marks children, and it is set
    // on c although none follow it.
    tree.InsertItem("root", 0, 0, true);
    tree.InsertItem("a", 0, 1, true);
    tree.InsertItem("a1", 0, 2, true);
    tree.InsertItem("a1x", 0, 3, false);
    tree.InsertItem("a2", 0, 2, false);
    tree.InsertItem("b", 0, 1, false);
    tree.InsertItem("c", 0, 1, true);
    tree.InsertItem("top2", 0, 0, false);
}

// Mirrors the shown rows from the observer calls alone, as a view does; a wrong range in any
// call makes the mirror differ from the store.
class Mirror : public store::TreeItemStoreObserver {
public:
    // Loads the rows shown at construction; later changes reach the mirror only through the
    // observer calls.
    explicit Mirror(const TreeItemStore& tree) : m_tree(tree) { Reload(); }
    // Only the range is noted here. The texts are read in EndInsertRows, when the store already
    // holds the new rows.
    void BeginInsertRows(int first, int last) override { m_pending = {first, last}; }
    void EndInsertRows() override {
        for (int row = m_pending.first; row <= m_pending.second; ++row)
            rows.insert(rows.begin() + row, m_tree.GetRowText(row, 0));
    }
    void BeginRemoveRows(int first, int last) override {
        // Rows are erased at Begin, while the indices still refer to the rows being removed.
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
    }
    void EndRemoveRows() override {}
    // at() throws on an index outside the mirror, so a RowChanged for a row the mirror never
    // received shows up as an error.
    void RowChanged(int row) override { rows.at(static_cast<size_t>(row)) = m_tree.GetRowText(row, 0); }
    void BeginReset() override {}
    void EndReset() override { Reload(); }

    std::string Joined() const {
        std::string names;
        for (size_t n = 0; n < rows.size(); ++n)
            names += (n ? " " : "") + rows[n];
        return names;
    }
    std::vector<std::string> rows;

private:
    void Reload() {
        rows.clear();
        for (int row = 0; row < m_tree.RowCount(); ++row)
            rows.push_back(m_tree.GetRowText(row, 0));
    }
    const TreeItemStore& m_tree;
    std::pair<int, int> m_pending;
};

} // namespace

TEST(TreeItemStore, ShowsOnlyItemsWhoseAncestorsAreExpanded) {
    TreeItemStore tree;
    Mirror mirror(tree);
    // The observer is attached before filling, so the mirror must also follow the inserts that
    // Fill causes.
    tree.SetObserver(&mirror);
    Fill(tree);
    EXPECT_EQ(Shown(tree), "root top2") << "a child stays hidden until its parent is expanded";

    // Expanding root shows a, b and c but not a's children, which become visible only after a
    // itself is expanded.
    tree.ExpandItem(0, false);
    EXPECT_EQ(Shown(tree), "root a b c top2");
    tree.ExpandItem(1, false);
    EXPECT_EQ(Shown(tree), "root a a1 a2 b c top2") << "one level only";
    tree.ExpandItem(2, false);
    EXPECT_EQ(Shown(tree), "root a a1 a1x a2 b c top2");

    // Collapsing a hides a1, a1x and a2 together.
    tree.CollapseItem(1);
    EXPECT_EQ(Shown(tree), "root a b c top2");
    EXPECT_FALSE(tree.IsItemCollapsed(2)) << "a collapsed parent keeps its children's states";
    tree.ExpandItem(1, false);
    EXPECT_EQ(Shown(tree), "root a a1 a1x a2 b c top2") << "shown again as they were left";
    tree.ExpandItem(1, false);
    EXPECT_EQ(Shown(tree), "root a a1 a1x a2 b c top2") << "expanding again shows no row twice";

    // After every expand and collapse, the mirror built from observer calls must match the store.
    EXPECT_EQ(mirror.Joined(), Shown(tree));
    // With every item shown, item and row indices coincide: a1x is item 3 and row 3, at level 3.
    EXPECT_EQ(tree.RowOfItem(3), 3);
    EXPECT_EQ(tree.ItemOfRow(5), 5);
    EXPECT_EQ(tree.GetRowLevel(3), 3);
    tree.CollapseItem(0);
    // After collapsing root only root and top2 show: a1x has no row, and row 9 does not exist.
    EXPECT_EQ(tree.RowOfItem(3), -1);
    EXPECT_EQ(tree.ItemOfRow(9), -1);
    EXPECT_EQ(mirror.Joined(), "root top2");
}

TEST(TreeItemStore, ExpandingAllLevelsMarksEveryDescendantExpanded) {
    TreeItemStore tree;
    Fill(tree);
    // Items 0 to 6 form root's subtree, so the answer is top2's index, 7.
    EXPECT_EQ(tree.ExpandItem(0, true), 7) << "answers the item after the subtree";
    EXPECT_EQ(Shown(tree), "root a a1 a1x a2 b c top2");
    // c is marked expanded too, although it has no children below.
    for (int item = 0; item < 7; ++item)
        EXPECT_FALSE(tree.IsItemCollapsed(item)) << item;

    // A later one-level expand keeps the descendant states set by the all-levels expand.
    tree.CollapseItem(0);
    tree.ExpandItem(0, false);
    EXPECT_EQ(Shown(tree), "root a a1 a1x a2 b c top2") << "one level again shows them as they were left";
}

TEST(TreeItemStore, ExpandingAHiddenItemOnlyMarksIt) {
    TreeItemStore tree;
    Fill(tree);
    tree.ExpandItem(2, false); // a1, below the collapsed root
    // Expanding a1 while root is collapsed changes only its state. Once root and a are opened, a1x
    // shows without a further expand of a1.
    EXPECT_EQ(Shown(tree), "root top2");
    tree.ExpandItem(0, false);
    tree.ExpandItem(1, false);
    EXPECT_EQ(Shown(tree), "root a a1 a1x a2 b c top2");
}

TEST(TreeItemStore, CellsAndNumbers) {
    TreeItemStore tree;
    Fill(tree);
    // StoreItemInt and SetItemText both write cells that GetItemInt reads back as numbers.
    tree.StoreItemInt(3, 5, -1);
    tree.SetItemText(3, 4, "131596289");
    tree.SetItemText(3, 7, "ignored");
    // Item 42 does not exist; the write has no effect, and reading it gives empty text.
    tree.SetItemText(42, 0, "ignored");
    EXPECT_EQ(tree.GetItemInt(3, 5), -1);
    EXPECT_EQ(tree.GetItemInt(3, 4), 131596289);
    EXPECT_EQ(tree.GetItemInt(3, 1), 0) << "an empty cell reads as 0";
    EXPECT_EQ(tree.GetItemText(42, 0), "") << "a missing item reads as empty";
    // The parent of a1x is a1, item 2; top2 is at the top level and answers -1.
    EXPECT_EQ(tree.ParentItem(3), 2);
    EXPECT_EQ(tree.ParentItem(7), -1);
    // DeleteAllItems leaves neither items nor shown rows.
    tree.DeleteAllItems();
    EXPECT_EQ(tree.ItemCount(), 0);
    EXPECT_EQ(tree.RowCount(), 0);
}

TEST(TreeItemStore, KeysDecideByTheSelectedItemsState) {
    TreeItemStore tree;
    Fill(tree);
    tree.ExpandItem(0, false);
    tree.ExpandItem(1, false);
    // Rows: 0 root (expanded), 1 a (expanded), 2 a1 (collapsed, children), 3 a2 (no children),
    // 4 b, 5 c (collapsed, children marked), 6 top2 (top level, no children).
    const struct {
        const char* name;
        int row;
        TreeKey key;
        TreeDecision expected;
    } cases[] = {
        {"left collapses an expanded item", 1, TreeKey::kLeft, {TreeAction::kCollapse, 1}},
        {"left on a collapsed item selects its parent", 2, TreeKey::kLeft, {TreeAction::kSelectRow, 1}},
        {"left on a leaf selects its parent", 4, TreeKey::kLeft, {TreeAction::kSelectRow, 0}},
        {"left on a top-level collapsed item does nothing", 6, TreeKey::kLeft, {}},
        {"right on an expanded item selects its first child",
         1,
         TreeKey::kRight,
         {TreeAction::kSelectRow, 2}},
        {"right expands a collapsed item with children", 2, TreeKey::kRight, {TreeAction::kExpand, 2}},
        {"right on a leaf does nothing", 3, TreeKey::kRight, {}},
        {"plus expands a collapsed item", 2, TreeKey::kPadPlus, {TreeAction::kExpand, 2}},
        {"plus marks a leaf expanded too", 4, TreeKey::kPadPlus, {TreeAction::kExpand, 4}},
        {"plus on an expanded item does nothing", 1, TreeKey::kPadPlus, {}},
        {"minus collapses an expanded item", 0, TreeKey::kPadMinus, {TreeAction::kCollapse, 0}},
        {"minus on a collapsed item does nothing", 2, TreeKey::kPadMinus, {}},
        {"star expands every level of a collapsed item", 2, TreeKey::kStar, {TreeAction::kExpandAll, 2}},
        {"star on an expanded item does nothing", 1, TreeKey::kStar, {}},
        {"no row", -1, TreeKey::kLeft, {}},
        {"a row past the end", 7, TreeKey::kRight, {}},
    };
    // Each decision is an action with its target row. An empty TreeDecision means no action, as
    // for no row and for row 7, one past the last shown row.
    for (const auto& c : cases)
        EXPECT_EQ(store::DecideTreeKey(tree, c.row, c.key), c.expected) << c.name;

    // Right on an expanded item whose children are none: nothing to select.
    tree.ExpandItem(4, false);
    EXPECT_EQ(store::DecideTreeKey(tree, 4, TreeKey::kRight), TreeDecision{});
}

TEST(TreeItemStore, AClickOnTheBoxTogglesAndElsewhereOpens) {
    TreeItemStore tree;
    Fill(tree);
    tree.ExpandItem(0, false);
    tree.ExpandItem(1, false);
    // Row 2 is a1 at level 2: its box spans x 32-47.
    const struct {
        const char* name;
        int row;
        int x;
        TreeDecision expected;
    } cases[] = {
        {"on the box", 2, 32, {TreeAction::kToggle, 2}},
        {"the box's last pixel", 2, 47, {TreeAction::kToggle, 2}},
        {"in the indent", 2, 31, {TreeAction::kOpenRow, 2}},
        {"on the image", 2, 48, {TreeAction::kOpenRow, 2}},
        {"on the root's box", 0, 5, {TreeAction::kToggle, 0}},
        {"the box of an item without children does nothing", 3, 40, {}},
        {"beside the box of an item without children opens it", 3, 60, {TreeAction::kOpenRow, 3}},
        {"on no row", -1, 40, {}},
    };
    // A click inside an item's box toggles it, and a click anywhere else on the row opens it. The
    // indent before the box counts as elsewhere, and an item without children has no box to
    // toggle.
    for (const auto& c : cases)
        EXPECT_EQ(store::DecideTreeClick(tree, c.row, c.x), c.expected) << c.name;
}
