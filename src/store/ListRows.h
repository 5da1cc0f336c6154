#pragma once
// The rows of one list pane: the texts of every column (the hidden file and "Flag" columns
// included) and the row's icon. A list control that shows the rows listens through
// ListRowsObserver; everything else changes rows only through this class, on one thread (the
// user-interface thread once a window shows the list).
//
// The rows may be put off (Defer): only their number and unread count are known, and the rows
// themselves are read the first time anything looks at them or changes them, on whichever thread
// that is. A run starts with fifty folders of which the user looks at one or two.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "store/ListRow.h"

namespace store {

// Told about every change, so a view can follow (Qt's begin/end model signals map onto these).
class ListRowsObserver {
public:
    virtual ~ListRowsObserver() = default;
    virtual void BeginInsertRows(int first, int last) = 0;
    virtual void EndInsertRows() = 0;
    virtual void BeginRemoveRows(int first, int last) = 0;
    virtual void EndRemoveRows() = 0;
    // A cell text or the icon of the row changed.
    virtual void RowChanged(int row) = 0;
    // The rows are about to be put into another order; afterwards newIndexOfOld[old] = new.
    virtual void BeginReorder() = 0;
    virtual void EndReorder(const std::vector<int>& newIndexOfOld) = 0;
    // Everything (rows and columns) is replaced.
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
};

// 1 when the row's mail is unread under ListRows::UnreadCount's rule, else 0.
int UnreadUnderRule(const ListRow& row, int flagColumn, bool trashRule);

class ListRows {
public:
    ListRows() = default;
    // A copy or a move reads put-off rows first: the reading belongs to this list's pane.
    ListRows(const ListRows& other);
    ListRows(ListRows&& other) noexcept;
    ListRows& operator=(const ListRows& other);
    ListRows& operator=(ListRows&& other) noexcept;

    int Count() const {
        Settle();
        return static_cast<int>(m_rows.size());
    }
    const ListRow& Row(int row) const {
        Settle();
        return m_rows.at(static_cast<size_t>(row));
    }
    // The text of a cell; an empty text for a row or column that does not exist. Valid until
    // that row changes.
    std::string_view Cell(int row, int column) const;

    // Inserts at `position` (clamped to 0..Count()); answers the new row's index.
    int Insert(int position, ListRow row);
    int Append(ListRow row) { return Insert(Count(), std::move(row)); }
    // Appends many rows at once (a view hears of them as one insertion).
    void AppendAll(std::vector<ListRow> rows) { InsertAll(Count(), std::move(rows)); }
    // Inserts many rows at `position` (clamped to 0..Count()), heard of as one insertion.
    void InsertAll(int position, std::vector<ListRow> rows);
    // Keeps only the rows at the ascending indices `rows` and drops the others; a view hears of
    // it as one reset, since the dropped rows lie all over the list. Answers the dropped rows, in
    // their order.
    std::vector<ListRow> KeepOnly(const std::vector<int>& rows);
    // KeepOnly for a caller that has no use for the dropped rows: they go at once.
    void DropAllBut(const std::vector<int>& rows);
    // Each of these does nothing for a row that does not exist.
    void SetCell(int row, int column, std::string_view text);
    void SetImage(int row, int image);
    void SetItemData(int row, int64_t data);
    void Remove(int row);
    void Clear();
    // Puts the rows into a new order: order[new index] = old index, a permutation of 0..Count()-1.
    void Reorder(const std::vector<int>& order);
    // Tells the observer that everything changed (after the columns of the list were rebuilt).
    void NotifyReset();

    // Puts the rows off: `read` answers them, in order, when first needed; until then the list
    // counts `count` rows of which `unread` are unread under (`flagColumn`, `trashRule`). The
    // rows held so far go; the observer hears of a reset. Clear() drops put-off rows unread.
    struct DeferredCounts {
        int count = 0;
        int unread = 0;
        int flagColumn = -1;
        bool trashRule = false;
    };
    void Defer(DeferredCounts counts, std::function<std::vector<ListRow>()> read);
    bool deferred() const { return m_deferred.load(std::memory_order_acquire); }
    // The number of rows without reading put-off rows: for counts shown beside a folder.
    int KnownCount() const;

    // The rows whose mail is unread: the read bit 0x1 of the row's flags word (in `flagColumn`)
    // is clear and, with `trashRule`, none of the item-origin bits 0x730000 is set (such a trash
    // row holds a deleted item, not a mail). No flag column (-1): none. The count is kept up to
    // date as rows change; asked with another rule, it counts once and follows that rule on.
    int UnreadCount(int flagColumn, bool trashRule) const;

    // Set by every change of a cell or of the row set; cleared by reading the list file and by
    // writing it.
    bool modified = true;
    // The rows belong in the list file: read from it, or filled by the list code. Set by reading
    // the list file.
    bool loaded = false;

    void SetObserver(ListRowsObserver* observer) { m_observer = observer; }
    ListRowsObserver* observer() const { return m_observer; }

private:
    // 1 when the row counts as unread under the rule the count follows, else 0.
    int UnreadUnderRule(const ListRow& row) const;
    // Reads put-off rows, once.
    void Settle() const {
        if (m_deferred.load(std::memory_order_acquire))
            SettleDeferred();
    }
    void SettleDeferred() const;
    void DropDeferral();
    void TakeFrom(ListRows& other);
    // Everything but the rows and the deferral, shared by the copy and the move.
    void CopyStateFrom(const ListRows& other);
    // Keeps the rows at the ascending indices `rows`; the others go into `dropped`, when given.
    void CloseUp(const std::vector<int>& rows, std::vector<ListRow>* dropped);

    struct Deferral {
        std::mutex mutex;
        DeferredCounts counts;
        std::function<std::vector<ListRow>()> read;
    };

    mutable std::vector<ListRow> m_rows;
    mutable std::atomic<bool> m_deferred{false};
    std::shared_ptr<Deferral> m_deferral;
    ListRowsObserver* m_observer = nullptr;
    // The unread count and the rule it follows; no rule yet: column -2.
    mutable int m_unreadFlagColumn = -2;
    mutable bool m_unreadTrashRule = false;
    mutable int m_unreadCount = 0;
};

} // namespace store
