/*
 * Carries out the window's list-navigation commands by registering them in the command table and
 * acting through the window port. Each row's flags are read through the window, and reading's
 * search helpers decide which rows are selectable; a folder counts as holding unread mail when it
 * has a selectable row. Next-unread searches the shown list, marking the mail just left as read,
 * and then moves on to the next folder with unread mail. Before that move it asks the user, unless
 * the option or this run's answer turns the question off. Selection changes made here raise the
 * run's bulkChange flag so the list's own selection report does not show rows as well.
 */
#include "mainwnd/widgets/NavigationController.h"

#include <QDialog>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/KeyCommandIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/ListPaneWidgets.h"
#include "reading/UnreadSearch.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CNext.h"

namespace mainwnd {

NavigationController::NavigationController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void NavigationController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kBtnNextUnread, "navigate", [this] { OnNextUnread(); });
    table.Add(kBtnNextItem, "navigate", [this] { OnItemDown(); });
    table.Add(kBtnPrevItem, "navigate", [this] { OnItemUp(); });
    table.Add(kCmdSelectAll, "navigate", [this] { OnSelectAll(); });
    // Runs only when reading services are present; the current list is passed with row -1 rather
    // than a chosen row.
    table.Add(kCmdOpenItemInViewer, "navigate", [this] {
        if (frame::ReadingServices* reading = m_window.services().reading)
            reading->OpenRowInViewer(m_run, m_window, m_window.GetCurrentListId(), -1);
    });
    // The current folder is reset to the first one, both index and list id, before the switch, so
    // the mail-folder view opens on it.
    table.Add(kKeyShowFirstFolder, "navigate", [this] {
        m_run.view.currentFolderIndex = 0;
        m_run.view.currentFolderListId = store::kFirstFolderListId;
        m_window.SwitchToList(store::kViewMailFolder, true, true);
    });
    table.Add(kKeyShowPending, "navigate",
              [this] { m_window.SwitchToList(store::kViewPending, false, true); });
}

// Reads the flags of every row of `listId` in row order through the window; an unknown list gives
// an empty vector.
std::vector<uint32_t> NavigationController::RowFlagsOf(int listId) {
    std::vector<uint32_t> flags;
    const store::ListPane* pane = m_run.lists.FindList(listId);
    if (!pane)
        return flags;
    flags.reserve(static_cast<size_t>(pane->rows.Count()));
    for (int row = 0; row < pane->rows.Count(); ++row)
        flags.push_back(m_window.GetRowFlags(listId, row));
    return flags;
}

bool NavigationController::HasSelectableRow(int listId) {
    // Searches from -1, before the first row, in the same way GoToFolderWithUnread looks for a
    // folder's first unread row; the trash list is flagged to the search.
    return reading::FindNextSelectableRow(RowFlagsOf(listId), listId == store::kTrashListId, -1, true) >= 0;
}

void NavigationController::ShowFoundRow(int listId, int row) {
    if (m_run.flags.contentViewHidden) {
        if (frame::ReadingServices* reading = m_window.services().reading)
            reading->OpenRowInViewer(m_run, m_window, listId, row);
        return;
    }
    m_window.UpdateItemView(listId, row);
}

void NavigationController::RepaintList(int listId) {
    if (store::CColorList* control = m_window.ListControl(listId))
        control->viewport()->update();
}

bool NavigationController::GoToFolderWithUnread(int ordinal) {
    store::ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal);
    if (!folder)
        return false;
    const int listId = folder->listId;
    // The run's lists and view are made to point at this folder first, so the switch or reload
    // below shows it.
    store::SelectCurrentFolder(m_run.lists, m_run.view, listId);
    // The folder's rows start unselected, so switching shows none of them before the unread one.
    const int saved = m_run.flags.bulkChange.exchange(1);
    SelectListRow(m_window.ListControl(listId), -1);
    // From another view it switches to the mail folders; when they are already shown, only the
    // folders are reloaded.
    if (m_run.view.viewKind != store::kViewMailFolder)
        m_window.SwitchToList(store::kViewMailFolder, false, false);
    else
        m_window.LoadMailFolders(0);
    // The earlier bulkChange value is put back rather than cleared, so a caller already inside a
    // bulk change keeps it.
    m_run.flags.bulkChange = saved;
    // Keeps the folder tree's selection in step with the list now shown.
    m_window.SelectTreeRowForList(listId);
    // With no selectable row after all, it returns false and leaves the folder shown with nothing
    // selected.
    const int row = reading::FindNextSelectableRow(RowFlagsOf(listId), false, -1, true);
    if (row < 0)
        return false;
    m_window.SelectOnlyRow(listId, row);
    ShowFoundRow(listId, row);
    RepaintList(listId);
    return true;
}

