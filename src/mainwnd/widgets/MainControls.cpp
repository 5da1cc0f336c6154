/*
 * Makes, refreshes and destroys the main window's child widgets from the rows of MainControlTable.
 * It keeps them by id in m_controls and in creation order in m_order. Widget signals are passed on
 * as its own signals tagged with the control id: commands, combo activations, spin values, tab
 * changes and right clicks. It also sets accessible names and tool tips and fills the side tab
 * bar. Create with kCreate must come first; the setters silently ignore any id that has no widget.
 */
#include "mainwnd/widgets/MainControls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

#include "compose/widgets/CEditEdit.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/SpinButtons.h"
#include "frame/widgets/ThemedButton.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/MainControlTable.h"
#include "mainwnd/widgets/SideTabBar.h"
#include "reading/WebMailIds.h"
#include "resources/Icons.h"
#include "store/StoreCommandIds.h"

namespace mainwnd {
namespace {

// The return after the switch covers a value outside the enum's named cases.
bool GroupOn(ControlGroup group, const MainControlsSetup& setup) {
    switch (group) {
    case ControlGroup::WebMail:
        return setup.webMail;
    case ControlGroup::Broadcast:
        return setup.broadcast;
    case ControlGroup::Always:
        return true;
    }
    return true;
}

// Fields that edit text keep their own context menu (copy, paste ...), as edit controls do.
bool KeepsOwnMenu(const ControlDef& def, QWidget* widget) {
    if (def.family == ControlFamily::BrowserPlace)
        return true; // the browser put there has its own
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return true;
    // Only an editable combo has a text field with its own menu; a plain drop-down gets the
    // window's menu.
    auto* combo = qobject_cast<QComboBox*>(widget);
    return combo && combo->isEditable();
}

} // namespace

MainControls::MainControls(QWidget* parent) : QObject(parent), m_parent(parent) {}

MainControls::~MainControls() = default;

// An unknown mode does nothing. Refresh dereferences FindControlDef without a check, because every
// id in m_order came from the table.
void MainControls::Create(int mode, const MainControlsSetup& setup) {
    if (mode == kDestroy) {
        DestroyAll();
        return;
    }
    if (mode == kRefresh) {
        for (int id : m_order)
            if (QWidget* widget = Control(id))
                Refresh(*FindControlDef(id), widget, setup);
        return;
    }
    if (mode != kCreate)
        return;
    m_themedLook = setup.themedLook;
    for (const ControlDef& def : MainControlTable()) {
        // Skipping existing controls lets a later kCreate add only the groups that were switched
        // on since, such as web mail.
        if (Control(def.id) || !GroupOn(def.group, setup))
            continue;
        QWidget* widget = Make(def, setup);
        widget->setParent(m_parent);
        widget->setObjectName(QStringLiteral("control_%1").arg(def.id));
        m_controls[def.id] = widget;
        // A control whose stored pointer went null is made again; its old entry in the order is
        // removed first, so the id appears once, at the end.
        m_order.erase(std::remove(m_order.begin(), m_order.end(), def.id), m_order.end());
        m_order.push_back(def.id);
        Refresh(def, widget, setup);
        Describe(def, widget);
        Forward(def, widget);
        // The visibility is set last, after the widget has been configured.
        widget->setVisible(def.style & style::kVisible);
    }
    // Only the side tabs of the look in use are shown.
    SetShown(kThemedSideTabs, m_themedLook);
    SetShown(kPlainSideTabs, !m_themedLook);
    FillSideTabs(setup.sidePage, setup.sideWidth, setup.themedLook);
}

// Widgets are hidden at once so they vanish now, while deleteLater frees them after the current
// event.
void MainControls::DestroyAll() {
    // Later: a control may be the sender of the signal that led here.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        if (QWidget* widget = Control(*it)) {
            widget->hide();
            widget->deleteLater();
        }
    }
    m_order.clear();
    m_controls.clear();
}

// Null for an id never made, and also for one whose widget has since been deleted.
QWidget* MainControls::Control(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.data();
}

// The ids in creation order, leaving out those whose widget is gone.
std::vector<int> MainControls::Ids() const {
    std::vector<int> ids;
    for (int id : m_order)
        if (Control(id))
            ids.push_back(id);
    return ids;
}

// The accessible name is the first non-empty one of: the caption (a large button's comes from the
// button table), the tool tip, and the row's spoken name.
void MainControls::Describe(const ControlDef& def, QWidget* widget) {
    QString caption = QString::fromUtf8(def.caption ? def.caption : "");
    if (def.family == ControlFamily::LargeButton)
        if (const BarButton* row = FindButton(def.id))
            caption = QString::fromUtf8(row->caption);
    const QString tip = QString::fromStdString(ToolTipText(def.id, m_toolTipContext));
    QString name = frame::AccessibleCaption(caption);
    if (name.isEmpty())
        name = tip;
    if (name.isEmpty())
        name = QString::fromUtf8(def.spokenName);
    widget->setAccessibleName(name);
    frame::NameInnerParts(widget);
    widget->setToolTip(tip);
}

