// CMain's navigation through the lists: the next unread mail (across folders), one row up or
// down, selecting every row, and the viewing history of shown mails.

#include <QItemSelectionModel>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/CNext.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/MainFonts.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/CurrentFolder.h"
#include "mainwnd/logic/UnreadSearch.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

// One entry per row, in row order, so index equals row number. Empty when the list is not found.
std::vector<uint32_t> CMain::RowFlagsOf(int listId) const {
    std::vector<uint32_t> flags;
    const store::ListPane* pane = m_run.lists.FindList(listId);
    if (!pane)
        return flags;
    flags.reserve(static_cast<size_t>(pane->rows.Count()));
    for (int row = 0; row < pane->rows.Count(); ++row)
        flags.push_back(GetRowFlags(listId, row));
    return flags;
}

// Searches forward from before row 0, with trash rules when the list is the trash; true when any
// row qualifies.
bool CMain::HasSelectableRow(int listId) const {
    return FindNextSelectableRow(RowFlagsOf(listId), listId == store::kTrashListId, -1, true) >= 0;
}

// bulkChange is held at 1 while selecting, so the list's selection report does not show the row.
// The previous value is restored, keeping an outer caller's setting.
void CMain::SelectOnlyRow(int listId, int row) {
    // The row is shown by the caller, not by the list's own report.
    const int saved = m_run.flags.bulkChange.exchange(1);
    if (m_listWidgets)
        m_listWidgets->SelectRow(FindList(listId), row);
    m_run.flags.bulkChange = saved;
}

// With the content view hidden, the row opens through the reading services' viewer, if any;
// otherwise it shows in the item view.
void CMain::ShowFoundRow(int listId, int row) {
    if (m_run.flags.contentViewHidden) {
        if (ReadingServices* reading = m_options.services.reading)
            reading->OpenRowInViewer(*this, listId, row);
        return;
    }
    UpdateItemView(listId, row);
}

// Makes the folder of `ordinal` current and shown, with its first unread mail selected and shown.
bool CMain::GoToFolderWithUnread(int ordinal) {
    // Returns false when no folder has this ordinal, or the folder has no selectable row after
    // switching.
    store::ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal);
    if (!folder)
        return false;
    const int listId = folder->listId;
    SelectCurrentFolder(m_run, listId);
    // The folder's rows start unselected, so switching shows none of them before the unread one.
    const int saved = m_run.flags.bulkChange.exchange(1);
    if (m_listWidgets)
        m_listWidgets->SelectRow(folder, -1);
    // From another view the list is switched to the folder view; already in it, the folders are
    // reloaded.
    if (m_run.view.viewKind != kViewMailFolder)
        SwitchToList(kViewMailFolder, false, false);
    else
        LoadMailFolders(0);
    m_run.flags.bulkChange = saved;
    m_tree->SelectTreeRowForList(listId);
    // Folders are searched with trash rules off, from before row 0, so the first qualifying row
    // wins.
    const int row = FindNextSelectableRow(RowFlagsOf(listId), false, -1, true);
    if (row < 0)
        return false;
    SelectOnlyRow(listId, row);
    ShowFoundRow(listId, row);
    if (store::CColorList* control = ListControl(listId))
        control->viewport()->update();
    return true;
}

