#pragma once
// Draws the cells of the folder tree control: the indent, the plus or minus box (or a loaded web
// tab's mark) and the row image before the name, the count right-aligned, both in the colours
// the control gives the row.

#include <QStyledItemDelegate>

namespace store {

class CTreeListCtrl;

class TreeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TreeRowDelegate(CTreeListCtrl* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CTreeListCtrl* m_view;
    QIcon m_expandBox;
    QIcon m_collapseBox;
    QIcon m_pageLoading;
    QIcon m_pageLoaded;
};

} // namespace store
