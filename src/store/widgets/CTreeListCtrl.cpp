#include "store/widgets/CTreeListCtrl.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

#include "store/widgets/CColorList.h"
#include "store/widgets/DropData.h"
#include "store/widgets/SelectionFollow.h"
#include "store/widgets/TreeRowDelegate.h"

namespace store {

namespace {

const QString kToolTip = QStringLiteral("リストの表示を切り替えます");

QColor FromColorRef(uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

// The keys the tree handles itself; none for any other.
std::optional<TreeKey> TreeKeyOf(const QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        return TreeKey::kLeft;
    case Qt::Key_Right:
        return TreeKey::kRight;
    case Qt::Key_Plus:
        return keypad ? std::optional(TreeKey::kPadPlus) : std::nullopt;
    case Qt::Key_Minus:
        return keypad ? std::optional(TreeKey::kPadMinus) : std::nullopt;
    case Qt::Key_Asterisk:
        return TreeKey::kStar;
    default:
        return std::nullopt;
    }
}

} // namespace

CTreeListCtrl::CTreeListCtrl(QWidget* parent) : QTreeView(parent), m_model(new TreeItemModel(m_tree, this)) {
    setObjectName(QStringLiteral("folderTree"));
    setModel(m_model);
    setItemDelegate(new TreeRowDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setToolTip(kToolTip);
    setAccessibleName(kToolTip);
    // A row a screen reader selects opens as a clicked one does; keys only move the selection.
    connect(new SelectionFollow(this), &SelectionFollow::followed, this, &CTreeListCtrl::openRow);
    FitColumns();
}

int CTreeListCtrl::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CTreeListCtrl::SelectRow(int row) {
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void CTreeListCtrl::ExpandRow(int row, bool allLevels) {
    const int item = m_tree.ItemOfRow(row);
    if (item < 0)
        return;
    m_tree.ExpandItem(item, allLevels);
    emit expanded();
}

void CTreeListCtrl::CollapseRow(int row) {
    m_tree.CollapseItem(m_tree.ItemOfRow(row));
}

void CTreeListCtrl::FitColumns() {
    setColumnWidth(TreeItemModel::kNameColumn, std::max(0, viewport()->width() - kCountColumnWidth));
    setColumnWidth(TreeItemModel::kCountColumn, kCountColumnWidth);
}

CTreeListCtrl::RowLook CTreeListCtrl::RowLookAt(int row, bool selected, bool focused) const {
    const std::optional<uint32_t> rule = m_rowColor ? m_rowColor(row) : std::nullopt;
    const QColor ruleColor = rule ? FromColorRef(*rule) : QColor();
    const QPalette& colors = palette();
    if (selected && focused)
        return {ruleColor.isValid() ? ruleColor : colors.color(QPalette::Highlight),
                colors.color(QPalette::HighlightedText)};
    const QColor text = ruleColor.isValid() ? ruleColor : QColor(Qt::black);
    return {selected ? colors.color(QPalette::Button) : QColor(), text};
}

void CTreeListCtrl::Carry(const TreeDecision& decision) {
    const int row = decision.row;
    switch (decision.action) {
    case TreeAction::kNone:
        break;
    case TreeAction::kSelectRow:
        SelectRow(row);
        setFocus(Qt::OtherFocusReason);
        break;
    case TreeAction::kExpand:
        ExpandRow(row, false);
        break;
    case TreeAction::kExpandAll:
        ExpandRow(row, true);
        break;
    case TreeAction::kCollapse:
        CollapseRow(row);
        break;
    case TreeAction::kToggle:
        if (m_tree.IsItemCollapsed(m_tree.ItemOfRow(row)))
            ExpandRow(row, false);
        else
            CollapseRow(row);
        break;
    case TreeAction::kOpenRow:
        emit openRow(row);
        break;
    }
}

void CTreeListCtrl::keyPressEvent(QKeyEvent* event) {
    const std::optional<TreeKey> key = TreeKeyOf(event);
    const int row = SelectedRow();
    if (!key || row < 0) {
        QTreeView::keyPressEvent(event);
        return;
    }
    Carry(DecideTreeKey(m_tree, row, *key));
    if (*key == TreeKey::kStar)
        QTreeView::keyPressEvent(event); // the character goes on its normal way
    else
        event->accept();
}

void CTreeListCtrl::mousePressEvent(QMouseEvent* event) {
    m_releaseEndsDoubleClick = false;
    if (event->button() == Qt::RightButton)
        m_rowBeforeRightPress = SelectedRow();
    QTreeView::mousePressEvent(event);
}

void CTreeListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    // The release that ends a double click is no second click.
    const bool endsDoubleClick = std::exchange(m_releaseEndsDoubleClick, false);
    if (event->button() != Qt::LeftButton || endsDoubleClick)
        return;
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    Carry(DecideTreeClick(m_tree, row, at.x() - columnViewportPosition(TreeItemModel::kNameColumn)));
}

void CTreeListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    m_releaseEndsDoubleClick = true;
    const int row = indexAt(event->position().toPoint()).row();
    if (event->button() == Qt::LeftButton && row >= 0)
        emit rowDoubleClicked(row);
}

void CTreeListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const int row = SelectedRow();
        emit rightClicked(row, row, event->globalPos());
    } else {
        emit rightClicked(indexAt(event->pos()).row(), m_rowBeforeRightPress, event->globalPos());
    }
    event->accept();
}

