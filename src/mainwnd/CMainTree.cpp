// CMain's folder tree: made with the child controls, rebuilt from the folder table and the
// catalogue, its counts refreshed from the lists' own counters, and its clicks, double clicks,
// right clicks and drops carried out.

#include "common/DataFolder.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MainFonts.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/FolderTreeCounts.h"
#include "store/FolderTreeOpen.h"
#include "store/FolderTreeRows.h"
#include "store/FolderTreeSelect.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/FolderTreeView.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

namespace {

// The About box's command.
constexpr int kCmdAppAbout = 57664;

} // namespace

// Creates the main window's folder tree once, rebuilds its rows from the folder table, lists and
// accounts through store helpers, and refreshes the per-row counts. It also turns the tree's
// signals into window actions: opening a row, expanding, double click, right click and drop.
// Methods that read the tree check m_folderTree first, so calls made before CreateFolderTree
// return early or give -1, an empty string or a fallback value. Opening a row asks DecideTreeOpen
// for an action, then carries it out and switches the shown list. The selection helpers find a row
// by list id, name, web tab or backup month, then select it.
void CMain::CreateFolderTree() {
    // A second call returns here, keeping the existing control, so the signals below are connected
    // only once and no slot runs twice per signal.
    if (m_folderTree)
        return;
    m_folderTree = new store::CTreeListCtrl(m_client);
    m_folderTree->setObjectName("folderTree");
    m_treeContext = std::make_unique<store::TreeRowContext>(m_run.lists, m_run.settings.accounts,
                                                            m_run.settings.displayItems);
    m_folderTree->SetRowColorCallback(store::TreeRowColorCallback(*m_folderTree, *m_treeContext));
    // The lambda reads the server-folder count at each hit test, so folders added after creation
    // are counted.
    m_folderTree->SetDropHitTest(
        store::TreeDropHitTest(*m_folderTree, [this] { return CountServerFolders(); }));
    connect(m_folderTree, &store::CTreeListCtrl::openRow, this, &CMain::OnOpenTreeFolder);
    // Expanding a row refreshes every count, so rows that just became visible show current
    // numbers.
    connect(m_folderTree, &store::CTreeListCtrl::expanded, this, &CMain::RefreshTreeCounts);
    connect(m_folderTree, &store::CTreeListCtrl::rowDoubleClicked, this, &CMain::OnFolderTreeDblClk);
    connect(m_folderTree, &store::CTreeListCtrl::rightClicked, this, &CMain::OnFolderTreeRClick);
    connect(m_folderTree, &store::CTreeListCtrl::dropOnRow, this, &CMain::OnDropOnFolderTree);
}

QWidget* CMain::FolderTreeWidget() const {
    return m_folderTree;
}

void CMain::FitFolderTreeColumns() {
    // Column fitting is skipped while startup is unfinished; OnOpenTreeFolder calls this again
    // after each list switch.
    if (m_folderTree && !m_run.flags.startupUnfinished)
        m_folderTree->FitColumns();
}

void CMain::RebuildFolderTree(bool keepState) {
    if (!m_folderTree)
        return;
    // The source carries the current view kind, folder index, list id and rebuild reason into
    // store::RebuildFolderTree, together with keepState.
    store::FolderTreeSource source(m_run.settings.displayItems, m_run.lists, m_run.settings.accounts);
    source.view = {m_run.view.viewKind, m_run.view.currentFolderIndex, m_run.view.currentFolderListId};
    source.listRebuildReason = m_listRebuildReason;
    // The web-mail tabs and the other mail program's rows come with web mail and the imports.
    store::RebuildFolderTree(*m_folderTree, source, keepState);
    // Uses the list font when MainFonts is present, otherwise the window's own font.
    m_folderTree->setFont(m_fonts ? m_fonts->list() : font());
    // Freshly built rows get their counts right away instead of waiting for the next refresh.
    RefreshTreeCounts();
}

void CMain::RefreshTreeCounts() {
    if (!m_folderTree)
        return;
    store::RefreshTreeCounts(*m_folderTree, m_run.lists, m_run.settings.accounts);
    // Repaints the viewport so the changed counts appear without waiting for another paint event.
    m_folderTree->viewport()->update();
}

void CMain::SelectTreeRowForList(int listId) {
    if (!m_folderTree)
        return;
    const int row = store::SelectTreeRowForList(m_folderTree->tree(), m_run.lists.folders(), listId);
    // A negative row means no row matches the list id, and the current selection stays as it is.
    if (row >= 0)
        m_folderTree->SelectRow(row);
}

int CMain::SelectedTreeRow() const {
    return m_folderTree ? m_folderTree->SelectedRow() : -1;
}

std::optional<int> CMain::GetSelectedFolderAccount() const {
    if (!m_folderTree)
        return std::nullopt;
    return store::GetSelectedFolderAccount(m_folderTree->tree(), m_folderTree->SelectedRow(),
                                           m_run.lists.folders());
}

