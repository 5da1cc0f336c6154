#pragma once
// What a screen reader is told of a menu bar's title: as Qt tells, but named without the blanks
// that space the titles apart on the screen ("ﾌｧｲﾙ(F)" where the caption reads "ﾌｧｲﾙ(&F)　").
// The captions keep their blanks; only the name read out loses them.

#include <QAccessible>
#include <QPointer>

class QAction;
class QMenuBar;

namespace store {

class AccessibleMenuBarItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMenuBarItem(QMenuBar* bar, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

    // The interface for QAccessible::installFactory: this one for each title of a menu bar.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

private:
    QPointer<QMenuBar> m_bar;
    QPointer<QAction> m_action;
};

} // namespace store
