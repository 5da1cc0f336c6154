#pragma once
// What a screen reader is told of the application: its windows, as Qt tells, and besides them
// every context menu while it shows. Qt leaves popup windows out of the application's children, so
// a context menu could be heard only through the event of its showing, never found by walking
// the tree. The menus of a menu bar and the sub-menus stay where Qt puts them, under the bar's
// item or the menu that opened them.

#include <QAccessibleApplication>

class QMenu;

namespace store {

class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // The shown context menus, in a stable order.
    static QList<QMenu*> ShownContextMenus();

    // The interface for QAccessible::installFactory: this one for the application object.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
};

} // namespace store
