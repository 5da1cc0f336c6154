/*
 * Drives the main window's folder tree control. It builds the control once on a parent widget and
 * routes the control's open, expand, double-click, right-click and drop signals to the handlers
 * here. It rebuilds and recounts the tree from the run context's lists, accounts and display
 * settings. Queries and selections check for the control first and answer empty, -1 or 1 without
 * it. Opening a row follows the decision of DecideTreeOpen, and drops go by source and target list
 * ids to the delete, transfer or window command paths. The WindowSteps and other-program callbacks
 * are each optional and skipped when unset.
 */
#include "store/widgets/FolderTreeController.h"

#include <QFont>

#include <cstdlib>

#include "addressbook/AddressCommandIds.h"
#include "common/AppSettings.h"
#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/FolderTreePopup.h"
#include "mainwnd/KeyCommandIds.h"
#include "platform/ProgramPath.h"
#include "reading/WebMailIds.h"
#include "settings/OtherProgramStoreSearch.h"
#include "settings/OtherProgramTree.h"
#include "store/CurrentFolder.h"
#include "store/FolderTable.h"
#include "store/FolderTreeCounts.h"
#include "store/FolderTreeOpen.h"
#include "store/FolderTreeRows.h"
#include "store/FolderTreeSelect.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/FolderTreeView.h"
#include "store/widgets/SendItemsController.h"
#include "store/widgets/TransferController.h"
#include "transport/TransportCommandIds.h"

