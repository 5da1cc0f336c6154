// CMain's deletion of the selected rows: mails of a folder to the trash (or for good with Shift),
// rows of the trash, junk and backup lists for good, send items and address-list items to the
// trash; the progress bar for long selections and the row selected afterwards.

#include <QGuiApplication>
#include <QLabel>

#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/logic/AddressBookPanes.h"
#include "mainwnd/logic/ControlIds.h"
#include "platform/FileAttributes.h"
#include "store/DeletionQueue.h"
#include "store/DraftAttributes.h"
#include "store/FolderListing.h"
#include "store/ListRebuildPurge.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/TrashItemFiles.h"
#include "store/TrashPaths.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {

// A selection needs more than this many rows before the progress bar appears: 10 rows delete
// without a bar, 11 rows show one.
constexpr int kProgressRowThreshold = 10;
// The mails question is asked for Shift deletion in a mail folder and for the backup list. The
// items question is asked for the trash and junk lists and for send-item and address purges.
constexpr const char* kPurgeMailsQuestion = "選択しているメールを完全削除しますか?";
constexpr const char* kPurgeItemsQuestion = "選択しているアイテムを完全削除しますか?";

// Only the pending, sent and drafts views count, so the address list and the other-programs view
// fall through to their own branches.
bool IsSendItemView(int viewKind) {
    return viewKind == kViewPending || viewKind == kViewSent || viewKind == kViewDrafts;
}

// Uses symlink_status, so a dangling link still counts as present. A status the call could not
// read has type none, which exists treats as false, so an error also reads as gone.
bool FileGone(const std::string& path) {
    std::error_code ec;
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

bool CMain::ShiftHeld() const {
    return m_run.prompts->IsShiftHeld();
}

// m_deleteProgressOn records whether the bar was really shown, so StepDeleteProgress and
// EndDeleteProgress do nothing for a short selection. While the bar shows, the right status
// control is hidden.
void CMain::BeginDeleteProgress(bool show) {
    m_deleteProgressOn = show;
    if (!show)
        return;
    ShowReceiveProgress(0);
    SetControlShown(kStatusRight, false);
}

// Integer percent, for example 3 of 12 rows gives 25. The rows > 0 test keeps an empty count from
// dividing by zero.
void CMain::StepDeleteProgress(int done, int rows) {
    if (m_deleteProgressOn && rows > 0)
        ShowReceiveProgress(done * 100 / rows);
}

// The early return lets callers call this on every exit path, even when Begin was passed false or
// End already ran.
void CMain::EndDeleteProgress() {
    if (!m_deleteProgressOn)
        return;
    m_deleteProgressOn = false;
    ShowReceiveProgress(-1);
    SetControlShown(kStatusRight, true);
}

// The only entry point that asks for the list to get focus back once the deletion ends.
void CMain::OnDeleteItems() {
    DeleteSelectedItems(true);
}

// True whenever the address list control has focus, whatever the view. The given control counts
// only while the address list view is shown.
bool CMain::IsAddressListFocused(int controlId) {
    if (store::CColorList* address = ListControl(store::kAddressListId); address && address->hasFocus())
        return true;
    QWidget* control = Control(controlId);
    return control && control->hasFocus() && m_run.view.viewKind == kViewAddressList;
}

// Selects row n of the list, clamped into range: n = 7 with 5 rows selects row 4, and n = -1
// selects row 0. The trash list's remembered row is reset on every call.
void CMain::SelectRow(int listId, int n) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    // exchange returns the old value, so a caller that already set the guard gets it back
    // unchanged, and selection changes made here run with the guard at 1.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    if (store::ListPane* trash = FindList(store::kTrashListId))
        trash->lastSelectedRow = -1;
    const int count = pane->rows.Count();
    // On an empty list the selection is cleared and UpdateItemView is not called, because there is
    // no row to show.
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
    // The guard is restored before UpdateItemView, so showing the chosen row is handled as a
    // normal selection change.
    m_run.flags.bulkChange = savedGuard;
    UpdateItemView(listId, row);
}

