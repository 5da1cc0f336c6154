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
    dragMoveEvent(event); // entering is tested as moving over the list is
}

void CDragList::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action = DropActionFor(event->mimeData(), event->modifiers());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CDragList::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const QPoint at = event->position().toPoint();
    const QStringList files = LocalFiles(data);
    if (!files.isEmpty()) {
        const Qt::DropAction effect = DropActionFor(data, event->modifiers());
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
        if (!text.isEmpty() && m_dropHandler)
            m_dropHandler(text.toStdString(), true, Qt::CopyAction, at);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

std::unique_ptr<QMimeData> CDragList::PrepareFileDrag() {
    if (!selectionModel() || !m_prepareDragFile)
        return nullptr;
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QUrl> urls;
    for (const QModelIndex& index : selected) {
        if (!RowJoinsFileDrag(index.row()))
            continue;
        const std::string path = m_prepareDragFile(index.row());
        if (!path.empty())
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    if (urls.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

void CDragList::RunFileDrag(std::unique_ptr<QMimeData> data) {
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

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