// Records, per folder ordinal, whether that folder has an unread row; ordinals without a folder
// stay false.
void CMain::OnNextUnread() {
    const int listId = GetCurrentListId();
    const bool trash = listId == store::kTrashListId;
    const bool trashOrJunk = trash || listId == store::kJunkListId;
    std::vector<bool> folderHasUnread(kFolderCount, false);
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal)
        if (const store::ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal))
            folderHasUnread[static_cast<size_t>(ordinal)] = HasSelectableRow(folder->listId);

    // Neither a folder nor a trash or junk list with unread rows: jump to the first folder with
    // unread mail, searching from before ordinal 0.
    if (!store::IsFolderListId(listId) && !(trashOrJunk && HasSelectableRow(listId))) {
        const int ordinal = FindNextFolderWithUnread(folderHasUnread, -1);
        if (ordinal < 0) {
            ShowMessageBox(this, QString::fromUtf8("受信リストに未読メールはありません"),
                           MessageIcon::Information);
            return;
        }
        GoToFolderWithUnread(ordinal);
        UpdateStatusCounts();
        return;
    }

    store::ListPane* pane = FindList(listId);
    const std::vector<int> selected = SelectedRows(listId);
    // With nothing selected, the search starts at row 0.
    const int from = selected.empty() ? 0 : selected.front();
    std::vector<uint32_t> flags = RowFlagsOf(listId);
    // The mail being read counts as read once the user moves on from it; a row nobody selected
    // was never read and stays unread.
    if (!selected.empty() && !m_run.flags.contentViewHidden &&
        IsSelectableRow(flags[static_cast<size_t>(from)], trash)) {
        common::CMailHeader header;
        header.flags = flags[static_cast<size_t>(from)] | common::kMailFlagRead;
        header.filePath = GetRowFilePath(listId, from);
        if (!header.filePath.empty()) {
            RenameMailFileFlags(header, from, listId, common::kDigitRead);
            // The flags are re-read, so the search sees the row's state after the rename, whether
            // or not it succeeded.
            flags[static_cast<size_t>(from)] = GetRowFlags(listId, from);
        }
    }

    // The reading order: down when the newest mail is at the bottom.
    const bool downwards = pane->sortAscending();
    // Searches on from the start row, wrapping past the list's end, in the reading direction.
    const int found = FindSelectableRowWrapping(flags, trash, from, downwards);
    if (found >= 0) {
        SelectOnlyRow(listId, found);
        ShowFoundRow(listId, found);
        if (store::CColorList* control = ListControl(listId))
            control->viewport()->update();
        UpdateStatusCounts();
        RefreshTreeCounts();
        return;
    }

    // The ordinal to search on from: a folder list's own ordinal, otherwise the view's current
    // folder index.
    const int current = store::IsFolderListId(listId) ? pane->ordinal : m_run.view.currentFolderIndex;
    const int next = FindNextFolderWithUnread(folderHasUnread, current);
    if (next < 0) {
        UpdateStatusCounts();
        RefreshTreeCounts();
        ShowMessageBox(this, QString::fromUtf8("未読メールはありません"), MessageIcon::Information);
        return;
    }
    // The question is asked unless the option bit is set or the dialog's box was ticked earlier in
    // this run.
    const bool ask =
        !(m_run.settings.optionsWord & common::kOptionNoUnreadFolderQuestion) && !m_nextFolderQuestionOff;
    if (ask) {
        CNext dialog(m_run.settings.optionsWord, this);
        if (m_fonts)
            dialog.setFont(m_fonts->window());
        const int answer = m_run.prompts->RunDialog(dialog);
        if (answer != QDialog::Accepted) {
            UpdateStatusCounts();
            RefreshTreeCounts();
            return;
        }
        // The tick is kept in a member, so it lasts only as long as this window.
        m_nextFolderQuestionOff = dialog.dontAskAgain();
    }
    GoToFolderWithUnread(next);
    UpdateStatusCounts();
    RefreshTreeCounts();
}

// StepSelectedRow returns the next row and whether the first or last row was kept; a negative row
// means nothing to do. bulkChange is reset to 0 afterwards, not restored.
void CMain::StepItem(bool down) {
    const int listId = GetCurrentListId();
    const store::ListPane* pane = FindList(listId);
    if (!pane || !m_listWidgets)
        return;
    const std::vector<int> selected = SelectedRows(listId);
    const RowStep step = StepSelectedRow(pane->rows.Count(), selected.empty() ? -1 : selected.front(), down);
    if (step.row < 0)
        return;
    // A kept first or last row is selected again without being shown again; another row is
    // shown by the list's own report of the new selection.
    m_run.flags.bulkChange = step.kept ? 1 : 0;
    m_listWidgets->SelectRow(pane, step.row);
    m_run.flags.bulkChange = 0;
}