void CTreeListCtrl::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    FitColumns();
}

std::optional<int> CTreeListCtrl::DraggedListId(const QMimeData* data, const QObject* source) {
    // Rows that travel without files (address rows) name their list themselves.
    if (const std::optional<ListRowDrag> rows = DraggedRows(data))
        return rows->listId;
    const auto* list = qobject_cast<const CColorList*>(source);
    if (!list || !data || !data->hasUrls())
        return std::nullopt;
    return list->pane().listId;
}

CTreeListCtrl::DropTarget CTreeListCtrl::DropTargetAt(const QMimeData* data, const QObject* source,
                                                      const QPoint& position,
                                                      Qt::KeyboardModifiers modifiers) const {
    DropTarget target;
    const std::optional<int> sourceListId = DraggedListId(data, source);
    const int row = indexAt(position).row();
    if (!sourceListId || row < 0 || !m_dropHitTest)
        return target;
    const DropHit hit = m_dropHitTest(*sourceListId, row);
    if (hit.targetListId == 0)
        return target;
    target.targetListId = hit.targetListId;
    target.sourceListId = *sourceListId;
    if (hit.mark == kDropMoveOnly)
        target.action = Qt::MoveAction;
    else if (hit.mark == kDropCopyOnly)
        target.action = Qt::CopyAction;
    else
        target.action = (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    return target;
}

bool CTreeListCtrl::DropAt(const QMimeData* data, const QObject* source, const QPoint& position,
                           Qt::KeyboardModifiers modifiers) {
    const DropTarget target = DropTargetAt(data, source, position, modifiers);
    if (target.targetListId == 0)
        return false;
    emit dropOnRow(target.targetListId, target.sourceListId, (modifiers & Qt::ControlModifier) != 0);
    return true;
}

void CTreeListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    // Entering takes every drag of list rows, so the moves over the rows are seen one by one.
    if (DraggedListId(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CTreeListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    const DropTarget target =
        DropTargetAt(event->mimeData(), event->source(), event->position().toPoint(), event->modifiers());
    if (target.targetListId == 0) {
        event->ignore();
        return;
    }
    // The drag offers what its source allows; a feedback it cannot show falls back to its own.
    event->setDropAction(event->possibleActions() & target.action ? target.action : event->proposedAction());
    event->accept();
}

void CTreeListCtrl::dropEvent(QDropEvent* event) {
    if (DropAt(event->mimeData(), event->source(), event->position().toPoint(), event->modifiers()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace store