// Deletes one row's mail. Purging queues it for server deletion and drops it from view history,
// while a normal delete moves it to the trash with the row's flags. It returns false, keeping the
// row, when the list or path is missing or when the step failed and the file is still on disk.
bool CMain::DeleteListRows(int listId, int row, bool purge) {
    store::ListPane* pane = FindList(listId);
    const std::string path = GetRowFilePath(listId, row);
    if (!pane || path.empty())
        return false;
    bool done = false;
    if (purge) {
        done = QueueServerDeletion(path, 1);
        RemoveViewHistory(path);
    } else {
        common::CMailHeader header;
        if (store::ReadMailFileHeader(path, header, m_run.upgradeRun)) {
            // The row's flags replace those read from the file, so the state the list shows
            // travels with the mail into the trash.
            header.flags = GetRowFlags(listId, row);
            done = MoveMailFileToTrash(path, header);
        }
    }
    // A failed step whose file is gone anyway still removes the row, so the list never names a
    // missing file.
    if (!done && !FileGone(path))
        return false;
    pane->rows.Remove(row);
    return true;
}

// Permanently deletes a trash row that is not a plain moved mail, and removes the row only when
// that succeeded.
bool CMain::DeleteTrashItemRow(int row, uint32_t flags, const std::string& path) {
    store::ListPane* trash = FindList(store::kTrashListId);
    if (!trash)
        return false;
    bool done = false;
    if (flags & (store::kFlagDraftItem | store::kFlagPendingItem | store::kFlagSentItem)) {
        // Draft is tested first, then pending, else sent. For example, flags with both the draft
        // and sent bits purge through the drafts list.
        const int listId = (flags & store::kFlagDraftItem)     ? store::kDraftsListId
                           : (flags & store::kFlagPendingItem) ? store::kPendingListId
                                                               : store::kSentListId;
        done = store::PurgeSendItem(path, listId, SendItemEnv()) == store::ItemPurge::kDone;
    } else {
        done = DeleteCheckedFile(path);
        if (done)
            platform::SetFileHidden(path, true);
    }
    if (done)
        trash->rows.Remove(row);
    return done;
}

