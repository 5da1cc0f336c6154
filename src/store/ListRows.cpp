#include "store/ListRows.h"

#include <algorithm>

namespace store {

namespace {
const std::string kEmpty;
}

const std::string& ListRows::Cell(int row, int column) const {
    if (row < 0 || row >= Count() || column < 0)
        return kEmpty;
    const std::vector<std::string>& cells = m_rows[static_cast<size_t>(row)].cells;
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : kEmpty;
}

int ListRows::Insert(int position, ListRow row) {
    position = std::clamp(position, 0, Count());
    if (m_observer)
        m_observer->BeginInsertRows(position, position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    modified = true;
    if (m_observer)
        m_observer->EndInsertRows();
    return position;
}

void ListRows::AppendAll(std::vector<ListRow> rows) {
    if (rows.empty())
        return;
    const int first = Count();
    if (m_observer)
        m_observer->BeginInsertRows(first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    modified = true;
    if (m_observer)
        m_observer->EndInsertRows();
}

void ListRows::SetCell(int row, int column, std::string text) {
    if (row < 0 || row >= Count() || column < 0)
        return;
    std::vector<std::string>& cells = m_rows[static_cast<size_t>(row)].cells;
    if (static_cast<size_t>(column) >= cells.size())
        cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = std::move(text);
    modified = true;
    if (m_observer)
        m_observer->RowChanged(row);
}

void ListRows::SetImage(int row, int image) {
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].image = image;
    if (m_observer)
        m_observer->RowChanged(row);
}

void ListRows::SetItemData(int row, int64_t data) {
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].itemData = data;
}

void ListRows::Remove(int row) {
    if (row < 0 || row >= Count())
        return;
    if (m_observer)
        m_observer->BeginRemoveRows(row, row);
    m_rows.erase(m_rows.begin() + row);
    modified = true;
    if (m_observer)
        m_observer->EndRemoveRows();
}

void ListRows::Clear() {
    if (m_observer)
        m_observer->BeginReset();
    m_rows.clear();
    modified = true;
    if (m_observer)
        m_observer->EndReset();
}

void ListRows::Reorder(const std::vector<int>& order) {
    if (order.size() != m_rows.size())
        return;
    std::vector<bool> seen(order.size(), false);
    for (int old : order) {
        if (old < 0 || old >= Count() || seen[static_cast<size_t>(old)])
            return; // not a permutation: a row would be lost or doubled
        seen[static_cast<size_t>(old)] = true;
    }
    if (m_observer)
        m_observer->BeginReorder();
    std::vector<ListRow> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newIndexOfOld(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(m_rows[static_cast<size_t>(order[i])]));
        newIndexOfOld[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);
    if (m_observer)
        m_observer->EndReorder(newIndexOfOld);
}

void ListRows::NotifyReset() {
    if (m_observer) {
        m_observer->BeginReset();
        m_observer->EndReset();
    }
}

} // namespace store