void CMain::SelectCurrentFolder(int listId) {
    const store::ListPane* entry = FindFolderList(listId);
    if (!entry)
        return;
    m_run.view.currentFolderListId = entry->listId;
    // Clamps the ordinal to the last folder. For example, with 5 folders an ordinal of 7 gives
    // index 4; with no folders max(0, -1) gives 0. The unclamped ordinal still decides which
    // "last" index is set: with 2 server folders, ordinal 1 sets lastReceiveFolderIndex and
    // ordinal 3 sets lastOtherFolderIndex.
    m_run.view.currentFolderIndex = std::min(entry->ordinal, std::max(0, CountFolders() - 1));
    if (entry->ordinal < CountServerFolders())
        m_run.view.lastReceiveFolderIndex = entry->ordinal;
    else
        m_run.view.lastOtherFolderIndex = entry->ordinal;
}

// Returns true only when a list was opened or the About box was shown; a refused draft discard,
// kNothing and kMoveCurrentFolder all return false.
bool CMain::OnOpenTreeFolder(int row) {
    if (!m_folderTree)
        return false;
    // When the draft edit is not given up, the drafts row is selected again so the tree matches
    // the still-open draft, and nothing opens.
    if (!m_sendItems->ConfirmDiscardDraftEdit()) {
        SelectTreeRowForList(store::kDraftsListId);
        return false;
    }
    store::TreeOpenContext context;
    context.viewKind = m_run.view.viewKind;
    context.currentFolderOrdinal = m_run.view.currentFolderIndex;
    context.serverFolderCount = CountServerFolders();
    context.lastReceiveOrdinal = m_run.view.lastReceiveFolderIndex;
    context.lastOtherOrdinal = m_run.view.lastOtherFolderIndex;
    const store::TreeOpenDecision decision = store::DecideTreeOpen(m_folderTree->tree(), row, context);
    switch (decision.action) {
    case store::TreeOpenAction::kNothing:
        return false;
    case store::TreeOpenAction::kShowAbout:
        OnCommand(kCmdAppAbout);
        return true;
    // Only moves the current folder index; no list switch, busy flag or control update follows.
    case store::TreeOpenAction::kMoveCurrentFolder:
        m_run.view.currentFolderIndex = decision.currentFolderOrdinal;
        return false;
    case store::TreeOpenAction::kOpenList:
        break;
    }
    // While busy is set, SelectWebMailTreeRow returns without selecting, so setting the web tab
    // below does not move the tree selection.
    m_folderTree->SetBusy(true);
    m_statusTotalText.clear();
    if (decision.selectFolder)
        SelectCurrentFolder(decision.listId);
    if (!decision.backupSubfolder.empty())
        OpenBackupSubfolder(decision.backupSubfolder);
    if (!decision.otherProgramFolder.empty())
        OpenExternalFolder(decision.otherProgramFolder);
    if (decision.webTab >= 0)
        if (QWidget* tabs = Control(kWebTabs))
            tabs->setProperty("currentIndex", decision.webTab);
    // Runs after the folder, backup month, external folder and web tab are set, so the switched
    // list reads the updated view state.
    SwitchToList(decision.viewKind, false, false);
    // Busy is cleared before the columns are fitted and the content controls updated.
    m_folderTree->SetBusy(false);
    FitFolderTreeColumns();
    UpdateContentViewControls();
    return true;
}

void CMain::OnFolderTreeDblClk(int row) {
    if (!m_folderTree)
        return;
    if (std::optional<int> account =
            store::DoubleClickReceiveAccount(m_folderTree->tree(), row, m_run.lists.folders()))
        PostEditResult(2, *account);
}

void CMain::OnFolderTreeRClick(int row, int rowBeforePress, const QPoint& globalPos) {
    // A negative row is a click outside any row, which shows the tool view menu instead of a
    // folder menu.
    if (row < 0) {
        ShowToolViewMenu(globalPos);
        return;
    }
    // When ShowFolderTreeMenu returns false, the row selected before the press is selected again,
    // so a right click alone does not change the selection.
    if (!ShowFolderTreeMenu(row, globalPos) && m_folderTree)
        m_folderTree->SelectRow(rowBeforePress);
}

void CMain::OnDropOnFolderTree(int target, int source, bool copy) {
    // A drop onto its own source row does nothing, not even a count refresh.
    if (target == source)
        return;
    if (store::IsReceivedMailListId(source)) {
        if (target == store::kTrashListId) {
            // Dropping junk mail on the trash deletes it outright, as the prompt warns; Cancel
            // returns before the counts are refreshed.
            if (source == store::kJunkListId &&
                !m_run.prompts->AskOkCancel("ごみ箱への移動でなく、完全に削除します", common::kProductName))
                return;
            m_delete->OnDeleteItems();
        } else if (target == store::kJunkListId || target == store::kJunkSenderListId) {
            OnCommand(kCmdAddSenderToJunkList);
        } else if (target == store::kAddressListId) {
            m_commands.Dispatch(kCmdAddSenderToAddressList); // the address book's command
        } else if (source == store::kOtherProgramsListId) {
            ImportExternalMailsToFolder(target);
        } else if (const store::ListPane* folder = FindFolderList(target)) {
            TransferSelectedItems(source, target, folder->folderPath, copy);
        }
    } else if (source == store::kAddressListId) {
        // From the address list, only the trash accepts a drop; any other target only refreshes
        // the counts.
        if (target == store::kTrashListId)
            m_delete->OnPurgeSelectedAddresses();
    } else if (source == store::kPendingListId || source == store::kSentListId ||
               source == store::kDraftsListId) {
        if (target == store::kTrashListId)
            m_delete->OnDeleteItems();
        else if (target == store::kAddressListId)
            ShowMessageBox(this, QString::fromUtf8("このリストからは登録できません"), MessageIcon::Warning);
        else if (const store::ListPane* folder = FindFolderList(target))
            TransferSelectedItems(source, target, folder->folderPath, copy);
    }
    // Every drop that gets this far refreshes the counts, whether or not it moved anything.
    RefreshTreeCounts();
}

