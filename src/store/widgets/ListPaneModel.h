#pragma once
// The Qt table model over one list pane: the pane's columns as headers, its rows' texts as cells
// and the row icon in the first column. It listens to the pane's rows, so every change made
// through ListRows reaches the views, and keeps persistent indexes (selection, current row) on
// their rows when the rows are put into another order.

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <vector>

#include "store/ListPane.h"

namespace store {

class ListPaneModel : public QAbstractTableModel, public ListRowsObserver {
    Q_OBJECT
public:
    // Observes `pane.rows` until destroyed; the pane must outlive the model.
    explicit ListPaneModel(ListPane& pane, QObject* parent = nullptr);
    ~ListPaneModel() override;

    ListPane& pane() const { return m_pane; }
    // The row image list: a row's image number picks its icon; numbers outside it show none.
    void SetRowIcons(std::vector<QIcon> icons);
    // Tells the views that column titles changed (the sort marker moved).
    void HeadersChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ListRowsObserver
    void BeginInsertRows(int first, int last) override;
    void EndInsertRows() override;
    void BeginRemoveRows(int first, int last) override;
    void EndRemoveRows() override;
    void RowChanged(int row) override;
    void BeginReorder() override;
    void EndReorder(const std::vector<int>& newIndexOfOld) override;
    void BeginReset() override;
    void EndReset() override;

private:
    ListPane& m_pane;
    std::vector<QIcon> m_rowIcons;
};

// Runs `work` on the thread of `target` (the user-interface thread for a list's model) from its
// event loop: how a worker thread adds or changes rows without touching them itself.
void PostToListThread(QObject* target, std::function<void()> work);

} // namespace store