void MainControls::Forward(const ControlDef& def, QWidget* widget) {
    const int id = def.id;
    // A check box's command follows its state, however it changes: a click, Space or a screen
    // reader's Toggle, which clicks nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        connect(button, button->isCheckable() ? &QAbstractButton::toggled : &QAbstractButton::clicked, this,
                [this, id] { emit command(id); });
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        connect(combo, &QComboBox::activated, this, [this, id](int index) { emit activated(id, index); });
    if (auto* spin = qobject_cast<frame::SpinButtons*>(widget))
        connect(spin, &frame::SpinButtons::valueChanged, this,
                [this, id](int value) { emit valueChanged(id, value); });
    // The web tabs and the side tabs share this class. m_fillingTabs silences only sidePageChanged
    // while FillSideTabs rebuilds the tabs; webTabChanged is never held back.
    if (auto* tabs = qobject_cast<SideTabBar*>(widget)) {
        connect(tabs, &QTabBar::currentChanged, this, [this, id](int index) {
            if (id == reading::kWebTabs)
                emit webTabChanged(index);
            else if (!m_fillingTabs)
                emit sidePageChanged(index);
        });
    }
    // The draft text's signatures (its keys and menu) are the window's signature commands.
    if (auto* body = qobject_cast<compose::CEditEdit*>(widget)) {
        connect(body, &compose::CEditEdit::signatureRequested, this,
                [this](int signature) { emit command(signature); });
        // Its insert/overwrite button shows the mode however it changes (the button, Insert).
        connect(body, &compose::CEditEdit::insertModeChanged, this, &MainControls::ShowInsertMode);
    }
    if (KeepsOwnMenu(def, widget))
        return;
    // Other widgets send their right clicks to the window as rightClicked with the id and a screen
    // position.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, id, widget](const QPoint& pos) {
        // A scroll area reports the point in its viewport.
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        const QWidget* origin = area ? area->viewport() : widget;
        emit rightClicked(id, origin->mapToGlobal(pos));
    });
}

SideTabBar* MainControls::SideTabs() const {
    return ControlAs<SideTabBar>(m_themedLook ? kThemedSideTabs : kPlainSideTabs);
}

// For sideWidth 300: (300-15)/3-1 = 94, capped at 90, and 89 in the themed look. For sideWidth 0
// the value is -6, which is raised to 0; the height is always 22.
QSize MainControls::SideTabSize(int sideWidth, bool themedLook) {
    const int width = std::min(90, (sideWidth - 15) / 3 - 1) - (themedLook ? 1 : 0);
    return QSize(std::max(width, 0), 22);
}

// A page outside 0..2 becomes 0, and the page used is returned even when no tab bar exists. The
// tabs are removed and added again, and because that drops their tips, UpdateToolTips runs after
// them.
int MainControls::FillSideTabs(int page, int sideWidth, bool themedLook) {
    m_themedLook = themedLook;
    if (page < 0 || page > 2)
        page = 0;
    SideTabBar* tabs = SideTabs();
    if (!tabs)
        return page;
    m_fillingTabs = true;
    while (tabs->count() > 0)
        tabs->removeTab(0);
    const std::pair<const char*, const char*> pages[] = {
        {"宛先", "tab-addresses"}, {"迷惑", "tab-junk"}, {"ｶﾚﾝﾀﾞｰ", "tab-calendar"}};
    for (const auto& [caption, icon] : pages)
        tabs->addTab(resources::Icon(icon), QString::fromUtf8(caption));
    tabs->SetFixedTabSize(SideTabSize(sideWidth, themedLook));
    tabs->setCurrentIndex(page);
    m_fillingTabs = false;
    UpdateToolTips(m_toolTipContext);
    return page;
}

// Negative ids are skipped, and so are ids that have no widget.
void MainControls::ApplyGeometry(const std::map<int, LayoutRect>& rects) {
    for (const auto& [id, rect] : rects) {
        if (id < 0)
            continue;
        if (QWidget* widget = Control(id))
            widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    }
}

void MainControls::SetShown(int id, bool shown) {
    if (QWidget* widget = Control(id))
        widget->setVisible(shown);
}

void MainControls::SetEnabled(int id, bool enabled) {
    if (QWidget* widget = Control(id))
        widget->setEnabled(enabled);
}

// A missing id is skipped and the chain goes on from the last existing widget: for A, a missing B,
// and C, the order becomes A then C.
void MainControls::ChainTabOrder(const std::vector<int>& ids) {
    QWidget* previous = nullptr;
    for (int id : ids) {
        QWidget* widget = Control(id);
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void MainControls::ShowInsertMode(bool insert) {
    auto* button = ControlAs<QAbstractButton>(store::kDraftInsertMode);
    if (!button)
        return;
    // Pressed in overwrite mode; setting it is no click.
    const QSignalBlocker quiet(button);
    // Checked means overwrite mode.
    button->setChecked(!insert);
    button->setIcon(resources::Icon(insert ? "draft-insert-mode" : "draft-overwrite-mode"));
}

void MainControls::SetButtonIcon(int id, std::string_view iconName) {
    if (auto* button = ControlAs<QAbstractButton>(id))
        button->setIcon(resources::Icon(iconName));
}

// Only themed buttons take the colours; other controls are left as they are.
void MainControls::ApplyStyleColors(int style) {
    for (int id : m_order)
        if (auto* button = ControlAs<frame::ThemedButton>(id))
            button->ApplyStyleColors(style);
}

// The context is stored first, so that Describe calls made later by Create use it. Each tab of
// both side bars gets its own tip, with the look in use and the tab's index filled in.
void MainControls::UpdateToolTips(const ToolTipContext& context) {
    m_toolTipContext = context;
    for (int id : m_order)
        if (QWidget* widget = Control(id))
            Describe(*FindControlDef(id), widget);
    // The side tabs' tips name the tab under the pointer.
    for (int id : {kThemedSideTabs, kPlainSideTabs}) {
        auto* tabs = ControlAs<SideTabBar>(id);
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            ToolTipContext tab = context;
            tab.themedLook = m_themedLook;
            tab.sideTabUnderCursor = i;
            tabs->setTabToolTip(i, QString::fromStdString(ToolTipText(id, tab)));
        }
    }
}

} // namespace mainwnd
