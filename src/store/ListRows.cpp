#include "store/ListRows.h"

#include <algorithm>
#include <charconv>

#include "common/MailItem.h"
#include "store/MailState.h"

namespace store {

int UnreadUnderRule(const ListRow& row, int flagColumn, bool trashRule) {
    if (flagColumn < 0)
        return 0;
    int64_t value = 0; // decimal, signed when the top bit is set; empty reads as 0
    const std::string_view text = row.Cell(flagColumn);
    std::from_chars(text.data(), text.data() + text.size(), value);
    const auto flags = static_cast<uint32_t>(value);
    if (flags & common::kMailFlagRead)
        return 0;
    return trashRule && !HasNoMoveFlags(flags) ? 0 : 1;
}

ListRows::ListRows(const ListRows& other) {
    other.Settle();
    *this = other;
}

ListRows::ListRows(ListRows&& other) noexcept {
    TakeFrom(other);
}

ListRows& ListRows::operator=(const ListRows& other) {
    if (this == &other)
        return *this;
    other.Settle();
    DropDeferral();
    m_rows = other.m_rows;
    CopyStateFrom(other);
    return *this;
}

ListRows& ListRows::operator=(ListRows&& other) noexcept {
    if (this != &other)
        TakeFrom(other);
    return *this;
}

void ListRows::TakeFrom(ListRows& other) {
    other.Settle();
    DropDeferral();
    m_rows = std::move(other.m_rows);
    CopyStateFrom(other);
}

void ListRows::CopyStateFrom(const ListRows& other) {
    m_observer = other.m_observer;
    m_unreadFlagColumn = other.m_unreadFlagColumn;
    m_unreadTrashRule = other.m_unreadTrashRule;
    m_unreadCount = other.m_unreadCount;
    modified = other.modified;
    loaded = other.loaded;
}

void ListRows::Defer(DeferredCounts counts, std::function<std::vector<ListRow>()> read) {
    if (m_observer)
        m_observer->BeginReset();
    DropDeferral();
    m_rows.clear();
    m_rows.shrink_to_fit();
    auto deferral = std::make_shared<Deferral>();
    deferral->counts = counts;
    deferral->read = std::move(read);
    m_deferral = std::move(deferral);
    m_unreadFlagColumn = -2;
    m_deferred.store(true, std::memory_order_release);
    if (m_observer)
        m_observer->EndReset();
}

void ListRows::DropDeferral() {
    if (!m_deferral)
        return;
    std::lock_guard lock(m_deferral->mutex);
    m_deferred.store(false, std::memory_order_release);
    m_deferral->read = nullptr;
}

void ListRows::SettleDeferred() const {
    const std::shared_ptr<Deferral> deferral = m_deferral;
    std::lock_guard lock(deferral->mutex);
    if (!m_deferred.load(std::memory_order_relaxed))
        return; // another thread read them meanwhile
    std::vector<ListRow> rows = deferral->read();
    deferral->read = nullptr;
    m_rows = std::move(rows);
    m_unreadFlagColumn = -2; // counted again when asked
    m_deferred.store(false, std::memory_order_release);
}

int ListRows::KnownCount() const {
    if (deferred()) {
        std::lock_guard lock(m_deferral->mutex);
        if (m_deferred.load(std::memory_order_relaxed))
            return m_deferral->counts.count;
    }
    return static_cast<int>(m_rows.size());
}

int ListRows::UnreadUnderRule(const ListRow& row) const {
    return store::UnreadUnderRule(row, m_unreadFlagColumn, m_unreadTrashRule);
}

int ListRows::UnreadCount(int flagColumn, bool trashRule) const {
    if (deferred()) {
        std::lock_guard lock(m_deferral->mutex);
        const DeferredCounts& counts = m_deferral->counts;
        if (m_deferred.load(std::memory_order_relaxed) && counts.flagColumn == flagColumn &&
            counts.trashRule == trashRule)
            return counts.unread;
    }
    Settle();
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
    Settle();
    if (row < 0 || row >= Count())
        return {};
    return m_rows[static_cast<size_t>(row)].Cell(column);
}

int ListRows::Insert(int position, ListRow row) {
    Settle();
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
    Settle();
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
    Settle();
    std::vector<ListRow> dropped;
    dropped.reserve(m_rows.size() - std::min(m_rows.size(), rows.size()));
    CloseUp(rows, &dropped);
    return dropped;
}

void ListRows::DropAllBut(const std::vector<int>& rows) {
    CloseUp(rows, nullptr);
}

void ListRows::CloseUp(const std::vector<int>& rows, std::vector<ListRow>* dropped) {
    Settle();
    if (m_observer)
        m_observer->BeginReset();
    // The kept rows close up in place: a second list of a hundred thousand rows would cost its
    // fresh memory, and keeping every row moves nothing.
    size_t kept = 0;
    int next = 0; // the first row not yet kept or dropped
    const auto drop = [&](int row) {
        if (dropped)
            dropped->push_back(std::move(m_rows[static_cast<size_t>(row)]));
    };
    for (int row : rows) {
        if (row < next || row >= Count())
            continue; // not ascending or past the end: each row is kept once at most
        for (; next < row; ++next)
            drop(next);
        if (kept != static_cast<size_t>(row))
            m_rows[kept] = std::move(m_rows[static_cast<size_t>(row)]);
        ++kept;
        next = row + 1;
    }
    for (; next < Count(); ++next)
        drop(next);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(kept), m_rows.end());
    m_unreadCount = 0;
    for (const ListRow& row : m_rows)
        m_unreadCount += UnreadUnderRule(row);
    modified = true;
    if (m_observer)
        m_observer->EndReset();
}

void ListRows::SetCell(int row, int column, std::string_view text) {
    Settle();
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
    Settle();
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].image = image;
    if (m_observer)
        m_observer->RowChanged(row);
}

void ListRows::SetItemData(int row, int64_t data) {
    Settle();
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].itemData = data;
}

void ListRows::Remove(int row) {
    Settle();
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
    DropDeferral(); // put-off rows go unread
    m_rows.clear();
    m_unreadCount = 0;
    modified = true;
    if (m_observer)
        m_observer->EndReset();
}

void ListRows::Reorder(const std::vector<int>& order) {
    Settle();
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
    std::vector<int> newIndexOfOld(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newIndexOfOld[static_cast<size_t>(order[i])] = static_cast<int>(i);
    // The rows move round each cycle of the permutation in place: a second vector of a hundred
    // thousand rows would cost more in fresh pages than the moves themselves.
    std::vector<bool> placed(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        ListRow held = std::move(m_rows[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<size_t>(order[at]);
            if (from == start)
                break;
            m_rows[at] = std::move(m_rows[from]);
            at = from;
        }
        m_rows[at] = std::move(held);
    }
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
