#pragma once
// The folder tree control: a list view that shows a tree. Its item store holds every node; the
// view shows the nodes whose ancestors are expanded, indented by level, with a plus or minus
// box and the row image, in the colour its owner's rules give each row. It expands and
// collapses on its own (box clicks, Left, Right, keypad + and -, "*") and reports the rest to
// its owner: a click beside the box opens the row, a double click, a right click, a drop of
// list rows from one of the list panes.

#include <QTreeView>

#include <cstdint>
#include <functional>
#include <optional>

#include "store/FolderTreeRules.h"
#include "store/TreeItemStore.h"
#include "store/widgets/TreeItemModel.h"
#include "store/widgets/TreeRowImages.h"

class QMimeData;

namespace store {

class CTreeListCtrl : public QTreeView {
    Q_OBJECT
public:
    // The count column's width; the name column takes the rest of the client width.
    static constexpr int kCountColumnWidth = 50;

    // The text colour (COLORREF) of a row from the owner's rules; none: the default colours.
    using RowColorFn = std::function<std::optional<uint32_t>(int row)>;
    // Whether rows of list `sourceListId` may be dropped on `row`, and how.
    using DropHitFn = std::function<DropHit(int sourceListId, int row)>;

    explicit CTreeListCtrl(QWidget* parent = nullptr);

    TreeItemStore& tree() { return m_tree; }
    const TreeItemStore& tree() const { return m_tree; }
    TreeItemModel* treeModel() const { return m_model; }
    TreeRowImages& images() { return m_images; }
    const TreeRowImages& images() const { return m_images; }

    void SetRowColorCallback(RowColorFn callback) { m_rowColor = std::move(callback); }
    void SetDropHitTest(DropHitFn hitTest) { m_dropHitTest = std::move(hitTest); }

    // Set by the owner while it rebuilds the tree.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    // The selected row; -1 when none.
    int SelectedRow() const;
    // Selects only `row` (none for -1), makes it current and scrolls it into view.
    void SelectRow(int row);
    // The row that was selected when the right button last went down.
    int RowBeforeRightPress() const { return m_rowBeforeRightPress; }

    // Expands or collapses the item of a shown row, as the user's keys and clicks do; expanding
    // reports expanded().
    void ExpandRow(int row, bool allLevels);
    void CollapseRow(int row);

    // Column widths: the client width less the count column, and the count column.
    void FitColumns();

    // How a row is drawn: its background (invalid: the view's own) and its text colour. A
    // selected row with the focus: the rule's colour or the highlight behind highlighted text;
    // without the focus: the button face behind the rule's colour. Others: the rule's colour.
    struct RowLook {
        QColor background;
        QColor text;
    };
    RowLook RowLookAt(int row, bool selected, bool focused) const;

    // A drop of list rows dragged from a list pane (`source`) at a point of the viewport: the
    // target list id the owner's hit test allows there and the drop action its mark asks for
    // (move, or copy with Ctrl, into a folder). No target for any other data or source.
    struct DropTarget {
        int targetListId = 0;
        int sourceListId = 0;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    DropTarget DropTargetAt(const QMimeData* data, const QObject* source, const QPoint& position,
                            Qt::KeyboardModifiers modifiers) const;
    // Carries out such a drop: reports dropOnRow and answers true when there is a target.
    bool DropAt(const QMimeData* data, const QObject* source, const QPoint& position,
                Qt::KeyboardModifiers modifiers);

    // The list id of the list pane a drag of rows came from (named by the rows it carries, or the
    // files of a list pane); none for any other drag.
    static std::optional<int> DraggedListId(const QMimeData* data, const QObject* source);

signals:
    void openRow(int row);
    void expanded();
    void rowDoubleClicked(int row);
    // row: the row under the pointer (-1: none; the current row for the menu key).
    void rightClicked(int row, int rowBeforePress, const QPoint& globalPos);
    void dropOnRow(int targetListId, int sourceListId, bool copy);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Carry(const TreeDecision& decision);

    TreeItemStore m_tree;
    TreeItemModel* m_model;
    TreeRowImages m_images;
    RowColorFn m_rowColor;
    DropHitFn m_dropHitTest;
    bool m_busy = false;
    int m_rowBeforeRightPress = -1;
    bool m_releaseEndsDoubleClick = false;
};

} // namespace store
