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
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selected.isEmpty() || selected.contains(selection->currentIndex()) ||
        QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QModelIndex first = selected.indexes().front();
    const QModelIndex row = first.siblingAtColumn(
        selection->currentIndex().isValid() ? selection->currentIndex().column() : first.column());
    selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    emit followed(row.row());
}

} // namespace store
