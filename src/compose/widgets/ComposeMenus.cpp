/*
 * Builds the compose window's toolbar and menu bar from constant tables of command ids. Captions
 * come from the command table's rows, and every item passes its id to the command callback given
 * at construction. The created actions are kept in two maps by id, so MenuAction and ToolAction
 * can find them later. UpdateMenuState does nothing until CreateMenuBar has made the menu bar.
 * After that it runs each time a top-level popup opens, setting enabled and checked states from
 * the command table and the context's MenuState.
 */
#include "compose/widgets/ComposeMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <array>
#include <initializer_list>
#include <span>
#include <string>

#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/EditCommands.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeSignatureController.h"
#include "frame/CommandTable.h"
#include "frame/widgets/AccessibleNames.h"
#include "resources/Icons.h"

namespace compose {

namespace {

// A zero in an item list stands for a separator, so no command in these lists can use id 0.
constexpr int kSeparator = 0;

struct Popup {
    const char* caption;
    std::span<const int> items;
};

constexpr int kFileItems[] = {kCtlSendNow, kCtlSendLater, kCmdSave, kSeparator, kCmdAttach};
constexpr int kEditItems[] = {kEditUndo,  kSeparator, kEditCut,   kEditCopy,
                              kEditPaste, kEditClear, kSeparator, kEditSelectAll};
constexpr int kViewItems[] = {kCmdToggleDetail,    kCmdToggleHtml,    kSeparator,
                              kCmdToggleEditorRow, kCmdToggleWrapRow, kCmdTogglePhoneRow};
// The Tools menu lists the three signature pastes and the address-list command; the address
// submenu is added to it separately.
constexpr int kToolItemsOfMenu[] = {kPasteSignature1, kPasteSignature2, kPasteSignature3, kSeparator,
                                    kCmdAddressList};
constexpr int kAddressItems[] = {kCtlToButton, kCtlCcButton, kCtlBccButton};
constexpr int kHelpItems[] = {kCmdHelp};

const Popup kFileMenu{"ファイル(&F)", kFileItems};
const Popup kEditMenu{"編集(&E)", kEditItems};
const Popup kViewMenu{"表示(&V)", kViewItems};
const Popup kToolMenu{"ツール(&T)", kToolItemsOfMenu};
const Popup kAddressMenu{"宛先リストから入力", kAddressItems};
const Popup kHelpMenu{"ヘルプ(&H)", kHelpItems};

struct ToolItem {
    int id;
    const char* icon;
    const char* tip; // empty: the caption without its key mark
    // When set, a toolbar separator follows the item.
    bool separatorAfter;
};

const ToolItem kToolItems[] = {
    {kCmdSave, "draft-save", "", false},
    {kCmdAttach, "compose-attach",
     "添付ファイルを選択する、シフトキーを押しながらクリックするとフォルダごとの選択が可能", true},
    {kEditUndo, "compose-undo", "元に戻す", false},
    {kEditCut, "compose-cut", "切り取り", false},
    {kEditCopy, "compose-copy", "コピー", false},
    {kEditPaste, "compose-paste", "貼り付け", false},
    {kEditClear, "delete", "削除", false},
    {kEditSelectAll, "compose-select-all", "全て選択", true},
    {kCmdToggleDetail, "compose-detail", "入力画面のモード（簡略/詳細）を切り替える", false},
    {kCmdToggleHtml, "html", "入力画面のモード（HTML/テキスト）を切り替える", true},
    {kPasteSignature1, "web-signature1", "", false},
    {kPasteSignature2, "web-signature2", "", false},
    {kPasteSignature3, "web-signature3", "", true},
    {kCmdAddressList, "web-address-list", "宛先リストから宛先を入力する", true},
    {kCmdHelp, "help", "ヘルプファイルを表示する", false},
};

// %1 is replaced by the signature's name, or by a fixed placeholder when that name is empty.
const char* const kSignatureTips[] = {"カーソルの位置に署名１(%1)を挿入する",
                                      "カーソルの位置に署名２(%1)を挿入する",
                                      "カーソルの位置に署名３(%1)を挿入する"};

} // namespace

ComposeMenus::ComposeMenus(ComposeContext& context, const frame::CommandTable& table,
                           const ComposeSignatureController& signatures, std::function<void(int id)> command)
    : m_context(context), m_table(table), m_signatures(signatures), m_command(std::move(command)) {}

void ComposeMenus::CreateToolBar() {
    QToolBar* bar = m_context.window.addToolBar(QStringLiteral("ツールバー"));
    bar->setObjectName(QStringLiteral("composeToolBar"));
    bar->setAccessibleName(QStringLiteral("ツールバー"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    const std::array<std::string, 3> names = m_signatures.Names();
    for (const ToolItem& item : kToolItems) {
        const frame::CommandRow* row = m_table.Find(item.id);
        const QString caption = QString::fromStdString(row ? row->caption : std::string());
        QString tip = *item.tip ? QString::fromUtf8(item.tip) : frame::AccessibleCaption(caption);
        // The three signature commands give indices 0-2 and get a tip naming their signature;
        // every other id falls outside that range and keeps its own tip. For example,
        // kPasteSignature2 gives index 1.
        const int signature = item.id - kPasteSignature1;
        if (signature >= 0 && signature < 3) {
            const std::string& name = names[static_cast<size_t>(signature)];
            tip = QString::fromUtf8(kSignatureTips[signature])
                      .arg(name.empty() ? QStringLiteral("未定義") : QString::fromStdString(name));
        }
        QAction* action = bar->addAction(resources::Icon(item.icon), caption);
        action->setToolTip(tip);
        action->setData(item.id);
        action->setObjectName(QStringLiteral("command%1").arg(item.id));
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { m_command(id); });
        // The button's accessible name is the same text as its tip.
        if (QWidget* button = bar->widgetForAction(action))
            button->setAccessibleName(tip);
        m_toolActions[item.id] = action;
        if (item.separatorAfter)
            bar->addSeparator();
    }
}

// A separator id adds a separator and returns null. Any other id adds an item whose caption comes
// from its command row, or is empty when the table has no row for it.
QAction* ComposeMenus::AddItem(QMenu& menu, int id) {
    if (id == kSeparator) {
        menu.addSeparator();
        return nullptr;
    }
    const frame::CommandRow* row = m_table.Find(id);
    QAction* action = menu.addAction(QString::fromStdString(row ? row->caption : std::string()));
    action->setObjectName(QStringLiteral("menu%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { m_command(id); });
    // A second item with the same id replaces the first in the map.
    m_menuActions[id] = action;
    return action;
}

void ComposeMenus::CreateMenuBar() {
    m_menuBar = new QMenuBar(&m_context.window);
    m_menuBar->setAccessibleName(QStringLiteral("メニュー"));
    m_context.window.setMenuBar(m_menuBar);
    // A null parent puts the popup on the menu bar; otherwise it becomes a submenu of the parent.
    const auto addPopup = [this](QMenu* parent, const Popup& popup) {
        QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(popup.caption))
                             : m_menuBar->addMenu(QString::fromUtf8(popup.caption));
        for (int id : popup.items)
            AddItem(*menu, id);
        return menu;
    };
    QMenu* file = addPopup(nullptr, kFileMenu);
    m_editMenu = addPopup(nullptr, kEditMenu);
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    QMenu* view = addPopup(nullptr, kViewMenu);
    QMenu* tools = addPopup(nullptr, kToolMenu);
    m_addressSubmenu = addPopup(tools, kAddressMenu);
    QMenu* help = addPopup(nullptr, kHelpMenu);
    // These three items take check marks, which UpdateMenuState sets from the state; their actions
    // must exist in the map by now.
    for (int toggle : {kCmdToggleEditorRow, kCmdToggleWrapRow, kCmdTogglePhoneRow})
        m_menuActions[toggle]->setCheckable(true);
    // The address submenu has no handler of its own; its items are updated when the Tools menu
    // opens.
    for (QMenu* menu : {file, m_editMenu, view, tools, help})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenuState(); });
}

QAction* ComposeMenus::MenuAction(int command) const {
    const auto found = m_menuActions.find(command);
    return found == m_menuActions.end() ? nullptr : found->second;
}

QAction* ComposeMenus::ToolAction(int command) const {
    const auto found = m_toolActions.find(command);
    return found == m_toolActions.end() ? nullptr : found->second;
}

void ComposeMenus::UpdateMenuState() {
    if (!m_context.MainAlive() || !m_menuBar)
        return;
    const MenuState state = m_context.MenuStateNow();
    // An item is greyed as its row's enable rule has it.
    for (const auto& [id, action] : m_menuActions)
        action->setEnabled(!m_table.IsDisabled(id, frame::ButtonState{}));
    MenuAction(kCmdToggleEditorRow)->setChecked(state.editorRowChecked);
    MenuAction(kCmdToggleWrapRow)->setChecked(state.wrapRowChecked);
    MenuAction(kCmdTogglePhoneRow)->setChecked(state.phoneRowChecked);
    // When the other popups are off, only the Edit menu's items keep their state. Each action's
    // parent is the menu that created it.
    if (!state.otherPopupsEnabled) {
        for (const auto& [id, action] : m_menuActions) {
            if (action->parent() != m_editMenu)
                action->setEnabled(false);
        }
    }
    // The address items are removed from the submenu and from the map, then deleted later. Later
    // calls find none of them, and the submenu stays disabled.
    if (!state.addressSubmenu && m_addressSubmenu) {
        for (int id : kAddressMenu.items) {
            if (QAction* action = MenuAction(id)) {
                m_addressSubmenu->removeAction(action);
                m_menuActions.erase(id);
                action->deleteLater();
            }
        }
        m_addressSubmenu->setEnabled(false);
    }
}

} // namespace compose
