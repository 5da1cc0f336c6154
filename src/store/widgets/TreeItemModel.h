#pragma once
// The Qt model over a TreeItemStore: its shown rows as flat rows of two columns, the name and the
// count. It follows the store's changes, so selection and current row stay on their rows.

#include <QAbstractTableModel>

#include "store/TreeItemStore.h"

namespace store {

class TreeItemModel : public QAbstractTableModel, public TreeItemStoreObserver {
    Q_OBJECT
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kCountColumn = 1;

    // Observes `tree` until destroyed; the tree must outlive the model.
    explicit TreeItemModel(TreeItemStore& tree, QObject* parent = nullptr);
    ~TreeItemModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // TreeItemStoreObserver
    void BeginInsertRows(int first, int last) override { beginInsertRows({}, first, last); }
    void EndInsertRows() override { endInsertRows(); }
    void BeginRemoveRows(int first, int last) override { beginRemoveRows({}, first, last); }
    void EndRemoveRows() override { endRemoveRows(); }
    void RowChanged(int row) override;
    void BeginReset() override { beginResetModel(); }
    void EndReset() override { endResetModel(); }

private:
    TreeItemStore& m_tree;
};

} // namespace store
