// Linked into the window test programs: every window they show is walked through the
// accessibility interfaces once it is shown, children first shown with it, and each finding fails
// the test that showed it.

#include "support/AccessibilityCheck.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>

#include "store/widgets/AccessibleControls.h"
#include "support/QtApp.h"

namespace testsupport {

namespace {

// Controls a user works with: a screen reader must be able to say what each one is.
bool IsInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTabList:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

QString RoleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

QString Step(QAccessibleInterface* node, int index) {
    if (QObject* object = node->object()) {
        QString step = QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            step += QLatin1Char('#') + object->objectName();
        return step;
    }
    return QStringLiteral("%1[%2]").arg(RoleName(node->role())).arg(index);
}

// Parts of Qt's own widgets that the program does not name or drive, left out of the walk:
// - scroll bars: Qt names their parts and moves them itself;
// - a combo box's drop-down list: a screen reader gives it the name of its combo box;
// - a tool bar's extension button: Qt adds it when the tools do not fit and opens them itself.
bool IsQtInternal(QAccessibleInterface* node, QAccessibleInterface* parent) {
    if (node->role() == QAccessible::ScrollBar)
        return true;
    if (node->object() && node->object()->inherits("QToolBarExtension"))
        return true;
    return parent && qobject_cast<QComboBox*>(parent->object()) && node->role() == QAccessible::List;
}

// A web view's inside is the page's own accessibility tree, made by the browser engine in a
// library of its own: the walk stops at the view.
bool IsWebView(QAccessibleInterface* node) {
    return node->object() && node->object()->inherits("QWebEngineView");
}

bool IsItemView(QAccessibleInterface* node) {
    return node->tableInterface() != nullptr;
}

// Whether a handler is connected to `signal` of `object`. QObject keeps the question to itself;
// a member pointer taken inside a subclass asks it of any object without a cast.
struct SignalPeek : QObject {
    static bool Connected(const QObject* object, const QMetaMethod& signal) {
        return (object->*(&SignalPeek::isSignalConnected))(signal);
    }
};

// True when something listens to what the button says when it is clicked or pressed: a handler
// of its own signals, its group's, a menu or an action it stands for.
bool ButtonIsHeard(QAbstractButton* button) {
    for (const QMetaMethod signal : {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                     QMetaMethod::fromSignal(&QAbstractButton::pressed),
                                     QMetaMethod::fromSignal(&QAbstractButton::released)})
        if (SignalPeek::Connected(button, signal))
            return true;
    if (QButtonGroup* group = button->group())
        for (const QMetaMethod signal : {QMetaMethod::fromSignal(&QButtonGroup::buttonClicked),
                                         QMetaMethod::fromSignal(&QButtonGroup::idClicked),
                                         QMetaMethod::fromSignal(&QButtonGroup::buttonPressed),
                                         QMetaMethod::fromSignal(&QButtonGroup::buttonReleased)})
            if (SignalPeek::Connected(group, signal))
                return true;
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return true;
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && (tool->menu() || tool->defaultAction()))
        return true;
    return false;
}

// True when the button's effect hangs on a click: the Toggle action of a screen reader changes
// its state without one, so that effect would never come.
bool EffectFollowsClicks(QAbstractButton* button) {
    if (SignalPeek::Connected(button, QMetaMethod::fromSignal(&QAbstractButton::clicked)))
        return true;
    QButtonGroup* group = button->group();
    return group && (SignalPeek::Connected(group, QMetaMethod::fromSignal(&QButtonGroup::buttonClicked)) ||
                     SignalPeek::Connected(group, QMetaMethod::fromSignal(&QButtonGroup::idClicked)));
}

class Walk {
public:
    QStringList findings;

    void Node(QAccessibleInterface* node, const QString& path) {
        CheckName(node, path);
        CheckActions(node, path);
        if (IsWebView(node))
            return;
        // An item view's rows repeat one another: the header and the first rows stand for all.
        const int count = node->childCount();
        const int shown = IsItemView(node) ? std::min(count, kItemViewChildren) : count;
        for (int index = 0; index < shown; ++index) {
            QAccessibleInterface* child = node->child(index);
            if (!child || !child->isValid() || IsQtInternal(child, node))
                continue;
            Node(child, path + QLatin1Char('/') + Step(child, index));
        }
    }

private:
    static constexpr int kItemViewChildren = 24;

    void Add(const QString& path, const QString& fault) { findings << path + QStringLiteral(": ") + fault; }

    void CheckName(QAccessibleInterface* node, const QString& path) {
        const QString name = node->text(QAccessible::Name);
        if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
            Add(path, QStringLiteral("its name has a line break: \"%1\"").arg(name));
        if (IsInteractive(node->role()) && name.trimmed().isEmpty())
            Add(path, QStringLiteral("a %1 without a name").arg(RoleName(node->role())));
    }

