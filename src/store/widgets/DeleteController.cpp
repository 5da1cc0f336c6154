// Deleting the selected rows; the progress bar for long selections and the row selected
// afterwards.

#include "store/widgets/DeleteController.h"

#include <QWidget>

#include <algorithm>

#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "platform/FileAttributes.h"
#include "store/DraftAttributes.h"
#include "store/FolderListing.h"
#include "store/ListRebuildPurge.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/StoreCommandIds.h"
#include "store/TrashItemFiles.h"
#include "store/TrashPaths.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/DeleteHost.h"
#include "store/widgets/TrashController.h"

namespace store {

namespace {

// Only selections above this count get a visible progress bar: 11 selected rows pass true to
// BeginDeleteProgress, while 10 pass false.
constexpr int kProgressRowThreshold = 10;
constexpr const char* kPurgeMailsQuestion = "選択しているメールを完全削除しますか?";
constexpr const char* kPurgeItemsQuestion = "選択しているアイテムを完全削除しますか?";

// Checks the entry itself and not the target of a symbolic link, because symlink_status does not
// follow links.
bool FileGone(const std::string& path) {
    std::error_code ec;
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

// Holds only references. The four objects must outlive the controller, because the handlers
// registered below capture this.
DeleteController::DeleteController(frame::RunContext& run, frame::MainWindowPort& window, DeleteHost& host,
                                   TrashController& trash)
    : m_run(run), m_window(window), m_host(host), m_trash(trash) {}

// Registers five commands under the owner "delete". The draft keep-on-send command and the draft
// attributes command share one handler.
void DeleteController::RegisterCommands(frame::CommandTable& table) {
    table.Add(store::kBtnDelete, "delete", [this] { OnDeleteItems(); });
    table.Add(store::kCmdPurgeSelected, "delete", [this] { OnPurgeSelected(); });
    table.Add(store::kCmdPurgeSelectedAddresses, "delete", [this] { OnPurgeSelectedAddresses(); });
    table.Add(store::kDraftKeepOnSend, "delete", [this] { OnDraftAttributes(); });
    table.Add(store::kCmdDraftAttributes, "delete", [this] { OnDraftAttributes(); });
}

// The delete button's handler. It passes true so that the list gets the focus back after the
// deletion.
void DeleteController::OnDeleteItems() {
    DeleteSelectedItems(true);
}

// True when the address list itself has the focus, or when the control of controlId has it while
// the view is the address list. A control that cannot be found counts as not focused.
bool DeleteController::IsAddressListFocused(int controlId) {
    if (CColorList* address = m_window.ListControl(kAddressListId); address && address->hasFocus())
        return true;
    QWidget* control = m_window.Control(controlId);
    return control && control->hasFocus() && m_run.view.viewKind == kViewAddressList;
}

// Returns false and keeps the row when there is no pane or the row has no file path. With purge,
// the viewing history entry is dropped whatever QueueServerDeletion returns. Otherwise the row's
// flags replace those in the header before the move. A header that cannot be read leaves done
// false.
bool DeleteController::DeleteListRows(int listId, int row, bool purge) {
    ListPane* pane = m_window.FindList(listId);
    const std::string path = m_window.GetRowFilePath(listId, row);
    if (!pane || path.empty())
        return false;
    bool done = false;
    if (purge) {
        done = m_trash.QueueServerDeletion(path, 1);
        m_host.RemoveViewHistory(path);
    } else {
        common::CMailHeader header;
        if (ReadMailFileHeader(path, header, m_run.upgradeRun)) {
            header.flags = m_window.GetRowFlags(listId, row);
            done = m_trash.MoveMailFileToTrash(path, header);
        }
    }
    // A failed step still removes the row when the file no longer exists, so the list keeps no row
    // for a missing file.
    if (!done && !FileGone(path))
        return false;
    pane->rows.Remove(row);
    return true;
}

// Chooses the work by view: address-list rows go to the group pane or to OnPurgeSelectedAddresses,
// send-item views go to OnPurgeSelected, and the other-programs list only loses rows. Mail lists
// continue below.
void DeleteController::DeleteSelectedItems(bool focusAfter) {
    if (IsAddressListFocused(store::kBtnDelete) || m_run.view.viewKind == kViewAddressList) {
        if (m_host.IsGroupPaneActive())
            m_host.DeleteSelectedGroupMembers();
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
    const int listId = m_window.GetCurrentListId();
    ListPane* pane = m_window.FindList(listId);
    const std::vector<int> selected = m_window.SelectedRows(listId);
    // This returns before the progress starts, so no EndDeleteProgress call is needed on this
    // path.
    if (!pane || selected.empty())
        return;
    const int count = static_cast<int>(selected.size());
    m_trash.BeginDeleteProgress(count > kProgressRowThreshold);
    // Rows of the trash, junk and backup lists are deleted for good after one question. Rows of
    // any other list go through DeleteListRows.
    const bool trashOrJunk = listId == kTrashListId || listId == kJunkListId;
    const bool backup = listId == kBackupListId;
    bool purge = false;
    // Shift in a mail folder turns the move into a purge after a question. Cancelling must end the
    // progress that was already begun above.
    if (m_run.view.viewKind == kViewMailFolder && m_run.prompts->IsShiftHeld()) {
        if (!m_run.prompts->AskOkCancel(kPurgeMailsQuestion, common::kProductName)) {
            m_trash.EndDeleteProgress();
            return;
        }
        purge = true;
    }
    // This option skips the question for the trash, junk and backup lists, because asked starts
    // out true.
    const bool noQuestion = (m_run.settings.optionsWord & common::kOptionNoTrashDeleteQuestion) != 0;
    // bulkChange is 1 for the whole loop. exchange returns the earlier value, which is restored at
    // the end and in cancel.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    // The calls with 0 before the loop and with 2 after it bracket the per-row calls that pass 1.
    m_trash.QueueServerDeletion({}, 0);
    bool asked = noQuestion;
    int remembered = -1;
    int done = 0;
    // Restores the guard and ends the progress. Because it returns void, the loop can leave with
    // return cancel().
    auto cancel = [&] {
        m_run.flags.bulkChange = savedGuard;
        m_trash.EndDeleteProgress();
    };
    // Walks the selection from last to first, so removing a row does not shift rows still to come.
    // With {2, 5, 7}, row 7 goes first and 2 stays at index 2. remembered ends at 2, the index
    // reselected afterwards.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        m_trash.StepDeleteProgress(++done, count);
        remembered = row;
        const std::string path = m_window.GetRowFilePath(listId, row);
        const uint32_t flags = m_window.GetRowFlags(listId, row);
        if (trashOrJunk || backup) {
            // The question comes once, at the first row. The backup list gets the mail question;
            // trash and junk get the item question.
            if (!asked) {
                asked = true;
                if (!m_run.prompts->AskOkCancel(backup ? kPurgeMailsQuestion : kPurgeItemsQuestion,
                                                common::kProductName))
                    return cancel();
            }
            // A row without a file path is kept and skipped.
            if (path.empty())
                continue;
            // Rows flagged kFlagOtherStoreTrashRow go through DeleteCheckedFile. The row is
            // removed only when that call returns true.
            if (trashOrJunk && (flags & kFlagOtherStoreTrashRow)) {
                if (m_trash.DeleteCheckedFile(path))
                    pane->rows.Remove(row);
                continue;
            }
            // Trash rows that carry move flags are handed to DeleteTrashItemRow, and no row is
            // removed here.
            if (listId == kTrashListId && !HasNoMoveFlags(flags)) {
                m_trash.DeleteTrashItemRow(row, flags, path);
                continue;
            }
            // Trash files are queued for server deletion, while junk and backup files are removed
            // from disk. The error code makes remove return false instead of throwing. The viewing
            // history is kept for backup rows.
            std::error_code ec;
            const bool gone = listId == kTrashListId ? m_trash.QueueServerDeletion(path, 1)
                                                     : std::filesystem::remove(path, ec);
            if (gone) {
                pane->rows.Remove(row);
                if (listId != kBackupListId)
                    m_host.RemoveViewHistory(path);
            }
            continue;
        }
        // The result is not checked. A row that DeleteListRows could not delete stays in the list.
        DeleteListRows(listId, row, purge);
    }
    m_run.flags.bulkChange = savedGuard;
    m_trash.EndDeleteProgress();
    m_trash.QueueServerDeletion({}, 2);
    // Selects whichever row now sits at the index of the last row handled, the lowest one in the
    // example above.
    m_window.SelectRow(listId, remembered);
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
    if (focusAfter) {
        if (CColorList* control = m_window.ListControl(listId))
            control->setFocus();
    }
}

// Acts only in a send-item view. Shift makes the deletion permanent, after the item question.
// Without Shift, each item becomes a row of the trash list.
void DeleteController::OnPurgeSelected() {
    const int listId = m_window.GetCurrentListId();
    ListPane* pane = m_window.FindList(listId);
    if (!pane || !IsSendItemView(m_run.view.viewKind))
        return;
    const bool purge = m_run.prompts->IsShiftHeld();
    if (purge && !m_run.prompts->AskOkCancel(kPurgeItemsQuestion, common::kProductName))
        return;
    const SendItemFileEnv env = m_trash.SendItemEnv();
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const std::vector<int> selected = m_window.SelectedRows(listId);
    int remembered = -1;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        remembered = row;
        const std::string path = m_window.GetRowFilePath(listId, row);
        if (path.empty())
            continue;
        if (purge) {
            // The first failed purge shows a message and stops the loop. The failed row and the
            // rows not yet reached stay in the list.
            if (PurgeSendItem(path, listId, env) != ItemPurge::kDone) {
                m_trash.ShowDeleteMessage("アイテムの削除に失敗しました", true);
                break;
            }
        } else {
            // When SetFileHidden fails, the row stays and nothing is added to the trash.
            if (!platform::SetFileHidden(path, false))
                continue;
            common::SendItemRecord record;
            ReadSendItemRecord(path, record, env);
            record.recordPath = path;
            TouchTrashEntry(path);
            m_trash.AddTrashItemRow(record, listId, 0, true);
        }
        // Reached only after a successful purge or trash move.
        pane->rows.Remove(row);
    }
    m_run.flags.bulkChange = savedGuard;
    m_window.SelectRow(listId, remembered);
    // For drafts and pending items, files that no remaining record references are purged. The
    // callback reads each record and lists the files it refers to, and env is captured by copy.
    if (listId == kDraftsListId || listId == kPendingListId) {
        PurgeUnusedItemFiles(listId, env.mailRoot, [env](const std::filesystem::path& record) {
            common::SendItemRecord item;
            ReadSendItemRecord(record.string(), item, env);
            return std::optional<std::vector<std::filesystem::path>>(ReferencedFilesOf(item));
        });
    }
    // Resets the pane's remembered selection, because the selected row may be gone.
    pane->lastSelectedRow = -1;
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
}

// Skips rows whose file does not exist. Each remaining row is removed before its file is handled,
// so the row goes even when the removal fails. Purge errors are ignored.
void DeleteController::OnPurgeSelectedAddresses() {
    ListPane* pane = m_window.FindList(kAddressListId);
    if (!pane)
        return;
    const bool purge = m_run.prompts->IsShiftHeld();
    if (purge && !m_run.prompts->AskOkCancel(kPurgeItemsQuestion, common::kProductName))
        return;
    const std::vector<int> selected = m_window.SelectedRows(kAddressListId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string path = m_window.GetRowFilePath(kAddressListId, *it);
        if (!common::FileExists(path))
            continue;
        pane->rows.Remove(*it);
        if (purge) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            continue;
        }
        platform::SetFileHidden(path, false);
        TouchTrashEntry(path);
        common::SendItemRecord record;
        record.recordPath = path;
        int entryKind = 0;
        // False marks a group list, which gets the fallback record below.
        if (!m_host.DescribeAddressItem(path, record, entryKind)) {
            // A group list: its name from the file title, "---" where it has no text.
            record.subject = common::GetFileTitleOfPath(path);
            record.to = record.from = record.date = "---";
            entryKind = 0;
        }
        m_trash.AddTrashItemRow(record, kAddressListId, entryKind, true);
    }
    // A forced switch redraws the current view, and the focus then returns to the address list.
    m_window.SwitchToList(m_run.view.viewKind, true, false);
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
    if (CColorList* control = m_window.ListControl(kAddressListId))
        control->setFocus();
}

// Acts only while the drafts list is current. Each switched draft gets a new path, the icon for
// its new file name and its new path in the row. It is shown again when it is the pane's last
// selected row or the only selected row.
void DeleteController::OnDraftAttributes() {
    const int listId = kDraftsListId;
    ListPane* pane = m_window.FindList(listId);
    if (!pane || m_window.GetCurrentListId() != listId)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const std::vector<int> selected = m_window.SelectedRows(listId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string path = m_window.GetRowFilePath(listId, *it);
        const std::optional<std::filesystem::path> moved = SwitchDraftKeepOnSend(path);
        if (!moved)
            continue; // another letter, or the rename failed
        pane->rows.SetImage(*it, SendItemRowIcon(listId, moved->filename().string()));
        m_window.SetRowFilePath(*it, listId, moved->string());
        if (pane->lastSelectedRow == *it || selected.size() == 1)
            m_host.ShowSelectedSendItem(listId, *it);
    }
    m_run.flags.bulkChange = savedGuard;
}

// Removes list rows only and touches no files. Afterwards the tree count is updated and the first
// selected index is selected, or 0 when nothing was selected.
void DeleteController::RemoveSelectedExternalRows() {
    ListPane* pane = m_window.FindList(kOtherProgramsListId);
    if (!pane)
        return;
    const std::vector<int> selected = m_window.SelectedRows(kOtherProgramsListId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        pane->rows.Remove(*it);
    m_window.SetTreeRowCount(kOtherProgramsListId, pane->rows.Count());
    m_window.SelectRow(kOtherProgramsListId, selected.empty() ? 0 : selected.front());
    m_window.UpdateStatusCounts();
}

} // namespace store
