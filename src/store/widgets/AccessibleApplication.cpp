/*
 * Extends Qt's application interface by appending the shown context menus after the windows Qt
 * reports. Indexes below Qt's count are Qt's children, and the rest index into ShownContextMenus.
 * That list is rebuilt on every call, so childCount, child and indexOfChild agree while the set of
 * shown menus stays the same.
 */
#include "store/widgets/AccessibleApplication.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>

namespace store {

namespace {

// A menu another menu or a menu bar opened is reached through them.
bool OpenedByAMenu(QMenu* menu) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
    QAccessibleInterface* parent = face ? face->parent() : nullptr;
    if (!parent)
        return false;
    // A menu under a menu bar, popup menu or menu item is reached through that parent and is left
    // out of the application's children.
    const QAccessible::Role role = parent->role();
    return role == QAccessible::MenuBar || role == QAccessible::PopupMenu || role == QAccessible::MenuItem;
}

} // namespace

QList<QMenu*> AccessibleApplication::ShownContextMenus() {
    QList<QMenu*> menus;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible() && !OpenedByAMenu(menu))
            menus.append(menu);
    // Sorting by pointer value makes the order independent of topLevelWidgets.
    std::sort(menus.begin(), menus.end());
    return menus;
}

int AccessibleApplication::childCount() const {
    return QAccessibleApplication::childCount() + static_cast<int>(ShownContextMenus().size());
}

QAccessibleInterface* AccessibleApplication::child(int index) const {
    const int windows = QAccessibleApplication::childCount();
    if (index < windows)
        return QAccessibleApplication::child(index);
    const QList<QMenu*> menus = ShownContextMenus();
    // An index past the last shown menu answers nullptr.
    return index - windows < menus.size() ? QAccessible::queryAccessibleInterface(menus.at(index - windows))
                                          : nullptr;
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const {
    const int window = QAccessibleApplication::indexOfChild(child);
    // A child Qt knows, or a null child, gets Qt's answer.
    if (window >= 0 || !child)
        return window;
    const qsizetype menu = ShownContextMenus().indexOf(qobject_cast<QMenu*>(child->object()));
    return menu < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(menu);
}

QAccessibleInterface* AccessibleApplication::Factory(const QString& className, QObject* object) {
    // Only the application object itself gets this interface.
    if (className != QLatin1String("QApplication") || object != qApp)
        return nullptr;
    return new AccessibleApplication;
}

} // namespace store
