/*
 * Routes drops on a registered widget through an event filter. Rows dragged from the program's
 * lists go to the row callback when one is set. Local file lists are accepted as copies and, on
 * the actual drop, handed one by one to the file callback. Anything else passes on to the widget.
 */
#include "store/widgets/CDragEdit.h"

#include <QDropEvent>

#include "store/widgets/DropData.h"

namespace store {

void CEditOleDropTarget::Register(QWidget* widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool CEditOleDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Rows arriving with no row callback set fall through to the file test below, like any
        // other data.
        if (const std::optional<ListRowDrag> rows = DraggedRows(drop->mimeData()); rows && m_rowCallback) {
            if (m_rowCallback(*rows, event->type() == QEvent::Drop)) {
                drop->setDropAction(drop->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                             : drop->proposedAction());
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty())
            return QObject::eventFilter(watched, event); // text: the edit inserts it itself
        // Enter and move events are accepted too, so the copy cursor shows over the field; only
        // the Drop itself calls the file callback.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop && m_callback) {
            for (const QString& file : files) {
                if (!m_callback(file.toStdString()))
                    break;
            }
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

CDragEdit::CDragEdit(QWidget* parent) : QPlainTextEdit(parent) {
    m_dropTarget.Register(viewport());
}

} // namespace store
