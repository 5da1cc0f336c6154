/*
 * Builds each right-click and button menu from the popup tables at the moment it opens, and shows
 * every one of them through Choose. The chosen command then goes to the window's OnCommand, to the
 * group-member handler, to the web menu port or to one of the Steps callbacks. Choose skips empty
 * item lists and holds the run's popupMenuOpen flag while a menu is up. It uses the test chooser
 * in place of a real menu when one is set. The folder tree and list menus first write the menu's
 * target into the run's view state, so the folder commands carried out afterwards act on that row
 * or list.
 */
#include "mainwnd/widgets/ContextMenuController.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QWidget>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/SecretClipboard.h"
#include "mainwnd/ButtonPopups.h"
#include "mainwnd/FolderTreePopup.h"
#include "mainwnd/ListPopups.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/PopupCommands.h"
#include "mainwnd/PopupGather.h"
#include "mainwnd/widgets/PopupMenuWidget.h"
#include "reading/ReadingIds.h"
#include "reading/WebPopups.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

using namespace popupcmd;

namespace {

// Lists whose menu first takes the keyboard focus to the list (the broadcast lists and the
// group members leave it where it is).
bool MenuFocusesList(int listId) {
    return store::IsReceivedMailListId(listId) || listId == store::kDraftsListId ||
           listId == store::kSentListId || listId == store::kPendingListId ||
           listId == store::kJunkSenderListId || listId == store::kAddressListId;
}

// Lists whose menu makes them the target of the folder commands whatever is selected.
bool MenuTargetsList(int listId) {
    return listId == store::kPendingListId || listId == store::kSentListId ||
           listId == store::kDraftsListId || listId == store::kAddressListId;
}

// Reads the signature set anew on each call; nothing is kept between menus.
common::CSignatureSet LoadSignatures(const frame::RunContext& run) {
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(run.dataFolder));
    return signatures;
}

// Sets the run's open-menu flag while a menu is shown.
class MenuOpen {
public:
    // The flag is 1 from construction until destruction, so it covers the whole modal menu and
    // returns to 0 on every way out of Choose; copying is deleted so each set has exactly one
    // clear.
    explicit MenuOpen(std::atomic<int>& flag) : m_flag(flag) { m_flag = 1; }
    ~MenuOpen() { m_flag = 0; }
    MenuOpen(const MenuOpen&) = delete;
    MenuOpen& operator=(const MenuOpen&) = delete;

private:
    std::atomic<int>& m_flag;
};

} // namespace

ContextMenuController::ContextMenuController(frame::RunContext& run, frame::MainWindowPort& window,
                                             Steps steps)
    : m_run(run), m_window(window), m_steps(std::move(steps)) {}

void ContextMenuController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kReceivePopup, "menus", [this] { ShowReceiveAccountMenu(); });
    table.Add(kSignaturePopup, "menus", [this] { ShowSignatureMenu(); });
    table.Add(kMarkPopup, "menus", [this] { ShowMarkMenu(); });
    table.Add(kDeleteAllPopup, "menus", [this] { ShowDeleteAllMenu(); });
    table.Add(kMarkAllReadPopup, "menus", [this] { ShowMarkAllReadMenu(); });
    table.Add(kFindInPagePopup, "menus", [this] { OnFindInPage(); });
    table.Add(kReceiveFolder, "menus", [this] { OnReceiveAccount(); });
    // One row covers kMoveTop through kMoveUp, and the handler gets the id and passes its offset
    // from kMoveTop: for example kMoveTop + 2 passes 2, which Steps reads as one down.
    frame::CommandRow move;
    move.id = kMoveTop;
    move.lastId = kMoveUp;
    move.owner = "menus";
    move.handler = [this](int id) {
        // An unset step leaves the command doing nothing.
        if (m_steps.moveFolder)
            m_steps.moveFolder(id - kMoveTop);
    };
    table.Add(std::move(move));
}

int ContextMenuController::Choose(const frame::PopupItems& items, const QPoint& globalPos, bool centred) {
    // Returns 0, the same answer as a menu closed without a choice, and leaves popupMenuOpen
    // untouched.
    if (items.empty())
        return 0;
    MenuOpen open(m_run.flags.popupMenuOpen);
    if (m_chooser)
        return m_chooser(items, globalPos, centred);
    return ExecPopupMenu(items, globalPos, m_window.DialogParent(), centred);
}

// The target list id, level and hidden value are written before the menu opens and stay set
// afterwards, so the returned command, carried out by the caller, still finds its row.
int ContextMenuController::ShowFolderTreeMenu(int id, int level, const std::string& column4,
                                              const QPoint& globalPos) {
    m_run.view.menuTargetListId = id;
    m_run.view.menuTargetTreeValue = column4;
    m_run.view.menuTargetTreeLevel = level;
    const PopupSources sources{m_run.lists, m_run.settings, m_run.view.viewKind, m_run.flags.receiveBusy != 0,
                               m_run.flags.toolViewHidden != 0};
    return Choose(FolderTreePopup(GatherTreePopup(sources, id, level, column4)), globalPos);
}

