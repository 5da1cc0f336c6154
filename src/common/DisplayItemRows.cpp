/*
 * Loads one catalogue table into rows sorted by each entry's order, lets the settings page switch
 * rows on or off and move them, and writes the result back with Store. Each row holds a copy of
 * its entry, so edits touch the catalogue only when Store runs. Store finds each row's entry again
 * by `item.position`. MoveUp and MoveDown sort the selection and drop duplicates, check its
 * bounds, then hand it to MoveBlock.
 */
#include "common/DisplayItemRows.h"

#include <algorithm>
#include <array>

namespace common {
namespace {

constexpr int kEntries = DisplayItemCatalogue::kEntryCount;

// An entry of the table's defaults; the empty entries have no name.
bool IsUsed(const CDisplayItem& item) {
    return !item.shortName.empty();
}

} // namespace

DisplayItemRows::DisplayItemRows(const DisplayItemCatalogue& catalogue, int table) : m_table(table) {
    Load(catalogue);
}

void DisplayItemRows::Load(const DisplayItemCatalogue& catalogue) {
    m_rows.clear();
    // Marks the entries already placed, so no entry is taken twice when two share an order.
    std::array<bool, kEntries> placed{};
    const auto add = [&](int n) {
        const CDisplayItem& item = catalogue.Entry(m_table, n);
        // A required entry starts on even when its show value is 0.
        m_rows.push_back({item, item.show != 0 || item.required != 0});
        placed[static_cast<size_t>(n)] = true;
    };
    // Example: orders 0,1,1,3. Place 0 takes the order-0 entry and place 1 the first order-1
    // entry. Place 2 matches nothing, so the loop stops. The second order-1 entry and the order-3
    // entry are then added by the loop below, in entry-number order.
    for (int place = 0; place < kEntries; ++place) {
        int found = -1;
        for (int n = 0; n < kEntries && found < 0; ++n) {
            if (!placed[static_cast<size_t>(n)] && catalogue.Entry(m_table, n).order == place)
                found = n;
        }
        if (found < 0)
            break;
        add(found);
    }
    // An empty entry (order 0) may have taken place 0 before a used one only in a broken table:
    // such rows are dropped and the used entries left out follow.
    std::erase_if(m_rows, [](const Row& row) { return !IsUsed(row.item); });
    // Runs after the erase, so the leftovers follow the rows kept. Empty entries are never added.
    for (int n = 0; n < kEntries; ++n) {
        if (!placed[static_cast<size_t>(n)] && IsUsed(catalogue.Entry(m_table, n)))
            add(n);
    }
}

ItemRowState DisplayItemRows::State(int row) const {
    // `at` throws std::out_of_range for a row outside 0..Count()-1.
    const Row& r = m_rows.at(static_cast<size_t>(row));
    if (r.item.required != 0)
        return ItemRowState::kRequired;
    return r.on ? ItemRowState::kOn : ItemRowState::kOff;
}

bool DisplayItemRows::Toggle(int row) {
    Row& r = m_rows.at(static_cast<size_t>(row));
    if (r.item.required != 0)
        return false;
    r.on = !r.on;
    return true;
}

void DisplayItemRows::Show(int row) {
    m_rows.at(static_cast<size_t>(row)).on = true;
}

std::string DisplayItemRows::Hide(int row) {
    Row& r = m_rows.at(static_cast<size_t>(row));
    if (r.item.required != 0)
        return kItemCannotBeHiddenText;
    r.on = false;
    return {};
}

bool DisplayItemRows::IsValidSelection(const std::vector<int>& selected) const {
    // Checks only the first and last values, so it relies on the selection being sorted and free
    // of duplicates.
    return !selected.empty() && selected.front() >= 0 && selected.back() < Count();
}

DisplayItemRows::Move DisplayItemRows::MoveUp(std::vector<int> selected) {
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    Move move;
    move.rows = selected;
    // In a column table row 1 cannot move into row 0, so up needs rows from 2. The tree can move
    // row 1 up to 0.
    const int lowest = isTree() ? 1 : 2;
    if (!IsValidSelection(selected) || selected.front() < lowest)
        return move;
    // Example: rows 0-5 with {2,4} selected. The rest is 0,1,3,5; the block goes in at index 1,
    // giving 0,2,4,1,3,5. The new selection is {1,2}.
    return MoveBlock(selected, selected.front() - 1);
}

DisplayItemRows::Move DisplayItemRows::MoveDown(std::vector<int> selected) {
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    Move move;
    move.rows = selected;
    if (!IsValidSelection(selected))
        return move;
    if (!isTree() && selected.front() == 0) {
        move.refusal = kItemCannotMoveText;
        return move;
    }
    // A block already touching the bottom stays put, with no refusal text.
    if (selected.back() == Count() - 1)
        return move;
    // firstTarget never exceeds the number of unselected rows, because every selected row lies at
    // or below back < Count()-1. Example: rows 0-4 with {1,3} selected gives 0,2,1,3,4 and
    // selection {2,3}.
    return MoveBlock(selected, selected.front() + 1);
}

DisplayItemRows::Move DisplayItemRows::MoveBlock(const std::vector<int>& selected, int firstTarget) {
    std::vector<Row> block;
    std::vector<Row> rest;
    size_t next = 0;
    for (int row = 0; row < Count(); ++row) {
        if (next < selected.size() && selected[next] == row) {
            block.push_back(m_rows[static_cast<size_t>(row)]);
            ++next;
        } else {
            rest.push_back(m_rows[static_cast<size_t>(row)]);
        }
    }
    // firstTarget is an index into the unselected rows, not into the old list.
    rest.insert(rest.begin() + firstTarget, block.begin(), block.end());
    m_rows = std::move(rest);
    Move move;
    move.moved = true;
    for (int i = 0; i < static_cast<int>(block.size()); ++i)
        move.rows.push_back(firstTarget + i);
    return move;
}

void DisplayItemRows::Store(DisplayItemCatalogue& catalogue) const {
    for (int row = 0; row < Count(); ++row) {
        const Row& r = m_rows[static_cast<size_t>(row)];
        // Writes through the entry's own number, so entries with no row, such as empty ones, keep
        // their values.
        CDisplayItem& entry = catalogue.Entry(m_table, r.item.position);
        entry.order = row;
        // An on row with show 0 (loaded off, then switched on) writes 1; a row loaded with 2 keeps
        // 2.
        if (!r.on && r.item.required == 0)
            entry.show = 0;
        else
            entry.show = r.item.show != 0 ? r.item.show : 1;
    }
}

void ResetDisplayTable(DisplayItemCatalogue& catalogue, int table) {
    // The column numbers are saved by entry number, because ResetDisplayItems sets them back to -1
    // (0 in the tree).
    std::array<int, kEntries> columns{};
    for (int n = 0; n < kEntries; ++n)
        columns[static_cast<size_t>(n)] = catalogue.Entry(table, n).columnIndex;
    catalogue.ResetDisplayItems(table);
    for (int n = 0; n < kEntries; ++n)
        catalogue.Entry(table, n).columnIndex = columns[static_cast<size_t>(n)];
}

} // namespace common
