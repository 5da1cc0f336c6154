#pragma once
// What a screen reader is told of a tab bar: its tabs as page tabs that say which one is selected,
// each with a Press and a SetFocus action that select it as a click does. Qt's own interface
// leaves the selected state out, so a reader never says which page is shown.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

namespace store {

class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar);
    ~AccessibleTabBar() override;

    QTabBar* tabBar() const;

    // The tabs first, then the bar's own child widgets (its scroll buttons).
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    // The bar is named after its selected tab unless it has a name of its own.
    QString text(QAccessible::Text kind) const override;

    // The interface for QAccessible::installFactory: this one for every QTabBar.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

private:
    mutable QHash<int, QAccessible::Id> m_tabs; // registered tab interfaces, by tab index
};

} // namespace store
