#include "store/ListRows.h"

#include <algorithm>
#include <charconv>

#include "common/MailItem.h"
#include "store/MailState.h"

namespace store {

int ListRows::UnreadUnderRule(const ListRow& row) const {
    if (m_unreadFlagColumn < 0)
        return 0;
    int64_t value = 0; // decimal, signed when the top bit is set; empty reads as 0
    const std::string_view text = row.Cell(m_unreadFlagColumn);
    std::from_chars(text.data(), text.data() + text.size(), value);
    const auto flags = static_cast<uint32_t>(value);
    if (flags & common::kMailFlagRead)
        return 0;
    return m_unreadTrashRule && !HasNoMoveFlags(flags) ? 0 : 1;
}

int ListRows::UnreadCount(int flagColumn, bool trashRule) const {
    if (flagColumn != m_unreadFlagColumn || trashRule != m_unreadTrashRule) {
        m_unreadFlagColumn = flagColumn < 0 ? -1 : flagColumn;
        m_unreadTrashRule = trashRule;
        m_unreadCount = 0;
        for (const ListRow& row : m_rows)
            m_unreadCount += UnreadUnderRule(row);
    }
    return m_unreadCount;
}

std::string_view ListRows::Cell(int row, int column) const {
    if (row < 0 || row >= Count())
        return {};
    return m_rows[static_cast<size_t>(row)].Cell(column);
}

int ListRows::Insert(int position, ListRow row) {
    position = std::clamp(position, 0, Count());
    m_unreadCount += UnreadUnderRule(row);
    if (m_observer)
        m_observer->BeginInsertRows(position, position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    modified = true;
    if (m_observer)
        m_observer->EndInsertRows();
    return position;
}

void ListRows::InsertAll(int position, std::vector<ListRow> rows) {
    if (rows.empty())
        return;
    position = std::clamp(position, 0, Count());
    for (const ListRow& row : rows)
        m_unreadCount += UnreadUnderRule(row);
    if (m_observer)
        m_observer->BeginInsertRows(position, position + static_cast<int>(rows.size()) - 1);
    if (m_rows.empty())
        m_rows = std::move(rows); // the rows' own storage is taken over, not copied
    else
        m_rows.insert(m_rows.begin() + position, std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    modified = true;
    if (m_observer)
        m_observer->EndInsertRows();
}

std::vector<ListRow> ListRows::KeepOnly(const std::vector<int>& rows) {
    if (m_observer)
        m_observer->BeginReset();
    std::vector<ListRow> kept;
    kept.reserve(rows.size());
    std::vector<ListRow> dropped;
    dropped.reserve(m_rows.size() - std::min(m_rows.size(), rows.size()));
    int next = 0; // the first row not yet kept or dropped
    for (int row : rows) {
        if (row < next || row >= Count())
            continue; // not ascending or past the end: each row is kept once at most
        for (; next < row; ++next)
            dropped.push_back(std::move(m_rows[static_cast<size_t>(next)]));
        kept.push_back(std::move(m_rows[static_cast<size_t>(row)]));
        next = row + 1;
    }
    for (; next < Count(); ++next)
        dropped.push_back(std::move(m_rows[static_cast<size_t>(next)]));
    m_rows = std::move(kept);
    m_unreadCount = 0;
    for (const ListRow& row : m_rows)
        m_unreadCount += UnreadUnderRule(row);
    modified = true;
    if (m_observer)
        m_observer->EndReset();
    return dropped;
}

void ListRows::SetCell(int row, int column, std::string_view text) {
    if (row < 0 || row >= Count() || column < 0)
        return;
    ListRow& changed = m_rows[static_cast<size_t>(row)];
    const bool flagsChange = column == m_unreadFlagColumn;
    if (flagsChange)
        m_unreadCount -= UnreadUnderRule(changed);
    changed.SetCell(column, text);
    if (flagsChange)
        m_unreadCount += UnreadUnderRule(changed);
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
    m_unreadCount -= UnreadUnderRule(m_rows[static_cast<size_t>(row)]);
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
    m_unreadCount = 0;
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