void CMain::OnItemDown() {
    StepItem(true);
}

void CMain::OnItemUp() {
    StepItem(false);
}

// Returns the list's row count, or 0 when the list or its control is missing. Buttons are updated
// once, after the whole selection.
int CMain::OnSelectAll() {
    const int listId = GetCurrentListId();
    store::CColorList* control = ListControl(listId);
    const store::ListPane* pane = FindList(listId);
    if (!control || !pane)
        return 0;
    const int saved = m_run.flags.bulkChange.exchange(1);
    control->selectAll();
    m_run.flags.bulkChange = saved;
    UpdateButtonBar();
    return pane->rows.Count();
}

// Adds the entry and updates the back and forward buttons.
void CMain::AddViewHistory(int listId, const std::string& title, const std::string& path) {
    m_mailHistory.Add(listId, path, title);
    UpdateHistoryButtons();
}

void CMain::ClearViewHistory() {
    m_mailHistory.Clear();
    UpdateHistoryButtons();
}

void CMain::RemoveViewHistory(const std::string& path) {
    m_mailHistory.Remove(path);
    UpdateHistoryButtons();
}

// The entry is renamed without touching the buttons, because the history's length does not change.
void CMain::RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId) {
    m_mailHistory.Rename(oldPath, newPath, listId);
}

// Each button's enabled state is set only when it differs from what the history allows.
void CMain::UpdateHistoryButtons() {
    if (!m_controls)
        return;
    for (const auto& [id, back] : {std::pair{kBtnHistoryBack, true}, std::pair{kBtnHistoryForward, false}}) {
        QWidget* button = m_controls->Control(id);
        const bool enabled = m_mailHistory.CanStep(back);
        if (button && button->isEnabled() != enabled)
            button->setEnabled(enabled);
    }
}

// Steps until an entry opens or the history runs out, shown by an empty path. An entry that fails
// stays stepped over.
void CMain::NavigateHistory(bool back) {
    for (;;) {
        const MailHistoryEntry entry = m_mailHistory.Step(back);
        if (entry.path.empty()) {
            UpdateHistoryButtons();
            return;
        }
        // An entry whose file is gone is passed over.
        if (common::FileExists(entry.path) && NavigateToHistoryEntry(entry.listId, entry.path))
            return;
    }
}

// When the entry's list is not current, the matching view is switched to; a folder must still be
// in use. The row is then found by a linear search on file paths, and the first match wins.
bool CMain::NavigateToHistoryEntry(int listId, const std::string& path) {
    if (listId != GetCurrentListId()) {
        if (store::IsFolderListId(listId)) {
            if (!m_run.lists.folders().FindInUseByListId(listId))
                return false;
            SelectCurrentFolder(m_run, listId);
            m_run.view.viewKind = kViewMailFolder;
        } else if (listId == store::kTrashListId) {
            m_run.view.viewKind = kViewTrash;
        } else if (listId == store::kJunkListId) {
            m_run.view.viewKind = kViewJunk;
        }
        const int saved = m_run.flags.bulkChange.exchange(1);
        SwitchToList(m_run.view.viewKind, true, true);
        m_run.flags.bulkChange = saved;
    }
    const store::ListPane* pane = FindList(listId);
    if (!pane)
        return false;
    int row = -1;
    for (int i = 0; i < pane->rows.Count() && row < 0; ++i)
        if (GetRowFilePath(listId, i) == path)
            row = i;
    if (row < 0)
        return false;
    SelectOnlyRow(listId, row);
    if (store::CColorList* control = ListControl(listId))
        control->setFocus(Qt::OtherFocusReason);
    // The entry opened is not recorded again when its mail shows.
    m_mailHistory.SetNavigating(true);
    m_mailHistory.SetLastPath(path);
    // Shows the mail while navigating is set, so the entry is not added to the history again.
    UpdateItemView(listId, row);
    m_mailHistory.SetNavigating(false);
    UpdateHistoryButtons();
    return true;
}

} // namespace mainwnd
