// CMain's list panes: the folder table, the lookups from ids and paths, the rows of mail files,
// sorting, the status texts and switching the shown list.

#include <QStackedWidget>
#include <QStatusBar>

#include "common/ByteSize.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "mainwnd/widgets/CMain.h"

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/RunSettings.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "mainwnd/widgets/ListPaneWidgets.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "settings/OtherProgramStore.h"
#include "store/FolderListing.h"
#include "store/FolderTable.h"
#include "store/MailExport.h"
#include "store/MailRowBuilder.h"
#include "store/OutsideFolders.h"
#include "store/PaneSettings.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"
#include "store/SortMarker.h"
#include "store/StartLists.h"
#include "store/StatusCounts.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

// The store paths are filled on m_run.lists before InitListPanes runs on those lists. The list
// stack is parented to the client area, so Qt deletes it with that widget. The address list's
// events hear that the controls exist only after the list widgets are made and attached to the
// layout.
void CMain::CreateListPanes() {
    store::StorePaths& paths = m_run.lists.paths();
    paths.dataFolder = m_run.dataFolder;
    paths.mailRoot = common::MailRoot(m_run.dataFolder);
    paths.backupFolder = common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder).string();
    settings::FillOtherProgramPaths(paths, m_run.settings.otherMailStoreDir);
    paths.rosterFolder = (m_run.dataFolder / "Doho").string();
    store::InitListPanes(m_run.lists, m_run.settings.displayItems);
    m_listEvents = std::make_unique<MainListEvents>(*this);
    m_listStack = new QStackedWidget(&m_windowLayout->EnsureClientArea());
    m_listStack->setObjectName("listStack");
    // ListPaneWidgets is built from the events object and the stack, so both are created on the
    // lines above.
    m_listWidgets = std::make_unique<ListPaneWidgets>(*this, m_run.lists, *m_listEvents, *m_listStack);
    m_windowLayout->AttachListPanes(*m_listWidgets, *m_listStack);
    if (m_areas->addressListEvents)
        m_areas->addressListEvents->AddressListControlsMade();
}

// The special lists load first, then every folder slot up to kFolderCount that is in use; unused
// slots are skipped. Before CreateListPanes has made the widgets, settings are only loaded and no
// looks are applied.
void CMain::LoadAllPaneSettings() {
    for (int listId : store::kSpecialListIds)
        store::LoadPaneSettings(*m_run.lists.FindList(listId), m_run.lists, m_run.settings.accounts,
                                m_run.secrets);
    for (int i = 0; i < kFolderCount; ++i) {
        store::ListPane& entry = m_run.lists.folders().Entry(i);
        if (entry.inUse)
            store::LoadPaneSettings(entry, m_run.lists, m_run.settings.accounts, m_run.secrets);
    }
    if (m_listWidgets)
        m_listWidgets->ApplyPaneLooks();
}

store::ListPane& CMain::FindListByPath(const std::string& folder) {
    return m_run.lists.FindListByPath(folder);
}

// The lists may replace the folder ordinal while they resolve the id, and the new ordinal is
// written back into the view state. Calling this can therefore change
// m_run.view.currentFolderIndex.
int CMain::GetCurrentListId() {
    store::ListViewState state{m_run.view.viewKind, m_run.view.currentFolderIndex,
                               m_run.view.currentFolderListId};
    int listId = m_run.lists.GetCurrentListId(state);
    m_run.view.currentFolderIndex = state.currentFolderOrdinal;
    return listId;
}

// True only in a received-mail view whose current pane exists, has rows and has at least one
// selected row.
bool CMain::HasSelectedMailItem() {
    if (!store::IsReceivedMailView(m_run.view.viewKind))
        return false;
    int listId = GetCurrentListId();
    const store::ListPane* pane = FindList(listId);
    return pane && pane->rows.Count() > 0 && !SelectedRows(listId).empty();
}

// Null until CreateListPanes has made the list widgets.
store::CColorList* CMain::ListControl(int listId) const {
    if (!m_listWidgets)
        return nullptr;
    return m_listWidgets->ControlOf(m_run.lists.FindList(listId));
}

