#pragma once
// What a screen reader is told of a main window: all that Qt tells, and a Close action that closes
// the window as the close button of its title bar does. The program's main window has no menu
// and no quit button; without this, a reader or a tool driving the program through the
// accessibility bus could not end it.

#include <QAccessible>
#include <QAccessibleWidget>

namespace store {

class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window);

    // The action's name on the bus ("Close"); it is said as "閉じる".
    static QString closeAction();

    QStringList actionNames() const override;
    QString localizedActionName(const QString& action) const override;
    QString localizedActionDescription(const QString& action) const override;
    void doAction(const QString& action) override;

    // The interface for QAccessible::installFactory: this one for every top-level QMainWindow.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
};

} // namespace store