// Routes the Delete command by view. The address view deletes group members when the group list is
// visible and focused, and otherwise deletes addresses. Send-item views purge or trash items, and
// the other-programs view drops rows only. All other views delete mails from the current list.
void CMain::DeleteSelectedItems(bool focusAfter) {
    if (IsAddressListFocused(kBtnDelete) || m_run.view.viewKind == kViewAddressList) {
        if (store::CColorList* group = ListControl(store::kGroupListId);
            group && group->isVisible() && group->hasFocus())
            DeleteSelectedGroupMembers(m_run, *this);
        else
            OnPurgeSelectedAddresses();
        return;
    }
    if (IsSendItemView(m_run.view.viewKind)) {
        OnPurgeSelected();
        return;
    }
    if (m_run.view.viewKind == kViewOtherPrograms) {
        RemoveSelectedExternalRows();
        return;
    }
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    const std::vector<int> selected = SelectedRows(listId);
    if (!pane || selected.empty())
        return;
    const int count = static_cast<int>(selected.size());
    BeginDeleteProgress(count > kProgressRowThreshold);
    const bool trashOrJunk = listId == store::kTrashListId || listId == store::kJunkListId;
    const bool backup = listId == store::kBackupListId;
    bool purge = false;
    // Shift in a mail folder view asks once and turns the whole selection into a purge. Cancelling
    // ends the progress bar before anything has changed.
    if (m_run.view.viewKind == kViewMailFolder && ShiftHeld()) {
        if (!m_run.prompts->AskOkCancel(kPurgeMailsQuestion, common::kProductName)) {
            EndDeleteProgress();
            return;
        }
        purge = true;
    }
    // The option bit skips the confirmation for trash, junk and backup deletion, so asked starts
    // true below.
    const bool noQuestion = (m_run.settings.optionsWord & common::kOptionNoTrashDeleteQuestion) != 0;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    QueueServerDeletion({}, 0);
    // The prompt can appear only once, at the first row visited, and only for the trash, junk or
    // backup lists.
    bool asked = noQuestion;
    // Ends as the last row visited, which is the first in SelectedRows' order. For example, with
    // selected {2, 5, 9} it ends at 2, and SelectRow then picks whatever row slid into that place.
    int remembered = -1;
    int done = 0;
    // Used only at the first row's prompt, before any file is touched, so it restores the guard
    // and ends the bar and nothing else.
    auto cancel = [&] {
        m_run.flags.bulkChange = savedGuard;
        EndDeleteProgress();
    };
    // Walks the selection backwards, so when rows come in rising order each removal leaves the
    // indices still to visit unchanged.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        StepDeleteProgress(++done, count);
        remembered = row;
        const std::string path = GetRowFilePath(listId, row);
        const uint32_t flags = GetRowFlags(listId, row);
        if (trashOrJunk || backup) {
            if (!asked) {
                asked = true;
                if (!m_run.prompts->AskOkCancel(backup ? kPurgeMailsQuestion : kPurgeItemsQuestion,
                                                common::kProductName))
                    return cancel();
            }
            if (path.empty())
                continue;
            // Rows marked with the other-store flag only have their file deleted; they are not
            // queued and view history is left alone.
            if (trashOrJunk && (flags & store::kFlagOtherStoreTrashRow)) {
                if (DeleteCheckedFile(path))
                    pane->rows.Remove(row);
                continue;
            }
            // Trash rows without the no-move flags hold send items or other files, which
            // DeleteTrashItemRow handles.
            if (listId == store::kTrashListId && !store::HasNoMoveFlags(flags)) {
                DeleteTrashItemRow(row, flags, path);
                continue;
            }
            std::error_code ec;
            // Trash mails are queued for server deletion, while junk and backup files are removed
            // from disk directly. Only a row whose file is gone leaves the list, and backup rows
            // never touch view history.
            const bool gone = listId == store::kTrashListId ? QueueServerDeletion(path, 1)
                                                            : std::filesystem::remove(path, ec);
            if (gone) {
                pane->rows.Remove(row);
                if (listId != store::kBackupListId)
                    RemoveViewHistory(path);
            }
            continue;
        }
        DeleteListRows(listId, row, purge);
    }
    m_run.flags.bulkChange = savedGuard;
    EndDeleteProgress();
    QueueServerDeletion({}, 2);
    SelectRow(listId, remembered);
    UpdateStatusCounts();
    RefreshTreeCounts();
    if (focusAfter) {
        if (store::CColorList* control = ListControl(listId))
            control->setFocus();
    }
}

// Handles the send-item lists. With Shift held, each item is purged after one confirmation, and
// the first failure shows a message and stops, so rows not yet visited stay. Without Shift, each
// item becomes a trash row.
void CMain::OnPurgeSelected() {
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane || !IsSendItemView(m_run.view.viewKind))
        return;
    const bool purge = ShiftHeld();
    if (purge && !m_run.prompts->AskOkCancel(kPurgeItemsQuestion, common::kProductName))
        return;
    const store::SendItemFileEnv env = SendItemEnv();
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const std::vector<int> selected = SelectedRows(listId);
    int remembered = -1;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        remembered = row;
        const std::string path = GetRowFilePath(listId, row);
        if (path.empty())
            continue;
        if (purge) {
            if (store::PurgeSendItem(path, listId, env) != store::ItemPurge::kDone) {
                ShowDeleteMessage("アイテムの削除に失敗しました", true);
                break;
            }
        } else {
            // A file that cannot be un-hidden keeps both its row and its place in this list.
            if (!platform::SetFileHidden(path, false))
                continue;
            common::SendItemRecord record;
            // The record is read before the trash row is built, and recordPath is set afterwards
            // so the trash row points at this file whatever the record held.
            store::ReadSendItemRecord(path, record, env);
            record.recordPath = path;
            store::TouchTrashEntry(path);
            AddTrashItemRow(record, listId, 0, true);
        }
        pane->rows.Remove(row);
    }
    m_run.flags.bulkChange = savedGuard;
    SelectRow(listId, remembered);
    // Only drafts and pending clean up after themselves. The callback reads each remaining record
    // and returns the files it references, so those files survive the purge.
    if (listId == store::kDraftsListId || listId == store::kPendingListId) {
        store::PurgeUnusedItemFiles(listId, env.mailRoot, [env](const std::filesystem::path& record) {
            common::SendItemRecord item;
            store::ReadSendItemRecord(record.string(), item, env);
            return std::optional<std::vector<std::filesystem::path>>(store::ReferencedFilesOf(item));
        });
    }
    // The list's remembered row is reset after SelectRow, so the next selection is not compared
    // with a row that may now hold a different item.
    pane->lastSelectedRow = -1;
    UpdateStatusCounts();
    RefreshTreeCounts();
}

