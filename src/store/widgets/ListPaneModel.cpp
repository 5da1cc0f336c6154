/*
 * Adapts a ListPane to Qt's table model. Row and column counts and cell texts are read from
 * pane.rows and pane.columns on every query. The model registers as the rows' observer, so each
 * insert, removal, change, reorder and reset reaches the views through the matching Qt begin and
 * end calls. Those observer calls must arrive as begin/end pairs, as Qt requires. PostToListThread
 * queues work onto a target object's thread.
 */
#include "store/widgets/ListPaneModel.h"

#include "frame/widgets/AccessibleNames.h"

#include <QMetaObject>

namespace store {

namespace {

// Converts the UTF-8 bytes with an explicit length, so the string_view need not end in a null.
QString CellText(const ListPane& pane, const QModelIndex& index) {
    const std::string_view text = pane.rows.Cell(index.row(), index.column());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Registers at once, so changes made after construction reach the views.
ListPaneModel::ListPaneModel(ListPane& pane, QObject* parent) : QAbstractTableModel(parent), m_pane(pane) {
    m_pane.rows.SetObserver(this);
}

// Clears the observer only if it is still this model, leaving another registered observer
// untouched.
ListPaneModel::~ListPaneModel() {
    if (m_pane.rows.observer() == this)
        m_pane.rows.SetObserver(nullptr);
}

// Only column 0 shows an icon, so only that column is reported changed; with no rows, no signal is
// sent.
void ListPaneModel::SetRowIcons(std::vector<QIcon> icons) {
    m_rowIcons = std::move(icons);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

// Reports every section, since which titles changed is not tracked.
void ListPaneModel::HeadersChanged() {
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A valid parent asks for children, and a flat table has none, so it answers 0.
int ListPaneModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_pane.rows.Count();
}

int ListPaneModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_pane.columns.Count();
}

// Out-of-range indexes answer an empty variant instead of reading past the rows or columns.
QVariant ListPaneModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_pane.rows.Count() || index.column() >= m_pane.columns.Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(m_pane, index);
    case Qt::AccessibleTextRole:
        // A cell may hold a line break (a subject decoded from another program's mail); a screen
        // reader reads a row's name as one line.
        return frame::OneLine(CellText(m_pane, index));
    // An image number outside m_rowIcons shows no icon: for example, image 3 with three icons
    // loaded.
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        const int image = m_pane.rows.Row(index.row()).image;
        if (image < 0 || image >= static_cast<int>(m_rowIcons.size()))
            return {};
        return m_rowIcons[static_cast<size_t>(image)];
    }
    // A cell takes its column header's alignment.
    case Qt::TextAlignmentRole:
        return headerData(index.column(), Qt::Horizontal, role);
    default:
        return {};
    }
}

QVariant ListPaneModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_pane.columns.Count())
        return {};
    const ListColumn& column = m_pane.columns.columns[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(column.title);
    case Qt::TextAlignmentRole: {
        // Any alignment other than right or centre is left; every header is also vertically
        // centred.
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (column.alignment == common::CDisplayItem::kAlignRight)
            horizontal = Qt::AlignRight;
        else if (column.alignment == common::CDisplayItem::kAlignCentre)
            horizontal = Qt::AlignHCenter;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

// The invalid index, the space outside the rows, accepts drops; the rows themselves are selectable
// and draggable but are not drop targets.
Qt::ItemFlags ListPaneModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void ListPaneModel::BeginInsertRows(int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
}

void ListPaneModel::EndInsertRows() {
    endInsertRows();
}

void ListPaneModel::BeginRemoveRows(int first, int last) {
    beginRemoveRows(QModelIndex(), first, last);
}

void ListPaneModel::EndRemoveRows() {
    endRemoveRows();
}

void ListPaneModel::RowChanged(int row) {
    if (columnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// VerticalSortHint tells the views that only the row order changes.
void ListPaneModel::BeginReorder() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

// newIndexOfOld maps each old row to its new row. With {2, 0, 1}, a selection on old row 0 moves
// to row 2. A persistent index on a row outside the map becomes invalid.
void ListPaneModel::EndReorder(const std::vector<int>& newIndexOfOld) {
    // Selection and the current row follow their rows to where the new order put them.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        const bool known = old.row() >= 0 && static_cast<size_t>(old.row()) < newIndexOfOld.size();
        to.append(known ? index(newIndexOfOld[static_cast<size_t>(old.row())], old.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListPaneModel::BeginReset() {
    beginResetModel();
}

void ListPaneModel::EndReset() {
    endResetModel();
}

// A queued invocation always runs later from the target thread's event loop, even when called on
// that thread.
void PostToListThread(QObject* target, std::function<void()> work) {
    QMetaObject::invokeMethod(target, std::move(work), Qt::QueuedConnection);
}

} // namespace store
