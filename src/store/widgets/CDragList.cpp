/*
 * Adds drag and drop to a QTreeView for the list base. Incoming drags go first to HandleRowDrag,
 * which claims any drag carrying the program's own rows. Other files and text are judged by
 * DropActionFor and, on the drop, fed to the owner's file callback or the main window's handler.
 * Outgoing drags run startDrag, then PrepareFileDrag, then RunFileDrag, then the finished
 * callback; the derived list's virtual hooks decide whether a drag may start and which rows give
 * files.
 */
#include "store/widgets/CDragList.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

#include "store/widgets/DropData.h"

namespace store {

CDragList::CDragList(QWidget* parent) : QTreeView(parent) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Scrolling with the scroll bars gives the list the keyboard focus, as a click in it would.
    auto focusOnScroll = [this](int) { setFocus(Qt::OtherFocusReason); };
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, focusOnScroll);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, focusOnScroll);
}

Qt::DropAction CDragList::DropActionFor(const QMimeData* data, Qt::KeyboardModifiers modifiers) {
    if (!LocalFiles(data).isEmpty())
        return (modifiers & Qt::ShiftModifier) ? Qt::MoveAction : Qt::CopyAction;
    if (data && data->hasText())
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

void CDragList::dragEnterEvent(QDragEnterEvent* event) {
    // QDragEnterEvent derives from QDragMoveEvent, so the first event of a drag gets the same
    // checks and the same accept or ignore.
    dragMoveEvent(event); // entering is tested as moving over the list is
}

bool CDragList::HandleRowDrag(QDropEvent* event, bool drop) {
    const std::optional<ListRowDrag> drag = DraggedRows(event->mimeData());
    if (!drag)
        return false;
    const Qt::DropAction action =
        m_rowDropHandler ? m_rowDropHandler(*drag, event->position().toPoint(), drop) : Qt::IgnoreAction;
    // Rows are claimed even with no row handler: they end here ignored instead of reaching the
    // file and text handling.
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return true;
    }
    // The drag offers what its source allows; a feedback it cannot show falls back to its own.
    event->setDropAction(event->possibleActions() & action ? action : event->proposedAction());
    event->accept();
    return true;
}

void CDragList::dragMoveEvent(QDragMoveEvent* event) {
    if (HandleRowDrag(event, false))
        return;
    const Qt::DropAction action = DropActionFor(event->mimeData(), event->modifiers());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CDragList::dropEvent(QDropEvent* event) {
    if (HandleRowDrag(event, true))
        return;
    const QMimeData* data = event->mimeData();
    const QPoint at = event->position().toPoint();
    const QStringList files = LocalFiles(data);
    if (!files.isEmpty()) {
        const Qt::DropAction effect = DropActionFor(data, event->modifiers());
        // The owner's file callback replaces the main window's handler for files rather than
        // joining it; with neither set, the loop stops at the first file, yet the drop is still
        // accepted.
        const DropHandler& handler = m_fileDropCallback ? m_fileDropCallback : m_dropHandler;
        for (const QString& file : files) {
            if (!handler || !handler(file.toStdString(), false, effect, at))
                break;
        }
        event->setDropAction(effect);
        event->accept();
        return;
    }
    if (data && data->hasText()) {
        const QString text = data->text();
        // A text drop is handed over whole, so the handler's answer is not used: there is no next
        // item.
        if (!text.isEmpty() && m_dropHandler)
            m_dropHandler(text.toStdString(), true, Qt::CopyAction, at);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

std::unique_ptr<QMimeData> CDragList::PrepareFileDrag() {
    if (!selectionModel() || (!m_prepareDragFile && !m_dragRecipients))
        return nullptr;
    QModelIndexList selected = selectionModel()->selectedRows();
    // selectedRows gives no promised order; sorting gives row order, e.g. rows selected as 5 then
    // 2 travel as {2, 5}.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QUrl> urls;
    ListRowDrag rows;
    rows.listId = DragListId();
    for (const QModelIndex& index : selected) {
        // Every selected row is listed in the row data, even one that RowJoinsFileDrag keeps out
        // of the files.
        rows.rows.push_back(index.row());
        if (!m_prepareDragFile || !RowJoinsFileDrag(index.row()))
            continue;
        const std::string path = m_prepareDragFile(index.row());
        if (!path.empty())
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    if (m_dragRecipients)
        rows.recipients = m_dragRecipients(rows.rows);
    // Without files, a drag is worth starting only when the list has a recipients callback and at
    // least one selected row.
    if (urls.isEmpty() && (!m_dragRecipients || rows.rows.empty()))
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty())
        data->setUrls(urls);
    // A list id of 0 leaves the row data off, so only file URLs travel.
    if (rows.listId > 0)
        SetDraggedRows(*data, rows);
    return data;
}

void CDragList::RunFileDrag(std::unique_ptr<QMimeData> data) {
    const Qt::DropAction action = data->hasUrls() ? Qt::MoveAction : Qt::CopyAction;
    auto* drag = new QDrag(this);
    // setMimeData hands the data over to the QDrag, hence the release; the drag object itself is
    // parented to the list.
    drag->setMimeData(data.release());
    // exec returns only when the drag has ended, so startDrag's finished callback runs after the
    // drop.
    drag->exec(action, action);
}

// The offered actions are not used: RunFileDrag picks the action from the data it carries.
void CDragList::startDrag(Qt::DropActions /*supportedActions*/) {
    if (!MayStartFileDrag())
        return;
    std::unique_ptr<QMimeData> data = PrepareFileDrag();
    if (!data)
        return;
    RunFileDrag(std::move(data));
    if (m_dragFinished)
        m_dragFinished();
}

} // namespace store