void NavigationController::OnNextUnread() {
    const int listId = m_window.GetCurrentListId();
    const bool trash = listId == store::kTrashListId;
    const bool trashOrJunk = trash || listId == store::kJunkListId;
    // The unread state of every folder by ordinal is worked out once. It drives both the jump from
    // a non-folder list and the move to the next folder when the shown list has run out.
    std::vector<bool> folderHasUnread(store::kFolderCount, false);
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal)
        if (const store::ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal))
            folderHasUnread[static_cast<size_t>(ordinal)] = HasSelectableRow(folder->listId);

    // From a list that is not a mail folder, it jumps to the first folder with unread mail. The
    // exception is trash or junk while that list itself still has an unread row: for example,
    // trash with one unread row stays put and is searched below.
    if (!store::IsFolderListId(listId) && !(trashOrJunk && HasSelectableRow(listId))) {
        const int ordinal = reading::FindNextFolderWithUnread(folderHasUnread, -1);
        if (ordinal < 0) {
            m_run.prompts->ShowMessage("受信リストに未読メールはありません", frame::MessageIcon::Information);
            return;
        }
        GoToFolderWithUnread(ordinal);
        m_window.UpdateStatusCounts();
        return;
    }

    store::ListPane* pane = m_window.FindList(listId);
    const std::vector<int> selected = m_window.SelectedRows(listId);
    // The search starts at the first selected row, or at row 0 when none is selected.
    const int from = selected.empty() ? 0 : selected.front();
    std::vector<uint32_t> flags = RowFlagsOf(listId);
    // The mail being read counts as read once the user moves on from it; a row nobody selected
    // was never read and stays unread.
    if (!selected.empty() && !m_run.flags.contentViewHidden &&
        reading::IsSelectableRow(flags[static_cast<size_t>(from)], trash)) {
        // The header carries only the row's flags with the read bit added and its file path. It
        // goes to RenameMailFileFlags with the read digit, and the row's flags are read back
        // afterwards so the search below no longer counts it.
        common::CMailHeader header;
        header.flags = flags[static_cast<size_t>(from)] | common::kMailFlagRead;
        header.filePath = m_window.GetRowFilePath(listId, from);
        // A row without a file path is left unchanged.
        if (!header.filePath.empty()) {
            m_window.RenameMailFileFlags(header, from, listId, common::kDigitRead);
            flags[static_cast<size_t>(from)] = m_window.GetRowFlags(listId, from);
        }
    }

    // The reading order: down when the newest mail is at the bottom.
    const bool downwards = pane->sortAscending();
    // The search starts at `from` and wraps round the list in the reading direction, so an unread
    // row on the far side of the selection is still found.
    const int found = reading::FindSelectableRowWrapping(flags, trash, from, downwards);
    if (found >= 0) {
        m_window.SelectOnlyRow(listId, found);
        ShowFoundRow(listId, found);
        RepaintList(listId);
        m_window.UpdateStatusCounts();
        m_window.RefreshTreeCounts();
        return;
    }

    // The search for the next folder starts after the shown folder's own ordinal. From a
    // non-folder list it starts after the run's current folder index; from trash with folder 2
    // current, for example, it starts after 2.
    const int current = store::IsFolderListId(listId) ? pane->ordinal : m_run.view.currentFolderIndex;
    const int next = reading::FindNextFolderWithUnread(folderHasUnread, current);
    if (next < 0) {
        m_window.UpdateStatusCounts();
        m_window.RefreshTreeCounts();
        m_run.prompts->ShowMessage("未読メールはありません", frame::MessageIcon::Information);
        return;
    }
    // The question is skipped when the option bit is set or when the user ticked the dialog's
    // do-not-ask box earlier in this run.
    const bool ask =
        !(m_run.settings.optionsWord & common::kOptionNoUnreadFolderQuestion) && !m_nextFolderQuestionOff;
    if (ask) {
        store::CNext dialog(m_run.settings.optionsWord, m_run.settings.colorStyle, m_window.DialogParent());
        if (const QFont* font = m_window.WindowFont())
            dialog.setFont(*font);
        const int answer = frame::RunDialog(*m_run.prompts, dialog);
        // A declined question leaves the selection where it is and only refreshes the counts.
        if (answer != QDialog::Accepted) {
            m_window.UpdateStatusCounts();
            m_window.RefreshTreeCounts();
            return;
        }
        // The do-not-ask answer is kept only in this controller for this run; it is not written to
        // the options word.
        m_nextFolderQuestionOff = dialog.dontAskAgain();
    }
    GoToFolderWithUnread(next);
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
}

void NavigationController::StepItem(bool down) {
    const int listId = m_window.GetCurrentListId();
    const store::ListPane* pane = m_window.FindList(listId);
    store::CColorList* control = m_window.ListControl(listId);
    if (!pane || !control)
        return;
    const std::vector<int> selected = m_window.SelectedRows(listId);
    // The step is worked out from the row count and the first selected row, which is -1 when none
    // is selected.
    const reading::RowStep step =
        reading::StepSelectedRow(pane->rows.Count(), selected.empty() ? -1 : selected.front(), down);
    // A negative row ends the command without changing the selection or the flag.
    if (step.row < 0)
        return;
    // A kept first or last row is selected again without being shown again; another row is
    // shown by the list's own report of the new selection.
    m_run.flags.bulkChange = step.kept ? 1 : 0;
    SelectListRow(control, step.row);
    m_run.flags.bulkChange = 0;
}

void NavigationController::OnItemDown() {
    StepItem(true);
}

void NavigationController::OnItemUp() {
    StepItem(false);
}

int NavigationController::OnSelectAll() {
    const int listId = m_window.GetCurrentListId();
    store::CColorList* control = m_window.ListControl(listId);
    const store::ListPane* pane = m_window.FindList(listId);
    if (!control || !pane)
        return 0;
    // The list's selection reports during selectAll are treated as one bulk change, and the button
    // bar is refreshed once afterwards; the earlier flag value is restored.
    const int saved = m_run.flags.bulkChange.exchange(1);
    control->selectAll();
    m_run.flags.bulkChange = saved;
    m_window.UpdateButtonBar();
    // Returns the list's full row count.
    return pane->rows.Count();
}

} // namespace mainwnd