// Deletes the selected address-list items, permanently with Shift after one confirmation,
// otherwise into the trash. Rows whose file no longer exists are skipped and stay. A row is
// removed before its file is handled, and a failed removal is ignored.
void CMain::OnPurgeSelectedAddresses() {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return;
    const bool purge = ShiftHeld();
    if (purge && !m_run.prompts->AskOkCancel(kPurgeItemsQuestion, common::kProductName))
        return;
    const std::vector<int> selected = SelectedRows(store::kAddressListId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string path = GetRowFilePath(store::kAddressListId, *it);
        if (!common::FileExists(path))
            continue;
        pane->rows.Remove(*it);
        if (purge) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            continue;
        }
        platform::SetFileHidden(path, false);
        store::TouchTrashEntry(path);
        common::SendItemRecord record;
        record.recordPath = path;
        int entryKind = 0;
        // When DescribeAddressItem fails, the path is treated as a group list and gets placeholder
        // columns with entry kind 0.
        if (!DescribeAddressItem(m_run, path, record, entryKind)) {
            // A group list: its name from the file title, "---" where it has no text.
            record.subject = common::GetFileTitleOfPath(path);
            record.to = record.from = record.date = "---";
            entryKind = 0;
        }
        AddTrashItemRow(record, store::kAddressListId, entryKind, true);
    }
    // Re-shows the current view after the rows change, then counts are refreshed and focus returns
    // to the address list.
    SwitchToList(m_run.view.viewKind, true, false);
    UpdateStatusCounts();
    RefreshTreeCounts();
    if (store::CColorList* control = ListControl(store::kAddressListId))
        control->setFocus();
}

// Works only while the drafts list is the current one. For each selected draft that
// SwitchDraftKeepOnSend renamed, the row's icon and path follow the new name. The preview is
// refreshed when that row is the list's remembered row or the only one selected.
void CMain::OnDraftAttributes() {
    const int listId = store::kDraftsListId;
    store::ListPane* pane = FindList(listId);
    if (!pane || GetCurrentListId() != listId)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const std::vector<int> selected = SelectedRows(listId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string path = GetRowFilePath(listId, *it);
        const std::optional<std::filesystem::path> moved = store::SwitchDraftKeepOnSend(path);
        if (!moved)
            continue; // another letter, or the rename failed
        pane->rows.SetImage(*it, store::SendItemRowIcon(listId, moved->filename().string()));
        SetRowFilePath(*it, listId, moved->string());
        if (pane->lastSelectedRow == *it || selected.size() == 1)
            ShowSelectedSendItem(listId, *it);
    }
    m_run.flags.bulkChange = savedGuard;
}

// Removes rows only; files listed by other programs are never deleted. Afterwards it selects the
// first selected index, clamped by SelectRow, and updates the tree count to match.
void CMain::RemoveSelectedExternalRows() {
    store::ListPane* pane = FindList(store::kOtherProgramsListId);
    if (!pane)
        return;
    const std::vector<int> selected = SelectedRows(store::kOtherProgramsListId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        pane->rows.Remove(*it);
    SetTreeRowCount(store::kOtherProgramsListId, pane->rows.Count());
    SelectRow(store::kOtherProgramsListId, selected.empty() ? 0 : selected.front());
    UpdateStatusCounts();
}

// Clears every row and sets the tree count to 0, again without touching any file.
void CMain::RemoveAllExternalRows() {
    store::ListPane* pane = FindList(store::kOtherProgramsListId);
    if (!pane)
        return;
    pane->rows.Clear();
    SetTreeRowCount(store::kOtherProgramsListId, 0);
    SelectRow(store::kOtherProgramsListId, 0);
    UpdateStatusCounts();
}

} // namespace mainwnd
