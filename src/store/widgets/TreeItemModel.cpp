/*
 * Shows the store's rows to Qt views as a flat table of two columns and registers itself as the
 * store's observer. Each store notification becomes the matching Qt model signal, so views stay in
 * step with inserts, removals, changes and resets.
 */
#include "store/widgets/TreeItemModel.h"

namespace store {

TreeItemModel::TreeItemModel(TreeItemStore& tree, QObject* parent)
    : QAbstractTableModel(parent), m_tree(tree) {
    m_tree.SetObserver(this);
}

TreeItemModel::~TreeItemModel() {
    // Unregisters, so the store calls no observer after the model is gone.
    m_tree.SetObserver(nullptr);
}

int TreeItemModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; a valid parent answers 0, which keeps the table flat.
    return parent.isValid() ? 0 : m_tree.RowCount();
}

int TreeItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TreeItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // Any column other than the name column reads the count cell.
    const int cell = index.column() == kNameColumn ? kTreeColumnName : kTreeColumnCount;
    return QString::fromStdString(m_tree.GetRowText(index.row(), cell));
}

QVariant TreeItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == kNameColumn ? QStringLiteral("ﾌｫﾙﾀﾞ名") : QStringLiteral("ｱｲﾃﾑ");
}

Qt::ItemFlags TreeItemModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TreeItemModel::RowChanged(int row) {
    // The changed range spans both columns of the row, 0 to 1.
    emit dataChanged(index(row, 0), index(row, 1));
}

} // namespace store
