/*
 * Gives a main window's accessible interface an extra Close action. The action is added after Qt's
 * own actions, has a Japanese name and description, and closes the window through a queued call;
 * every other action goes to QAccessibleWidget.
 */
#include "store/widgets/AccessibleWindow.h"

#include <QMainWindow>
#include <QMetaObject>

namespace store {

AccessibleWindow::AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

QString AccessibleWindow::closeAction() {
    return QStringLiteral("Close");
}

QStringList AccessibleWindow::actionNames() const {
    // Close is appended, so Qt's own actions keep their positions in the list.
    return QAccessibleWidget::actionNames() << closeAction();
}

QString AccessibleWindow::localizedActionName(const QString& action) const {
    return action == closeAction() ? QStringLiteral("閉じる")
                                   : QAccessibleWidget::localizedActionName(action);
}

QString AccessibleWindow::localizedActionDescription(const QString& action) const {
    return action == closeAction() ? QStringLiteral("ウィンドウを閉じます")
                                   : QAccessibleWidget::localizedActionDescription(action);
}

void AccessibleWindow::doAction(const QString& action) {
    if (action != closeAction()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    // Queued: closing may ask the user something, and the reader's call must not wait for the
    // answer.
    QMetaObject::invokeMethod(widget(), &QWidget::close, Qt::QueuedConnection);
}

QAccessibleInterface* AccessibleWindow::Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QMainWindow"))
        return nullptr;
    auto* window = qobject_cast<QMainWindow*>(object);
    // Only a top-level QMainWindow gets this interface; one embedded as a child widget gets null
    // and Qt's default interface.
    return window && window->isWindow() ? new AccessibleWindow(window) : nullptr;
}

} // namespace store
