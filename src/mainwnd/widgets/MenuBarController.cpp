#include "mainwnd/widgets/MenuBarController.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/widgets/TransferController.h"

namespace mainwnd {

namespace {

// The additional-information column ("A") of the send-item lists.
constexpr int kSendItemInfoItem = 1;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

MenuBarController::MenuBarController(frame::RunContext& run, frame::MainWindow& main,
                                     const frame::CommandTable& commands, WindowSteps steps)
    : m_run(run), m_main(main), m_commands(commands), m_steps(std::move(steps)) {
    QMainWindow& window = main.widget();
    m_bar = new QMenuBar(&window);
    m_bar->setObjectName(QStringLiteral("menuBar"));
    m_bar->setAccessibleName(QStringLiteral("メニュー"));
    for (int position = 0; position < kMenuBarPopupCount; ++position) {
        QMenu* menu = m_bar->addMenu(Text(MenuBarTitles()[static_cast<size_t>(position)]));
        menu->setObjectName(QStringLiteral("menuBarPopup%1").arg(position));
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, position] { OnInitMenuPopup(position); });
        m_menus[static_cast<size_t>(position)] = menu;
    }
    window.setMenuBar(m_bar);
}

MenuBarController::~MenuBarController() {
    delete m_bar.data(); // its menus call this controller as they open
}

void MenuBarController::RegisterCommands(frame::CommandTable& /*table*/) {
    // The bar only shows commands; every one of them belongs to another area's row.
}

MenuBarContext MenuBarController::CurrentContext(const frame::ButtonState& buttons) {
    MenuBarContext context;
    frame::ButtonState& state = context.state;
    state = buttons;
    state.viewKind = m_run.view.viewKind;
    state.currentListId = m_main.GetCurrentListId();
    const store::ListPane* pane = m_main.FindList(state.currentListId);
    state.listHasRows = pane && pane->rows.Count() > 0;
    const std::vector<int> selected = m_main.SelectedRows(state.currentListId);
    state.selectedCount = static_cast<int>(selected.size());
    state.firstSelectedFlags = 0;
    if (!selected.empty()) {
        state.firstSelectedFlags = m_main.GetRowFlags(state.currentListId, selected.front());
        const int infoColumn = pane ? pane->columns.ColumnOf(kSendItemInfoItem) : -1;
        const bool sendItems = state.viewKind >= store::kViewPending && state.viewKind <= store::kViewSent;
        if (sendItems && infoColumn >= 0 && selected.front() < pane->rows.Count())
            state.firstSelectedInfo = pane->rows.Cell(selected.front(), infoColumn);
    }
    state.treeItemShown = [this](int id) { return m_run.settings.displayItems.IsTreeItemShown(id) != 0; };
    if (auto* text = qobject_cast<QPlainTextEdit*>(m_main.Control(reading::kTextView)))
        state.draftTextEditable = !text->isReadOnly();
    state.contentViewHidden = m_run.flags.contentViewHidden != 0;
    context.commands = &m_commands;
    context.receiveBusy = m_run.flags.receiveBusy != 0;
    context.ctrlHeld = m_steps.ctrlHeld
                           ? m_steps.ctrlHeld()
                           : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    context.folders = MenuFoldersOf(m_run.lists.folders(),
                                    [](const std::string& path) { return common::DirectoryExists(path); });
    return context;
}

void MenuBarController::OnInitMenuPopup(int position) {
    // While a context menu is tracked the bar's items stay as they are: the folder commands of
    // that menu read the target and transfer mode a refresh would overwrite.
    if (m_run.flags.popupMenuOpen != 0)
        return;
    QMenu* menu = popup(position);
    const ButtonState state = m_steps.buttonState ? m_steps.buttonState() : ButtonState{};
    const MenuBarPopupState popupState = BuildMenuBarPopup(position, CurrentContext(state));
    if (position == kMenuMailOperations && popupState.transferMode >= 0)
        m_main.areas().transfer.transferCopies = popupState.transferMode == 1;
    if (position == kMenuTools)
        m_run.view.menuTargetListId = popupState.menuTarget;
    // The items of the last opening go: each opening lists what holds now, and only once.
    for (QAction* action : menu->actions())
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
    menu->clear();
    Fill(*menu, popupState.items);
}

void MenuBarController::Fill(QMenu& menu, const std::vector<MenuBarItem>& items) {
    for (const MenuBarItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(item.caption));
            Fill(*submenu, item.submenu);
            continue;
        }
        // The key after the tab is shown beside the item; it runs only while the menu is open,
        // the window's own key table runs it otherwise.
        const QString caption = QString::fromStdString(item.caption);
        const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
        QAction* action = menu.addAction(tab < 0 ? caption : caption.left(tab));
        if (tab >= 0) {
            action->setShortcut(QKeySequence(caption.mid(tab + 1)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setObjectName(QStringLiteral("menu%1").arg(item.id));
        action->setEnabled(item.enabled);
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, &menu, [this, id] { m_main.PostCommand(id); });
    }
}

} // namespace mainwnd
