/*
 * Builds the accessibility tree of a QTabBar. The bar's interface lists one AccessibleTab per tab,
 * then the bar's own child widgets. Each tab interface is made the first time child() asks for it,
 * registered with QAccessible and cached by tab index in m_tabs; the destructor deletes all of
 * them. Each tab reads its name, tooltip, mnemonic, state and geometry from the bar at the moment
 * it is asked, through a QPointer, so a tab whose bar is gone or whose index reaches the tab count
 * reports itself invalid. A connection made in the bar interface's constructor sends a
 * selected-state change for the old and the new tab on every tab switch.
 */
#include "store/widgets/AccessibleTabBar.h"

#include <QKeySequence>
#include <QPointer>
#include <QTabBar>

#include <memory>
#include <utility>

#include "frame/widgets/AccessibleNames.h"

namespace store {

namespace {

// One tab of a bar. It has no object of its own, so the bar's interface owns it.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The tab is known only by its position on the bar, so the interface follows whatever tab is
    // at that index, not one particular tab.
    AccessibleTab(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

    int index() const { return m_index; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; a request for any other interface type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // A tab turns invalid once the bar is destroyed or the count drops to its index: index 3 on a
    // bar with 3 tabs is invalid.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    // A tab has no window of its own, so it reports the bar's window, or null when the bar has no
    // interface.
    QWindow* window() const override {
        QAccessibleInterface* bar = parent();
        return bar ? bar->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        // The parent is whatever interface Qt gives for the bar; with this file's factory
        // installed, that is an AccessibleTabBar.
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: {
            const QString name = m_bar->accessibleTabName(m_index);
            // An explicit accessible name for the tab wins and is kept to one line; without one,
            // the visible tab text is passed through frame::AccessibleCaption.
            return name.isEmpty() ? frame::AccessibleCaption(m_bar->tabText(m_index)) : frame::OneLine(name);
        }
        case QAccessible::Description:
            return frame::OneLine(m_bar->tabToolTip(m_index));
        case QAccessible::Accelerator:
            // The accelerator comes from the '&' mnemonic in the tab text: "&Mail" gives Alt+M,
            // written in the platform's native form.
            return QKeySequence::mnemonic(m_bar->tabText(m_index)).toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    // Tab texts cannot be changed through accessibility; every request is ignored.
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            // An invalid tab reports only the invalid flag, with every other flag cleared.
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_index == m_bar->currentIndex();
        // Tabs take no keyboard focus of their own, so the current tab counts as focused only
        // while the bar itself has focus.
        state.focused = state.selected && m_bar->hasFocus();
        // A tab is disabled when either the whole bar or the tab is disabled, and invisible on the
        // same either-or rule.
        state.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        state.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        return state;
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is in bar coordinates; its top-left corner is mapped to global screen
        // coordinates, which is what accessibility clients expect.
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QStringList actionNames() const override {
        // An invalid or disabled tab offers no actions, so doAction on it finds no match and does
        // nothing.
        if (!isValid() || state().disabled)
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString& action) override {
        // Unknown action names are ignored because they are not in actionNames.
        if (!actionNames().contains(action))
            return;
        // Selecting the tab is what a click on it does: the bar's owner shows its page.
        m_bar->setCurrentIndex(m_index);
        // SetFocus does what Press does and also moves keyboard focus to the bar.
        if (action == setFocusAction())
            m_bar->setFocus(Qt::OtherFocusReason);
    }
    // Tabs report no key bindings for any action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// Tells a listening screen reader that the selected tab changed, as the state of both tabs.
void ReportSelectionChanges(QTabBar* bar) {
    // The last index lives in a shared_ptr captured by the lambda, so it persists from one signal
    // to the next. The connection's context object is the bar, so it ends with the bar.
    auto previous = std::make_shared<int>(bar->currentIndex());
    QObject::connect(bar, &QTabBar::currentChanged, bar, [bar, previous](int current) {
        // The new index is stored before the isActive check, so the remembered index stays in step
        // even while no screen reader listens.
        const int before = std::exchange(*previous, current);
        if (!QAccessible::isActive())
            return;
        QAccessible::State changed;
        changed.selected = true;
        // Both the old and the new tab get an event: a switch from tab 1 to tab 2 sends events for
        // children 1 and 2. An index out of range is skipped, such as -1 for no tab or a tab since
        // removed.
        for (int tab : {before, current}) {
            if (tab < 0 || tab >= bar->count())
                continue;
            QAccessibleStateChangeEvent event(bar, changed);
            // The child number is the tab index, which matches child() numbering because the tabs
            // come first.
            event.setChild(tab);
            QAccessible::updateAccessibility(&event);
        }
    });
}

} // namespace

AccessibleTabBar::AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {
    ReportSelectionChanges(bar);
}

AccessibleTabBar::~AccessibleTabBar() {
    // Tab interfaces have no QObject to tie their lifetime to, so the bar deletes every one it
    // registered.
    for (QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar* AccessibleTabBar::tabBar() const {
    return static_cast<QTabBar*>(widget());
}

int AccessibleTabBar::childCount() const {
    return tabBar()->count() + QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleTabBar::child(int index) const {
    const int tabs = tabBar()->count();
    if (index < 0)
        return nullptr;
    // An index at or past the tab count selects a widget child: with 4 tabs, index 5 is widget
    // child 1.
    if (index >= tabs)
        return QAccessibleWidget::child(index - tabs);
    // A tab that is already registered is returned through its cached id, so repeated calls give
    // the same interface.
    if (const QAccessible::Id id = m_tabs.value(index))
        return QAccessible::accessibleInterface(id);
    auto* tab = new AccessibleTab(tabBar(), index);
    // The new interface is registered with Qt's registry and its id cached under the tab index.
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    // Tabs have no object, so they are found by their registered id in the cache. Widget children
    // are numbered after the tabs by adding the tab count.
    if (!child->object()) {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        for (auto tab = m_tabs.cbegin(); tab != m_tabs.cend(); ++tab)
            if (tab.value() == id)
                return tab.key();
        return -1;
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : tabBar()->count() + widgetIndex;
}

QAccessibleInterface* AccessibleTabBar::childAt(int x, int y) const {
    // tabAt needs bar coordinates, so the screen point is mapped first; a point outside every tab
    // falls through to the widget children.
    const QPoint at = tabBar()->mapFromGlobal(QPoint(x, y));
    const int tab = tabBar()->tabAt(at);
    return tab >= 0 ? child(tab) : QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface* AccessibleTabBar::focusChild() const {
    const int current = tabBar()->currentIndex();
    // The focus child is reported only while the bar has focus and some tab is current; otherwise
    // null.
    return current >= 0 && tabBar()->hasFocus() ? child(current) : nullptr;
}

QString AccessibleTabBar::text(QAccessible::Text kind) const {
    // A bar with no accessible name is read out as its selected tab's name; with no current tab,
    // child(-1) gives null and the name is empty.
    if (kind == QAccessible::Name && tabBar()->accessibleName().isEmpty()) {
        QAccessibleInterface* selected = child(tabBar()->currentIndex());
        return selected ? selected->text(QAccessible::Name) : QString();
    }
    return QAccessibleWidget::text(kind);
}

QAccessibleInterface* AccessibleTabBar::Factory(const QString& className, QObject* object) {
    // Only the class name "QTabBar" with an object that casts to QTabBar gets this interface;
    // every other request gets null and is left to other factories or Qt's default.
    if (className != QLatin1String("QTabBar"))
        return nullptr;
    auto* bar = qobject_cast<QTabBar*>(object);
    return bar ? new AccessibleTabBar(bar) : nullptr;
}

} // namespace store