void CMain::SelectOnlyRow(int listId, int row) {
    // The row is shown by the caller, not by the list's own report.
    const int saved = m_run.flags.bulkChange.exchange(1);
    if (m_listWidgets)
        m_listWidgets->SelectRow(FindList(listId), row);
    m_run.flags.bulkChange = saved;
}

// Empty until the list widgets exist.
std::vector<int> CMain::SelectedRows(int listId) const {
    if (!m_listWidgets)
        return {};
    return m_listWidgets->SelectedRows(m_run.lists.FindList(listId));
}

void CMain::OpenWebContextMenu(int code, int argument, const QPoint& globalPos) {
    if (m_contextMenus)
        m_contextMenus->OnWebContextMenu(code, argument, globalPos);
}

void CMain::LoadAddressList() {
    addressbook::LoadAddressList(m_run, *this);
}

// Only mode 2 clears the status text and rebuilds the folder table; other modes just refresh the
// status text and show the current list. Rebuild messages appear as information boxes.
void CMain::LoadMailFolders(int mode) {
    if (mode == 2) {
        SetStatusText("");
        store::FolderRebuildInput input;
        input.dataFolder = m_run.dataFolder;
        input.mailRoot = common::MailRoot(m_run.dataFolder);
        input.catalogue = &m_run.settings.displayItems;
        input.showMessage = [this](const std::string& message) {
            frame::ShowMessageBox(this, QString::fromStdString(message), frame::MessageIcon::Information);
        };
        // The registered folders are those "Folder.txt" has now: an excluded one is forgotten.
        store::OutsideFolderSlots registered{};
        store::RebuildFolderTable(m_run.lists.folders(), m_run.settings.accounts, input, registered);
    }
    // In the folder view, the status shows the display name of the in-use folder with the current
    // list id, or nothing if there is none.
    if (m_run.view.viewKind == kViewMailFolder) {
        const store::ListPane* current =
            m_run.lists.folders().FindInUseByListId(m_run.view.currentFolderListId);
        SetStatusText(current ? current->displayName : std::string());
    } else if (m_run.view.viewKind == kViewBackup) {
        std::string shown = m_run.lists.FindList(store::kBackupListId)->backupSubfolder;
        const std::string root =
            common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder).string();
        // The backup root and the one separator after it are cut off. For example, root "C:\B"
        // with subfolder "C:\B\old" shows "old". A subfolder equal to the root shows nothing,
        // because std::min limits the erase to the string's length.
        if (!root.empty() && shown.starts_with(root))
            shown.erase(0, std::min(shown.size(), root.size() + 1));
        SetStatusText(shown);
    }
    if (m_listWidgets)
        m_listWidgets->Show(m_run.lists.FindList(GetCurrentListId()));
}

// Returns at once for a missing list or the same id as the last copy, even if that list has
// changed since. m_lastCopiedListId is set only when rows were copied, so an empty list is copied
// again on the next call. The work list keeps the first selected row, or -1 when nothing is
// selected.
void CMain::CopyListToWorkList(int listId) {
    const store::ListPane* source = FindList(listId);
    if (!source || listId == m_lastCopiedListId)
        return;
    m_workList.rows.Clear();
    m_workList.columns = source->columns;
    for (int row = 0; row < source->rows.Count(); ++row)
        m_workList.rows.Append(source->rows.Row(row));
    m_workList.settings.backColor = source->settings.backColor;
    m_workList.folderPath = source->folderPath;
    std::vector<int> selected = SelectedRows(listId);
    m_workListSelectedRow = selected.empty() ? -1 : selected.front();
    if (m_workList.rows.Count() > 0)
        m_lastCopiedListId = listId;
}

// The text is kept so RefreshToolView can show it again, always together with the two count texts.
void CMain::SetStatusText(const std::string& text) {
    m_statusText = text;
    m_windowLayout->ShowStatusCounts(m_statusTotalText, m_statusCountText, m_statusText);
}

