/*
 * Gives each action shown in a menu bar its own accessible menu item. Factory creates one for any
 * QAction owned by a QMenuBar. The item reports the caption without mnemonic marks, its screen
 * rectangle, its state, and its menu as the only child. Press and show-menu go through the action
 * interface. Members check m_bar and m_action before using them, answering empty values when
 * either is null.
 */
#include "store/widgets/AccessibleMenuBarItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace store {

namespace {

// A caption as the screen shows it: "&&" is one "&", a single "&" marks the key and shows not.
QString ShownText(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" gives one "&" and a single "&" is dropped, so "&File" reads "File" and "A&&B" reads
        // "A&B".
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                shown += caption.at(++i);
            continue;
        }
        shown += caption.at(i);
    }
    return shown;
}

} // namespace

AccessibleMenuBarItem::AccessibleMenuBarItem(QMenuBar* bar, QAction* action) : m_bar(bar), m_action(action) {}

bool AccessibleMenuBarItem::isValid() const {
    return m_bar && m_action;
}

QObject* AccessibleMenuBarItem::object() const {
    return m_action;
}

QWindow* AccessibleMenuBarItem::window() const {
    QWidget* top = m_bar ? m_bar->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuBarItem::childAt(int, int) const {
    return nullptr;
}

QAccessibleInterface* AccessibleMenuBarItem::parent() const {
    return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
}

QAccessibleInterface* AccessibleMenuBarItem::child(int index) const {
    QMenu* menu = m_action ? m_action->menu() : nullptr;
    return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int AccessibleMenuBarItem::childCount() const {
    return m_action && m_action->menu() ? 1 : 0;
}

int AccessibleMenuBarItem::indexOfChild(const QAccessibleInterface* child) const {
    return child && m_action && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
}

QString AccessibleMenuBarItem::text(QAccessible::Text t) const {
    if (!m_action)
        return {};
    switch (t) {
    case QAccessible::Name:
        return ShownText(m_action->text()).trimmed();
    case QAccessible::Accelerator:
        // The key marked by "&" in the caption, e.g. Alt+F for "&File", in the platform's own
        // notation.
        return QKeySequence::mnemonic(m_action->text()).toString(QKeySequence::NativeText);
    case QAccessible::Description:
        return m_action->whatsThis();
    default:
        return {};
    }
}

void AccessibleMenuBarItem::setText(QAccessible::Text, const QString&) {}

QRect AccessibleMenuBarItem::rect() const {
    if (!isValid())
        return {};
    // actionGeometry is in bar coordinates; its corner is mapped to the screen and its size is
    // kept.
    const QRect local = m_bar->actionGeometry(m_action);
    return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role AccessibleMenuBarItem::role() const {
    return QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuBarItem::state() const {
    QAccessible::State state;
    if (!isValid())
        return state;
    state.focusable = true;
    if (!m_action->isEnabled())
        state.disabled = true;
    if (!m_action->isVisible() || !m_bar->isVisible())
        state.invisible = true;
    // Focused while the action is the bar's highlighted, active action.
    if (m_bar->activeAction() == m_action)
        state.focused = true;
    if (m_action->menu())
        state.hasPopup = true;
    return state;
}

void* AccessibleMenuBarItem::interface_cast(QAccessible::InterfaceType type) {
    // Only the action interface is offered.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList AccessibleMenuBarItem::actionNames() const {
    if (!m_action)
        return {};
    // There is one action name: show-menu for an action with a menu, press for the others.
    return {m_action->menu() ? showMenuAction() : pressAction()};
}

void AccessibleMenuBarItem::doAction(const QString& action) {
    if (!isValid() || !m_action->isEnabled())
        return;
    if (action == pressAction()) {
        m_action->trigger();
    } else if (action == showMenuAction()) {
        // Show-menu toggles: it hides an open menu, or else makes the action the bar's active one.
        if (QMenu* menu = m_action->menu(); menu && menu->isVisible())
            menu->hide();
        else
            m_bar->setActiveAction(m_action);
    }
}

QStringList AccessibleMenuBarItem::keyBindingsForAction(const QString&) const {
    return {};
}

QAccessibleInterface* AccessibleMenuBarItem::Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    if (!action)
        return nullptr;
    // Uses the first menu bar among the action's owners. An action found only in menus or tool
    // bars gets nullptr, leaving it to Qt's own interface.
    for (QObject* owner : action->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            return new AccessibleMenuBarItem(bar, action);
    return nullptr;
}

} // namespace store
