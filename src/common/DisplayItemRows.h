#pragma once
// The rows of one display-item table as the list-item and tree-item settings pages show and edit
// them: in display order, switched on or off, moved in blocks, and written back as the table's
// order and show values. A column table keeps its first row in place; the tree does not.

#include <string>
#include <vector>

#include "common/DisplayItems.h"

namespace common {

constexpr const char* kItemCannotBeHiddenText = "この項目は無効にできません";
constexpr const char* kItemCannotMoveText = "この項目は移動できません";

// The state a row shows: off, on, or on for good (a required entry).
enum class ItemRowState { kOff = 0, kOn = 1, kRequired = 2 };

class DisplayItemRows {
public:
    // The rows of `table` (0-4) of the catalogue.
    DisplayItemRows(const DisplayItemCatalogue& catalogue, int table);

    // Fills the rows from the catalogue's table again: for each place from 0 the entry with that
    // order, stopping at the first place no entry has; an entry no place reached (two entries of
    // one order in an edited settings file) follows at the end, so none drops out of the page.
    void Load(const DisplayItemCatalogue& catalogue);

    int table() const { return m_table; }
    bool isTree() const { return m_table == kFolderTreeTable; }
    int Count() const { return static_cast<int>(m_rows.size()); }
    // The catalogue entry a row shows, as it was loaded.
    const CDisplayItem& Item(int row) const { return m_rows.at(static_cast<size_t>(row)).item; }
    ItemRowState State(int row) const;

    // A click on the row's state: on becomes off and off on; a required row stays on (false).
    bool Toggle(int row);
    // "表示する": the row on.
    void Show(int row);
    // "表示しない": the row off; a required row stays on and the refusal text comes back.
    std::string Hide(int row);

    struct Move {
        bool moved = false;
        std::string refusal;   // the text the page shows instead of moving, or empty
        std::vector<int> rows; // where the moved rows are now (the selection to keep)
    };
    // "上へ" and "下へ": the selected rows (any order) move one place as one block, keeping their
    // order, and close up behind them. In a column table the first row never moves and nothing
    // moves into it: up does nothing from row 0 or 1, down from row 0 is refused.
    Move MoveUp(std::vector<int> selected);
    Move MoveDown(std::vector<int> selected);

    // OK: each row's entry takes the row's number as its order and shows when the row is on. A
    // row left on keeps the show value it had (the tree's "expanded" 2); one switched on gets 1.
    void Store(DisplayItemCatalogue& catalogue) const;

private:
    struct Row {
        CDisplayItem item;
        bool on = false;
    };
    bool IsValidSelection(const std::vector<int>& selected) const;
    Move MoveBlock(const std::vector<int>& selected, int firstTarget);

    int m_table;
    std::vector<Row> m_rows;
};

// "初期値に戻す": the table's defaults, keeping the column numbers the lists gave its entries
// (the lists are not built again until the changed order is confirmed).
void ResetDisplayTable(DisplayItemCatalogue& catalogue, int table);

} // namespace common