// Both flags are saved by exchange and restored afterwards, so earlier values survive a nested
// call. Without a folder list, row -1 is passed. The list is repainted only when the mask includes
// kDigitMark and the pane was found.
uint32_t CMain::RenameMailFileFlags(common::CMailHeader& header, int row, int listId, uint32_t mask,
                                    bool* failed) {
    // Row reports stay off while a row changes under the list.
    const int savedBusy = m_run.flags.listBusy.exchange(1);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    store::ListPane* pane = m_run.lists.FindFolderList(listId);
    uint32_t flags = store::RenameMailFileFlags(header, pane, pane ? row : -1, mask,
                                                frame::MailFlagsContextOf(m_run), failed);
    if ((mask & common::kDigitMark) && pane)
        if (store::CColorList* control = ListControl(listId))
            control->viewport()->update();
    m_run.flags.listBusy = savedBusy;
    m_run.flags.bulkChange = savedGuard;
    return flags;
}

// A folder list id picks the folder list. Any other id uses the list of the path's folder. The
// callback resolves row paths in that same pane.
std::string CMain::SetFileFlagsByPath(int listId, const std::string& path, int sendKind) {
    store::ListPane* pane = store::IsFolderListId(listId) ? m_run.lists.FindFolderList(listId)
                                                          : &FindListByPath(common::GetFolderOfPath(path));
    return store::SetFileFlagsByPath(
        *pane, path, sendKind,
        [this, pane](int row) {
            return store::GetListRowFilePath(m_run.lists, m_run.settings.accounts, *pane, row);
        },
        frame::MailFlagsContextOf(m_run));
}

std::string CMain::GetRowFilePath(int listId, int row) const {
    return store::GetRowFilePath(m_run.lists, m_run.settings.accounts, listId, row,
                                 m_run.extractStoreMessage);
}

void CMain::SetRowFilePath(int row, int listId, const std::string& path) {
    store::SetRowFilePath(m_run.lists, m_run.settings.accounts, row, listId, path);
}

uint32_t CMain::GetRowFlags(int listId, int row) const {
    return store::GetRowFlags(m_run.lists, listId, row);
}

// Returns -1 when listId names no folder list; otherwise it returns the row the store placed the
// mail at.
int CMain::AddMailRow(common::CMailHeader& header, int listId, bool sorted) {
    store::ListPane* pane = m_run.lists.FindFolderList(listId);
    if (!pane)
        return -1;
    int row = store::AddMailRow(*pane, header, sorted,
                                store::MakeMailRowContext(m_run.lists, m_run.settings.accounts));
    return row;
}

// The direction is stored as 1 for ascending, but SetSortMarker takes 0 for ascending. The titles
// cover only the smaller of columnCount and the pane's columns: with 5 requested and 3 present, 3
// titles get the marker and are written back.
void CMain::SetSortColumn(int listId, int columnCount, int sortColumn, bool ascending) {
    store::ListPane* pane = m_run.lists.FindFolderList(listId);
    if (!pane)
        return;
    pane->settings.sortColumn = sortColumn;
    pane->settings.sortDirection = ascending ? 1 : 0;
    pane->settingsChanged = true;
    std::vector<std::string> titles;
    for (int column = 0; column < columnCount && column < pane->columns.Count(); ++column)
        titles.push_back(pane->columns.columns[static_cast<size_t>(column)].title);
    store::SetSortMarker(titles, sortColumn, ascending ? 0 : 1);
    for (size_t column = 0; column < titles.size(); ++column)
        pane->columns.columns[column].title = titles[column];
    if (store::CColorList* control = ListControl(listId))
        control->listModel()->HeadersChanged();
}

// Nothing changes while in the tray or before start-up ends. With no current pane, both stored
// count texts are cleared.
void CMain::UpdateStatusCounts() {
    if (m_run.flags.inTray || m_run.flags.startupUnfinished)
        return;
    int listId = GetCurrentListId();
    const store::ListPane* pane = FindList(listId);
    if (!pane) {
        m_statusTotalText.clear();
        m_statusCountText.clear();
        return;
    }
    store::StatusCountInput input;
    input.viewKind = m_run.view.viewKind;
    input.folderSizeOption = showFolderTotals;
    store::StatusTexts texts = store::BuildStatusTexts(*pane, input, common::FormatByteSize);
    m_statusTotalText = texts.totalText;
    m_statusCountText = texts.countText;
    m_windowLayout->ShowStatusCounts(m_statusTotalText, m_statusCountText, m_statusText);
}