    void CheckActions(QAccessibleInterface* node, const QString& path) {
        QAccessibleActionInterface* actions = node->actionInterface();
        if (!actions || node->state().disabled)
            return;
        const QStringList names = actions->actionNames();
        // A row's Toggle selects it. (On a selected row it takes it out of the selection, but Qt
        // keeps the one row of a single selection.)
        if (node->tableCellInterface()) {
            const QAccessible::State state = node->state();
            if (names.contains(QAccessibleActionInterface::toggleAction()) && state.selectable &&
                !state.selected)
                CheckToggleSelects(node, actions, path);
            return;
        }
        auto* button = qobject_cast<QAbstractButton*>(node->object());
        if (names.contains(QAccessibleActionInterface::toggleAction()) && node->state().checkable) {
            if (button && EffectFollowsClicks(button))
                Add(path, QStringLiteral("its effect follows clicks: the Toggle action changes its state "
                                         "without it"));
            if (!IsRadio(node, button))
                CheckToggleChangesState(node, actions, path);
        }
        if (button && !button->isCheckable() && names.contains(QAccessibleActionInterface::pressAction()) &&
            !ButtonIsHeard(button))
            Add(path, QStringLiteral("its Press action does nothing: no one listens to the button"));
    }

    // A radio button's Toggle checks it and unchecks its neighbour, which cannot be undone from
    // the button itself; Qt's own code does it, so it is left alone.
    static bool IsRadio(QAccessibleInterface* node, QAbstractButton* button) {
        return node->role() == QAccessible::RadioButton || (button && button->autoExclusive());
    }

    // Toggles an unselected row with its view's selection signals held back, so nothing the
    // selection drives runs, expects it selected, and puts the selection back.
    void CheckToggleSelects(QAccessibleInterface* cell, QAccessibleActionInterface* actions,
                            const QString& path) {
        QAccessibleInterface* table = cell->tableCellInterface()->table();
        auto* view = table ? qobject_cast<QAbstractItemView*>(table->object()) : nullptr;
        if (!view || !view->selectionModel())
            return;
        QItemSelectionModel* selection = view->selectionModel();
        const QItemSelection before = selection->selection();
        {
            QSignalBlocker quiet(selection);
            actions->doAction(QAccessibleActionInterface::toggleAction());
            const bool selected = cell->state().selected;
            selection->select(before, QItemSelectionModel::ClearAndSelect);
            if (!selected)
                Add(path, QStringLiteral("its Toggle action does not select it"));
        }
        view->viewport()->update();
    }

    // Toggles twice with the control's signals held back, so nothing it drives runs, and
    // expects the first toggle to change the state and the second to bring it back.
    void CheckToggleChangesState(QAccessibleInterface* node, QAccessibleActionInterface* actions,
                                 const QString& path) {
        QSignalBlocker quiet(node->object());
        const bool before = node->state().checked;
        actions->doAction(QAccessibleActionInterface::toggleAction());
        const bool after = node->state().checked;
        if (after != before)
            actions->doAction(QAccessibleActionInterface::toggleAction());
        else
            Add(path, QStringLiteral("its Toggle action leaves it as it was"));
    }
};

QString CurrentTestName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? QString::fromStdString(std::string(test->test_suite_name()) + "." + test->name())
                : QStringLiteral("(no test)");
}

// Watches the application's windows: each one shown is walked at once, after its children were
// shown with it and before any later change. A finding fails once per process: the windows a
// program shows again and again would repeat it in every case.
class WindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && IsCheckedWindow(window))
                Report(AccessibilityFindings(window));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Tool tips are Qt's; a pop-up other than a menu is a part of a control (a combo box's list),
    // walked with that control.
    static bool IsCheckedWindow(const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        if (type == Qt::ToolTip)
            return false;
        return type != Qt::Popup || qobject_cast<const QMenu*>(window);
    }

    void Report(const QStringList& findings) {
        for (const QString& finding : findings) {
            if (m_reported.contains(finding))
                continue;
            m_reported.insert(finding);
            ADD_FAILURE() << "accessibility: " << finding.toStdString() << " (window shown by "
                          << CurrentTestName().toStdString() << ")";
        }
    }

    QSet<QString> m_reported;
};

void WatchWindows(QApplication& application) {
    // The program's own accessibility set-up, as its start makes it.
    store::InstallAccessibleControls();
    application.installEventFilter(new WindowWatch(&application));
}

[[maybe_unused]] const bool kWatching = [] {
    QtAppHooks().push_back(&WatchWindows);
    return true;
}();

} // namespace

QStringList AccessibilityFindings(QWidget* window) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return {};
    Walk walk;
    walk.Node(root, Step(root, 0));
    return walk.findings;
}

} // namespace testsupport