void CMain::SetTreeRowCount(int listId, int count) {
    if (!m_folderTree)
        return;
    // The selected row and the view kind are passed in along with the new count.
    store::SetTreeRowCount(m_folderTree->tree(), listId, count, m_folderTree->SelectedRow(),
                           m_run.view.viewKind);
}

void CMain::SetBackupTreeRowCount(int year, int month, int count) {
    if (m_folderTree)
        store::SetBackupTreeRowCount(m_folderTree->tree(), year, month, count);
}

void CMain::ExpandTreeRow(int row) {
    if (m_folderTree)
        m_folderTree->ExpandRow(row, false);
}

int CMain::GetTreeNodeState(int id) const {
    return m_folderTree ? store::GetTreeNodeState(m_folderTree->tree(), id) : 1;
}

// Gives an empty string when there is no tree or no row for the list id; otherwise the text of
// column 0.
std::string CMain::GetTreeRowName(int listId) const {
    if (!m_folderTree)
        return {};
    const int row = store::FindTreeRow(m_folderTree->tree(), listId);
    return row < 0 ? std::string() : m_folderTree->tree().GetRowText(row, 0);
}

std::string CMain::GetSelectedTreeName() const {
    const int row = SelectedTreeRow();
    // SelectedTreeRow gives -1 without a tree, so the tree is dereferenced only when a row is
    // selected; the next two methods rely on the same guard.
    return row < 0 ? std::string() : m_folderTree->tree().GetRowText(row, 0);
}

std::string CMain::GetSelectedTreeColumn4() const {
    const int row = SelectedTreeRow();
    // Reads the kTreeColumnExtra column of the selected row.
    return row < 0 ? std::string() : m_folderTree->tree().GetRowText(row, store::kTreeColumnExtra);
}

bool CMain::IsSelectedTreeRowGroup() const {
    const int row = SelectedTreeRow();
    return row >= 0 && store::IsTreeRowHeading(m_folderTree->tree(), row);
}

void CMain::SelectFolderTreeRow(const std::string& name) {
    if (!m_folderTree)
        return;
    const int row = store::FindFolderRowByName(m_folderTree->tree(), m_run.lists.folders(), name);
    if (row < 0)
        return;
    m_folderTree->SelectRow(row);
    // Makes the found row's folder current but calls no SwitchToList, so the shown list does not
    // change here.
    SelectCurrentFolder(store::TreeRowId(m_folderTree->tree(), row));
}

void CMain::SelectWebMailTreeRow(int tab) {
    // Returns while OnOpenTreeFolder has the tree busy.
    if (!m_folderTree || m_folderTree->IsBusy())
        return;
    const int row = store::FindWebMailTabRow(m_folderTree->tree(), tab);
    if (row >= 0)
        m_folderTree->SelectRow(row);
}

void CMain::SelectBackupTreeRow(int value) {
    if (!m_folderTree)
        return;
    const int row = store::FindBackupMonthRow(m_folderTree->tree(), value);
    if (row >= 0)
        m_folderTree->SelectRow(row);
}

void CMain::SelectPrevFolder() {
    SelectAdjacentFolder(-1);
}

void CMain::SelectNextFolder() {
    SelectAdjacentFolder(1);
}

// `step` is -1 or 1; a row past either end, such as row -1 from the first row, leaves everything
// unchanged.
void CMain::SelectAdjacentFolder(int step) {
    // Not while the current folder's list is being filled.
    if (!m_folderTree || m_run.flags.listBusy)
        return;
    const int row = m_folderTree->SelectedRow() + step;
    if (row < 0 || row >= m_folderTree->tree().RowCount())
        return;
    m_folderTree->SelectRow(row);
    // Selecting alone does not open the folder, so this runs OnOpenTreeFolder, the slot that the
    // tree's openRow signal reaches.
    OnOpenTreeFolder(row);
    // Focus returns to the tree only when stepping back, and only while the window is not
    // minimized and the tool view is shown.
    if (step < 0 && !isMinimized() && !m_run.flags.toolViewHidden)
        m_folderTree->setFocus();
}

} // namespace mainwnd