void ContextMenuController::ShowToolViewMenu(const QPoint& globalPos) {
    PopupContext context;
    context.options.toolViewHidden = m_run.flags.toolViewHidden != 0;
    // Only kShowToolView acts: the hidden flag is cleared before the window is asked to refresh,
    // so the refresh sees it shown.
    if (Choose(ToolViewPopup(context), globalPos) != kShowToolView)
        return;
    m_run.flags.toolViewHidden = 0;
    if (m_steps.refreshToolView)
        m_steps.refreshToolView();
}

void ContextMenuController::ShowListMenu(int listId, const QPoint& globalPos) {
    // Without a handler the group members' list gets no menu at all.
    if (listId == store::kGroupListId && !m_groupMembers)
        return;
    const std::vector<int> selected = m_window.SelectedRows(listId);
    if (MenuFocusesList(listId))
        if (store::CColorList* list = m_window.ListControl(listId))
            list->setFocus();
    // Pending, sent, drafts and the address list always become the target; a received-mail list
    // only when no row is selected, so with a selection the earlier target stays.
    if (MenuTargetsList(listId) || (store::IsReceivedMailListId(listId) && selected.empty()))
        m_run.view.menuTargetListId = listId;
    const PopupSources sources{m_run.lists, m_run.settings, m_run.view.viewKind, m_run.flags.receiveBusy != 0,
                               m_run.flags.toolViewHidden != 0};
    const int command = Choose(ListPopup(GatherListPopup(sources, listId, selected)), globalPos);
    // The group list's choice goes to its own handler, never to the window's command path.
    if (command && listId == store::kGroupListId)
        m_groupMembers(command);
    else if (command)
        m_window.OnCommand(command);
}

int ContextMenuController::OnWebContextMenu(int code, int argument, const QPoint& globalPos) {
    // The same loaded set builds the menu and supplies the copied text, so the signature index of
    // the choice refers to the set that was shown.
    const common::CSignatureSet signatures = LoadSignatures(m_run);
    const int command = Choose(reading::WebPopup(code, argument, signatures), globalPos);
    const reading::WebMenuChoice choice = reading::DecideWebMenuChoice(code, argument, command);
    if (choice.action == reading::WebMenuAction::CopySignature) {
        const std::string& text = signatures.texts[static_cast<size_t>(choice.signature)];
        // An explicit copy: marked secret for clipboard managers and cleared after a while.
        frame::SecretClipboard::Shared().Copy(QString::fromStdString(text));
    } else if (choice.action != reading::WebMenuAction::None && m_web) {
        m_web->OnWebMenuChoice(choice);
    }
    return reading::WebMenuResult(code, command);
}

void ContextMenuController::ShowReceiveAccountMenu() {
    const std::vector<ReceiveAccountEntry> entries =
        ReceiveAccountEntries(m_run.lists.folders(), m_run.settings.accounts);
    // AccountOfReceiveCommand maps the chosen command to an account index; no choice, or a command
    // with no account, leaves nothing to receive.
    const std::optional<int> account =
        AccountOfReceiveCommand(Choose(ReceiveAccountPopup(entries), QCursor::pos()));
    if (account && m_steps.receiveAccount)
        m_steps.receiveAccount(*account);
}

void ContextMenuController::ShowSignatureMenu() {
    if (const int command = Choose(SignaturePopup(LoadSignatures(m_run)), QCursor::pos()))
        m_window.OnCommand(command);
}

void ContextMenuController::ShowMarkMenu() {
    if (const int command = Choose(MarkPopup(), QCursor::pos()))
        m_window.OnCommand(command);
}

void ContextMenuController::ShowDeleteAllMenu() {
    // This is the only menu here shown centred.
    if (const int command = Choose(DeleteAllPopup(m_run.view.viewKind), QCursor::pos(), true))
        m_window.OnCommand(command);
}

void ContextMenuController::ShowMarkAllReadMenu() {
    if (Choose(MarkAllReadPopup(), QCursor::pos()) == kMarkAllRead)
        m_window.OnCommand(kMarkAllRead);
}

void ContextMenuController::OnReceiveAccount() {
    const store::ListPane* folder = m_window.FindList(m_window.GetCurrentListId());
    // Runs only when the current list is a folder list tied to an account; a folder with
    // kNoAccount is skipped.
    if (folder && store::IsFolderListId(folder->listId) && folder->accountIndex != store::kNoAccount &&
        m_steps.receiveAccount)
        m_steps.receiveAccount(folder->accountIndex);
}

void ContextMenuController::OnFindInPage() {
    if (store::IsMailListId(m_window.GetCurrentListId())) {
        m_window.OnCommand(reading::kCmdFindInShownPage);
        return;
    }
    // Outside a mail list the find works only in the web-mail view with a web port set; the search
    // text stays empty when the control is not a QLineEdit.
    if (m_run.view.viewKind != store::kViewWebMail || !m_web)
        return;
    reading::WebMenuChoice choice;
    choice.action = reading::WebMenuAction::FindInTab;
    if (const auto* box = qobject_cast<const QLineEdit*>(m_window.Control(kQuickSearchEdit)))
        choice.text = box->text().toStdString();
    m_web->OnWebMenuChoice(choice);
}

} // namespace mainwnd
