#include "store/widgets/SelectionFollow.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QItemSelectionModel>

namespace store {

SelectionFollow::SelectionFollow(QAbstractItemView* view) : QObject(view), m_view(view) {
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { OnSelectionChanged(selected); });
}

void SelectionFollow::OnSelectionChanged(const QItemSelection& selected) {
    // A click or a key makes the row current before it selects it: then the current row is
    // already among the newly selected ones and nothing is to follow. A drag with the button
    // held selects first and moves the current row after, itself.
    if (selected.isEmpty() || selected.contains(m_view->selectionModel()->currentIndex()) ||
        QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // The current row moves once the selection's own signal is over: what the window does for
    // a new current row (open a folder, rebuild the view) does not run inside it.
    QMetaObject::invokeMethod(
        this, [this, selected] { Follow(selected); }, Qt::QueuedConnection);
}

void SelectionFollow::Follow(const QItemSelection& selected) {
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndexList indexes = selected.indexes();
    // The row may have left the selection since. (The window may have made it current meanwhile,
    // keeping its selection in view: it is still the row the reader chose.)
    if (indexes.isEmpty() || !selection->isSelected(indexes.front()))
        return;
    const QModelIndex current = selection->currentIndex();
    const QModelIndex row = indexes.front().siblingAtColumn(current.isValid() ? current.column() : 0);
    selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    emit followed(row.row());
}

} // namespace store