// changed is true only when forced or when the kind differs, but the rest runs either way.
bool CMain::SwitchToList(int viewKind, bool force, bool selectTree) {
    bool changed = false;
    if (force || viewKind != m_run.view.viewKind) {
        m_run.view.viewKind = viewKind;
        changed = true;
    }
    // OnBack sets NavigatingBack, so a switch made by going back adds no history entry.
    if (!m_viewHistory.NavigatingBack())
        RecordViewSwitch();
    // Mode 0 refreshes the status text and the shown list without rebuilding the folder table.
    LoadMailFolders(0);
    const int listId = GetCurrentListId();
    // The first selected row is shown again, or row 0 when nothing is selected.
    if (const store::ListPane* pane = FindList(listId); pane && pane->rows.Count() > 0) {
        std::vector<int> selected = SelectedRows(listId);
        int row = selected.empty() ? 0 : selected.front();
        if (m_listWidgets)
            m_listWidgets->SelectRow(pane, row);
        UpdateItemView(listId, row);
    } else if (pane) {
        UpdateItemView(listId, -1); // the no-items page
    }
    // The tree follows the list only on request, so a switch started from the tree does not select
    // it again.
    if (selectTree)
        m_store->tree->SelectTreeRowForList(listId);
    UpdateStatusCounts();
    m_windowLayout->ShowPanePage(m_run.view.viewKind);
    m_windowLayout->OnSize();
    UpdateButtonBar();
    // The web-mail view shows its selected tab, made and loaded on first use.
    if (m_run.view.viewKind == store::kViewWebMail && m_options.services.reading)
        m_options.services.reading->ShowCurrentWebTab(*this, true);
    return changed;
}

// Returns an empty string for lists other than received mail, a missing pane or a row without a
// file. The subject cell names the copy made in the drag-drop temp folder.
std::string CMain::PrepareDragFile(int listId, int row) {
    // Mails go out as copies named after their subjects; items of the other lists need their
    // export to mail files first, which the compose side brings.
    if (!store::IsReceivedMailListId(listId))
        return {};
    const store::ListPane* pane = FindList(listId);
    std::string source = GetRowFilePath(listId, row);
    if (!pane || source.empty())
        return {};
    std::string subject =
        std::string(pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kSubject)));
    // A mail stored sealed goes out as the plain mail the user sees.
    const store::ExportedMail copy = store::CopyMailForExport(
        source, common::GetDragDropTempFolder(m_run.dataFolder), subject, m_run.secrets);
    return copy.path.string();
}

void CMain::ClearDragFiles() {
    common::ClearFolderFiles(2, common::GetDragDropTempFolder(m_run.dataFolder));
}

// n is clamped to the rows. With 10 rows, n 15 selects row 9 and n -3 selects row 0. The trash
// list's remembered row is reset on every call.
void CMain::SelectRow(int listId, int n) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    if (store::ListPane* trash = FindList(store::kTrashListId))
        trash->lastSelectedRow = -1;
    const int count = pane->rows.Count();
    // An empty list clears the selection and updates only the buttons; the item view is not asked
    // to show anything.
    if (count == 0) {
        if (m_listWidgets)
            m_listWidgets->SelectRow(pane, -1);
        pane->lastSelectedRow = -1;
        m_run.flags.bulkChange = savedGuard;
        UpdateButtonBar();
        return;
    }
    const int row = std::clamp(n, 0, count - 1);
    if (m_listWidgets)
        m_listWidgets->SelectRow(pane, row);
    // The guard is restored before UpdateItemView, so the item view runs without it.
    m_run.flags.bulkChange = savedGuard;
    UpdateItemView(listId, row);
}

// Does nothing when no mail display area exists.
void CMain::StopReadTimer() {
    if (m_areas->display)
        m_areas->display->StopReadTimer();
}

} // namespace mainwnd