namespace store {

namespace {

// The About box's command.
constexpr int kCmdAppAbout = 57664;

} // namespace

// Only stores references and the steps; the control is made later by CreateFolderTree, so until
// then every method sees a null control and returns early.
FolderTreeController::FolderTreeController(frame::RunContext& run, frame::MainWindowPort& window,
                                           DeleteController& deleting, SendItemsController& sendItems,
                                           TransferController& transfer, WindowSteps steps)
    : m_run(run), m_window(window), m_delete(deleting), m_sendItems(sendItems), m_transfer(transfer),
      m_steps(std::move(steps)) {}

FolderTreeController::~FolderTreeController() = default;

// A second call returns at once, so the control is made and its signals are connected only once.
void FolderTreeController::CreateFolderTree(QWidget* parent) {
    if (m_control)
        return;
    m_control = new CTreeListCtrl(parent);
    m_control->setObjectName("folderTree");
    // The row context must exist before the colour callback, which keeps a reference to it and to
    // the control rather than a copy.
    m_rowContext =
        std::make_unique<TreeRowContext>(m_run.lists, m_run.settings.accounts, m_run.settings.displayItems);
    m_control->SetRowColorCallback(TreeRowColorCallback(*m_control, *m_rowContext));
    // The drop hit test asks for the count of receive folders at drop time through this lambda, so
    // folders added after the tree was made are counted.
    m_control->SetDropHitTest(
        TreeDropHitTest(*m_control, [this] { return m_run.lists.folders().CountServerFolders(); }));
    // The control goes with the window before this controller does.
    QObject::connect(m_control, &CTreeListCtrl::openRow, m_control,
                     [this](int row) { OnOpenTreeFolder(row); });
    // Every expansion refreshes the counts of the whole tree and repaints its viewport.
    QObject::connect(m_control, &CTreeListCtrl::expanded, m_control, [this] { RefreshTreeCounts(); });
    QObject::connect(m_control, &CTreeListCtrl::rowDoubleClicked, m_control,
                     [this](int row) { OnFolderTreeDblClk(row); });
    // The row selected before the press is passed along so the right-click handler can put the
    // selection back after the menu.
    QObject::connect(m_control, &CTreeListCtrl::rightClicked, m_control,
                     [this](int row, int rowBeforePress, const QPoint& at) {
                         OnFolderTreeRClick(row, rowBeforePress, at);
                     });
    QObject::connect(m_control, &CTreeListCtrl::dropOnRow, m_control,
                     [this](int target, int source, bool copy) { OnDropOnFolderTree(target, source, copy); });
}

CTreeListCtrl* FolderTreeController::control() const {
    return m_control;
}

// Column fitting is skipped while the start has not finished.
void FolderTreeController::FitFolderTreeColumns() {
    if (m_control && !m_run.flags.startupUnfinished)
        m_control->FitColumns();
}

void FolderTreeController::RebuildFolderTree(bool keepState, int listRebuildReason, const QFont& font) {
    if (!m_control)
        return;
    FolderTreeSource source(m_run.settings.displayItems, m_run.lists, m_run.settings.accounts);
    source.view = {m_run.view.viewKind, m_run.view.currentFolderIndex, m_run.view.currentFolderListId};
    source.listRebuildReason = listRebuildReason;
    // The lambda holds this and a copy of listRebuildReason; the build calls it with the tree and
    // the name of the other program's node.
    source.addOtherProgramTree = [this, listRebuildReason](TreeItemStore& tree, const std::string& name) {
        // Not chosen yet: the store the other program keeps in this user's compatibility prefix.
        if (m_run.settings.otherMailStoreDir.empty()) {
            // The first store found is kept in the settings and the list paths are filled from it,
            // so later rebuilds skip the search; when none is found the setting stays empty and
            // the search runs again at the next rebuild.
            const std::vector<std::filesystem::path> found = settings::FindOtherProgramStores(
                settings::WinePrefixFolder(std::getenv("WINEPREFIX"), std::getenv("HOME")));
            if (!found.empty()) {
                m_run.settings.otherMailStoreDir = found.front().string();
                settings::FillOtherProgramPaths(m_run.lists.paths(), m_run.settings.otherMailStoreDir);
            }
        }
        settings::OtherProgramTreeInput input;
        input.storeFolder = m_run.settings.otherMailStoreDir;
        input.mailRoot = m_run.lists.paths().mailRoot;
        input.nodeName = name;
        input.savedComputer = m_run.settings.computerName;
        input.currentComputer = platform::GetComputerName();
        input.listRebuildReason = listRebuildReason;
        settings::AddOtherProgramTree(tree, input);
    };
    // The web-mail tabs come with web mail.
    if (m_webTabRows)
        source.webTabs = m_webTabRows();
    // The font is applied after the build and the counts are refreshed last, so the rebuilt rows
    // show the lists' current counts.
    store::RebuildFolderTree(*m_control, source, keepState);
    m_control->setFont(font);
    RefreshTreeCounts();
}

void FolderTreeController::RefreshTreeCounts() {
    if (!m_control)
        return;
    store::RefreshTreeCounts(*m_control, m_run.lists, m_run.settings.accounts);
    // Repainting the viewport shows the changed count texts at once.
    m_control->viewport()->update();
}

void FolderTreeController::SetTreeRowCount(int listId, int count) {
    if (m_control)
        store::SetTreeRowCount(m_control->tree(), listId, count, m_control->SelectedRow(),
                               m_run.view.viewKind);
}

void FolderTreeController::SetBackupTreeRowCount(int year, int month, int count) {
    if (m_control)
        store::SetBackupTreeRowCount(m_control->tree(), year, month, count);
}

// A negative row, when the list has no row, leaves the selection as it was.
void FolderTreeController::SelectTreeRowForList(int listId) {
    if (!m_control)
        return;
    const int row = store::SelectTreeRowForList(m_control->tree(), m_run.lists.folders(), listId);
    if (row >= 0)
        m_control->SelectRow(row);
}

int FolderTreeController::SelectedTreeRow() const {
    return m_control ? m_control->SelectedRow() : -1;
}

void FolderTreeController::ExpandTreeRow(int row) {
    if (m_control)
        m_control->ExpandRow(row, false);
}

// Without a control the answer is 1, the same as for a collapsed or absent row.
int FolderTreeController::GetTreeNodeState(int id) const {
    return m_control ? store::GetTreeNodeState(m_control->tree(), id) : 1;
}

std::optional<int> FolderTreeController::GetSelectedFolderAccount() const {
    if (!m_control)
        return std::nullopt;
    return store::GetSelectedFolderAccount(m_control->tree(), m_control->SelectedRow(),
                                           m_run.lists.folders());
}

std::string FolderTreeController::GetTreeRowName(int listId) const {
    if (!m_control)
        return {};
    // Column 0 holds the row's name; no control or no row for the list gives an empty string.
    const int row = FindTreeRow(m_control->tree(), listId);
    return row < 0 ? std::string() : m_control->tree().GetRowText(row, 0);
}

std::string FolderTreeController::GetSelectedTreeName() const {
    // SelectedTreeRow returns -1 without a control, so m_control is dereferenced here only when it
    // exists; the next two methods rely on the same check.
    const int row = SelectedTreeRow();
    return row < 0 ? std::string() : m_control->tree().GetRowText(row, 0);
}

std::string FolderTreeController::GetSelectedTreeColumn4() const {
    const int row = SelectedTreeRow();
    // kTreeColumnExtra is the hidden column whose text the row menu step also receives.
    return row < 0 ? std::string() : m_control->tree().GetRowText(row, kTreeColumnExtra);
}

bool FolderTreeController::IsSelectedTreeRowGroup() const {
    const int row = SelectedTreeRow();
    return row >= 0 && IsTreeRowHeading(m_control->tree(), row);
}

void FolderTreeController::SelectFolderTreeRow(const std::string& name) {
    if (!m_control)
        return;
    const int row = FindFolderRowByName(m_control->tree(), m_run.lists.folders(), name);
    if (row < 0)
        return;
    m_control->SelectRow(row);
    // After selecting, the row's id becomes the current folder; the shown list is not switched
    // here.
    store::SelectCurrentFolder(m_run.lists, m_run.view, TreeRowId(m_control->tree(), row));
}

void FolderTreeController::SelectWebMailTreeRow(int tab) {
    // Ignored while the control is busy, which OnOpenTreeFolder and the rebuild set around their
    // work.
    if (!m_control || m_control->IsBusy())
        return;
    const int row = FindWebMailTabRow(m_control->tree(), tab);
    if (row >= 0)
        m_control->SelectRow(row);
}

void FolderTreeController::SetWebTabRowState(int tab, TreeRowState state) {
    if (m_control)
        m_control->tree().SetItemState(FindWebMailTabItem(m_control->tree(), tab), state);
}

void FolderTreeController::SelectBackupTreeRow(int value) {
    if (!m_control)
        return;
    const int row = FindBackupMonthRow(m_control->tree(), value);
    if (row >= 0)
        m_control->SelectRow(row);
}

void FolderTreeController::RegisterCommands(frame::CommandTable& table) {
    // Both key commands are registered under the "tree" group and walk one row through
    // SelectAdjacentFolder.
    table.Add(mainwnd::kKeySelectPrevFolder, "tree", [this] { SelectPrevFolder(); });
    table.Add(mainwnd::kKeySelectNextFolder, "tree", [this] { SelectNextFolder(); });
}

void FolderTreeController::SelectPrevFolder() {
    SelectAdjacentFolder(-1);
}

void FolderTreeController::SelectNextFolder() {
    SelectAdjacentFolder(1);
}

void FolderTreeController::SelectAdjacentFolder(int step) {
    // Not while the current folder's list is being filled.
    if (!m_control || m_run.flags.listBusy)
        return;
    // With row 5 selected, step -1 gives 4; from row 0 it gives -1 and nothing happens, as does
    // step 1 from the last row, which reaches RowCount.
    const int row = m_control->SelectedRow() + step;
    if (row < 0 || row >= m_control->tree().RowCount())
        return;
    m_control->SelectRow(row);
    OnOpenTreeFolder(row);
    // Only a move up gives focus back to the tree, and only when the window is not minimized and
    // the tool view is shown.
    if (step < 0 && !m_window.DialogParent()->isMinimized() && !m_run.flags.toolViewHidden)
        m_control->setFocus();
}

bool FolderTreeController::OnOpenTreeFolder(int row) {
    if (!m_control)
        return false;
    // When the draft edit is not discarded, the tree goes back to the drafts row and nothing
    // opens.
    if (!m_sendItems.ConfirmDiscardDraftEdit()) {
        SelectTreeRowForList(kDraftsListId);
        return false;
    }
    TreeOpenContext context;
    context.viewKind = m_run.view.viewKind;
    context.currentFolderOrdinal = m_run.view.currentFolderIndex;
    context.serverFolderCount = m_run.lists.folders().CountServerFolders();
    context.lastReceiveOrdinal = m_run.view.lastReceiveFolderIndex;
    context.lastOtherOrdinal = m_run.view.lastOtherFolderIndex;
    // The decision needs the view's current and last receive and other folder ordinals and the
    // count of receive folders, gathered into the context above.
    const TreeOpenDecision decision = DecideTreeOpen(m_control->tree(), row, context);
    switch (decision.action) {
    case TreeOpenAction::kNothing:
        return false;
    case TreeOpenAction::kShowAbout:
        // The About box counts as an opened row.
        m_window.OnCommand(kCmdAppAbout);
        return true;
    case TreeOpenAction::kMoveCurrentFolder:
        // Only the current folder ordinal moves; no list is switched and false is returned.
        m_run.view.currentFolderIndex = decision.currentFolderOrdinal;
        return false;
    case TreeOpenAction::kOpenList:
        break;
    }
    // Busy stays set until the list switch is done, so web-tab selections from outside are ignored
    // meanwhile.
    m_control->SetBusy(true);
    // The shown list's total text is dropped before the folder selection changes and the new list
    // opens.
    if (m_steps.forgetListTotal)
        m_steps.forgetListTotal();
    if (decision.selectFolder)
        store::SelectCurrentFolder(m_run.lists, m_run.view, decision.listId);
    // A backup month shows its list file, rebuilt from its mails when a backup dropped it.
    if (!decision.backupSubfolder.empty()) {
        // The backup month's list is loaded into the backup list with m_backupView as its view
        // state; its row count is then written into the backup row.
        settings::OpenBackupSubfolder(m_run.lists, m_run.settings.accounts, m_run.secrets,
                                      decision.backupSubfolder, m_backupView);
        m_window.SetTreeRowCount(kBackupListId, m_run.lists.FindList(kBackupListId)->rows.Count());
    }
    if (!decision.otherProgramFolder.empty() && m_otherProgram.openFolder)
        m_otherProgram.openFolder(decision.otherProgramFolder);
    // The web tab is chosen through the tab control's currentIndex property, only when the window
    // has that control.
    if (decision.webTab >= 0)
        if (QWidget* tabs = m_window.Control(reading::kWebTabs))
            tabs->setProperty("currentIndex", decision.webTab);
    // After the switch, busy is cleared, the columns are fitted and the content view controls are
    // updated for the new list.
    m_window.SwitchToList(decision.viewKind, false, false);
    m_control->SetBusy(false);
    FitFolderTreeColumns();
    m_window.UpdateContentViewControls();
    return true;
}

void FolderTreeController::OnFolderTreeDblClk(int row) {
    if (!m_control)
        return;
    // Only a row that yields a receive account queues a receive, and only when the receive step is
    // set.
    if (std::optional<int> account = DoubleClickReceiveAccount(m_control->tree(), row, m_run.lists.folders()))
        if (m_steps.receiveAccount)
            m_steps.receiveAccount(*account);
}

void FolderTreeController::OnFolderTreeRClick(int row, int rowBeforePress, const QPoint& at) {
    if (!m_control)
        return;
    // A click on no row shows the no-row menu and leaves the selection alone.
    if (row < 0) {
        if (m_steps.showNoRowMenu)
            m_steps.showNoRowMenu(at);
        return;
    }
    // Without a row menu step the command stays 0, and FolderTreeChoice still decides on the row
    // and selection for it.
    int command = 0;
    if (m_steps.showRowMenu) {
        const TreeItemStore& tree = m_control->tree();
        command = m_steps.showRowMenu(TreeRowId(tree, row), tree.GetRowLevel(row),
                                      tree.GetRowText(row, kTreeColumnExtra), at);
    }
    const mainwnd::TreeChoice choice = mainwnd::FolderTreeChoice(command);
    // A command that shows the row opens it before running, unless that row was already selected
    // before the press.
    if (choice.openRowFirst && row != rowBeforePress)
        OnOpenTreeFolder(row);
    if (command)
        m_window.OnCommand(command);
    // A choice that does not show the folder leaves the tree on the row it had.
    if (!choice.keepRowSelected && m_control)
        m_control->SelectRow(rowBeforePress);
}

void FolderTreeController::OnDropOnFolderTree(int target, int source, bool copy) {
    // A drop of a list onto its own row does nothing and refreshes no counts.
    if (target == source)
        return;
    // The other program's store is only read: its mails go into a folder as copies and into no
    // other list; their senders still go to the junk and address lists.
    const bool readOnlySource = source == kOtherProgramsListId && target != kJunkListId &&
                                target != kJunkSenderListId && target != kAddressListId;
    if (readOnlySource) {
        // Only folder targets take an import from the other program's store; other targets ignore
        // the drop.
        if (IsFolderListId(target) && m_otherProgram.importInto)
            m_otherProgram.importInto(target);
    } else if (IsReceivedMailListId(source)) {
        if (target == kTrashListId) {
            // A drop from the junk list on the trash asks first, and Cancel returns before the
            // counts are refreshed.
            if (source == kJunkListId &&
                !m_run.prompts->AskOkCancel("ごみ箱への移動でなく、完全に削除します", common::kProductName))
                return;
            m_delete.OnDeleteItems();
        } else if (target == kJunkListId || target == kJunkSenderListId) {
            m_window.OnCommand(transport::kCmdAddSenderToJunkList);
        } else if (target == kAddressListId) {
            m_window.OnCommand(addressbook::kCmdAddSenderToAddressList); // the address book's command
        } else if (const ListPane* folder = m_run.lists.FindFolderList(target)) {
            m_transfer.TransferSelectedItems(source, target, folder->folderPath, copy);
        }
    } else if (source == kAddressListId) {
        // Addresses can only be dropped on the trash, which purges the selected ones.
        if (target == kTrashListId)
            m_delete.OnPurgeSelectedAddresses();
    } else if (source == kPendingListId || source == kSentListId || source == kDraftsListId) {
        // Pending, sent and draft rows go to the trash or to a folder; a drop on the address list
        // is refused with a warning.
        if (target == kTrashListId)
            m_delete.OnDeleteItems();
        else if (target == kAddressListId)
            m_run.prompts->ShowMessage("このリストからは登録できません", frame::MessageIcon::Warning);
        else if (const ListPane* folder = m_run.lists.FindFolderList(target))
            m_transfer.TransferSelectedItems(source, target, folder->folderPath, copy);
    }
    // Every drop that reaches here refreshes the counts, including pairs that matched no branch.
    RefreshTreeCounts();
}

void FolderTreeController::MoveFolder(int direction) {
    // Account folders are not reordered while mail is being received.
    if (m_run.flags.receiveBusy) {
        m_run.prompts->ShowMessage("メール受信が終了してからにしてください。", frame::MessageIcon::Critical);
        return;
    }
    const ListPane* target = m_window.FindList(m_run.view.menuTargetListId);
    // The list comes from the last popup's target; lists with no account are left alone.
    if (!target || target->accountIndex == kNoAccount)
        return;
    // After the accounts are reordered, the window reloads the folder table and rebuilds the tree
    // with expanded rows kept; the current folder's row is then selected again.
    store::MoveFolder(m_run.settings.accounts, target->accountIndex, direction);
    m_window.LoadMailFolders(2);
    m_window.RebuildFolderTree(true);
    SelectTreeRowForList(m_run.view.currentFolderListId);
}

} // namespace store
