#pragma once
// Makes a view's current row follow its selection. A screen reader selects a row through the
// selection alone and leaves the current row where it was; a click or a key moves both. With
// this, the current row comes to the row so selected (once the selection's signal is over), so
// whatever the window does for a new current row (open a folder, show an entry) happens as for
// a click.

#include <QObject>

class QAbstractItemView;
class QItemSelection;

namespace store {

class SelectionFollow : public QObject {
    Q_OBJECT
public:
    // Follows the selection model `view` has now, for as long as the view lives.
    explicit SelectionFollow(QAbstractItemView* view);

signals:
    // The current row moved to `row`, which had been selected while another row was current.
    void followed(int row);

private:
    void OnSelectionChanged(const QItemSelection& selected);
    void Follow(const QItemSelection& selected);

    QAbstractItemView* m_view;
};

} // namespace store
