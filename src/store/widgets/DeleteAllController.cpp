// Deleting every row of a list, and every mail of the store.

#include "store/widgets/DeleteAllController.h"

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "frame/ContentPort.h"
#include "frame/FolderTreePort.h"
#include "frame/LayoutPort.h"
#include "frame/ListRowsPort.h"
#include "frame/RunContext.h"
#include "frame/StatusPort.h"
#include "frame/UserPrompts.h"
#include "mainwnd/MainControlIds.h"
#include "store/FolderListing.h"
#include "store/ListRebuildPurge.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/StoreCommandIds.h"
#include "store/TrashItemFiles.h"
#include "store/widgets/DeleteHost.h"
#include "store/widgets/TrashController.h"

namespace store {

namespace {

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec) ||
           !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

DeleteAllController::DeleteAllController(frame::RunContext& run, WindowPorts ports, DeleteHost& host,
                                         TrashController& trash)
    : m_run(run), m_rows(ports.rows), m_status(ports.status), m_tree(ports.tree), m_layout(ports.layout),
      m_content(ports.content), m_host(host), m_trash(trash) {}

void DeleteAllController::RegisterCommands(frame::CommandTable& table) {
    table.Add(store::kCmdDeleteFolderItems, "delete", [this] { OnDeleteFolderItems(); });
    table.Add(store::kCmdDeleteAllSendItems, "delete", [this] { OnDeleteAllSendItems(); });
    table.Add(store::kCmdClearAddressList, "delete", [this] { OnClearAddressList(); });
    table.Add(store::kCmdDeleteAllToTrash, "delete", [this] { OnDeleteAllToTrash(); });
    table.Add(store::kCmdPurgeAllItems, "delete", [this] { OnPurgeAllItems(); });
    table.Add(store::kCmdDeleteAllMail, "delete", [this] { OnDeleteAllMail(); });
}

void DeleteAllController::OnDeleteFolderItems() {
    const int listId = m_rows.GetCurrentListId();
    ListPane* pane = m_rows.FindList(listId);
    if (!pane || !IsReceivedMailListId(listId) || pane->rows.Count() == 0)
        return;
    std::string question = "このフォルダの全ての項目を削除しますが、いいですか?";
    if (const std::string name = m_tree.GetSelectedTreeName(); !name.empty())
        question += "\n" + name;
    if (!m_run.prompts->AskOkCancel(question, common::kProductName))
        return;
    m_trash.BeginDeleteProgress(true);
    m_trash.QueueServerDeletion({}, 0);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const int count = pane->rows.Count();
    for (int row = count - 1; row >= 0; --row) {
        m_trash.StepDeleteProgress(count - row, count);
        const std::string path = m_rows.GetRowFilePath(listId, row);
        const uint32_t flags = m_rows.GetRowFlags(listId, row);
        if (listId == kTrashListId && !HasNoMoveFlags(flags)) {
            m_trash.DeleteTrashItemRow(row, flags, path);
            continue;
        }
        const bool gone = path.empty() ||
                          (listId == kTrashListId ? m_trash.QueueServerDeletion(path, 1) : RemoveFile(path));
        if (gone)
            pane->rows.Remove(row); // a file that stayed keeps its row
    }
    m_run.flags.bulkChange = savedGuard;
    m_trash.QueueServerDeletion({}, 2);
    m_trash.EndDeleteProgress();
    pane->shownMailFile.clear();
    m_rows.SelectRow(listId, 0);
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
}

void DeleteAllController::OnDeleteAllSendItems() {
    const int listId = m_rows.GetCurrentListId();
    ListPane* pane = m_rows.FindList(listId);
    if (!pane || !IsSendItemView(m_run.view.viewKind))
        return;
    if (pane->rows.Count() > 0 && !m_run.prompts->AskOkCancel("全ての項目を削除します", common::kProductName))
        return;
    const SendItemFileEnv env = m_trash.SendItemEnv();
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    for (int row = pane->rows.Count() - 1; row >= 0; --row) {
        const std::string path = m_rows.GetRowFilePath(listId, row);
        if (path.empty() || RemoveFile(path)) {
            if (!path.empty())
                RemoveEmptyItemFolders(path);
            pane->rows.Remove(row);
        }
    }
    m_run.flags.bulkChange = savedGuard;
    m_host.ForgetShownSendItem();
    pane->shownMailFile.clear();
    const std::filesystem::path folder = env.mailRoot / SendItemFolderName(listId);
    if (listId == kSentListId) {
        common::ClearFolderFiles(4, folder);
    } else {
        // The saved mails and attachment copies that no record needs; a deleted item waiting in
        // the trash keeps its own.
        PurgeUnusedItemFiles(listId, env.mailRoot, [env](const std::filesystem::path& record) {
            common::SendItemRecord item;
            ReadSendItemRecord(record.string(), item, env);
            return std::optional<std::vector<std::filesystem::path>>(ReferencedFilesOf(item));
        });
    }
    m_rows.SelectRow(listId, 0);
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
}

void DeleteAllController::OnClearAddressList() {
    ListPane* pane = m_rows.FindList(kAddressListId);
    if (!pane || pane->rows.Count() == 0)
        return;
    if (!m_run.prompts->AskOkCancel("全てのアイテムを削除します", common::kProductName))
        return;
    if (!m_run.prompts->AskOkCancel(
            "宛先リストの全てのアイテムを削除しますが、本当にいいですか？\n（Undo機能はありません）",
            common::kProductName))
        return;
    for (int row = pane->rows.Count() - 1; row >= 0; --row) {
        const std::string path = m_rows.GetRowFilePath(kAddressListId, row);
        if (path.empty() || RemoveFile(path))
            pane->rows.Remove(row);
    }
    if (ListPane* group = m_rows.FindList(kGroupListId))
        group->rows.Clear();
    m_host.ClearGroupPane();
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
}

void DeleteAllController::OnDeleteAllToTrash() {
    if (IsSendItemView(m_run.view.viewKind)) {
        OnDeleteAllSendItems();
        return;
    }
    if (m_run.view.viewKind == kViewAddressList) {
        OnClearAddressList();
        return;
    }
    if (m_run.view.viewKind == kViewOtherPrograms) {
        RemoveAllExternalRows();
        return;
    }
    const int listId = m_rows.GetCurrentListId();
    ListPane* pane = m_rows.FindList(listId);
    if (!pane || !IsReceivedMailListId(listId))
        return;
    m_content.StopReadTimer();
    const bool trash = listId == kTrashListId;
    const bool junk = listId == kJunkListId;
    const bool purge = trash || junk || (m_run.prompts->IsShiftHeld());
    if (purge &&
        !m_run.prompts->AskOkCancel("このフォルダの全てのメールを完全削除しますか?", common::kProductName))
        return;
    m_trash.BeginDeleteProgress(true);
    m_trash.QueueServerDeletion({}, 0);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const int count = pane->rows.Count();
    for (int row = count - 1; row >= 0; --row) {
        m_trash.StepDeleteProgress(count - row, count);
        const std::string path = m_rows.GetRowFilePath(listId, row);
        if (path.empty())
            continue;
        const uint32_t flags = m_rows.GetRowFlags(listId, row);
        if (trash && !HasNoMoveFlags(flags)) {
            m_trash.DeleteTrashItemRow(row, flags, path);
            continue;
        }
        bool gone = false;
        if (trash) {
            gone = m_trash.QueueServerDeletion(path, 1);
        } else if (IsFolderListId(listId) && !purge) {
            common::CMailHeader header;
            if (ReadMailFileHeader(path, header, m_run.upgradeRun)) {
                header.flags = flags;
                gone = m_trash.MoveMailFileToTrash(path, header);
            }
            gone = gone || !common::FileExists(path);
        } else {
            gone = RemoveFile(path);
        }
        if (gone)
            pane->rows.Remove(row);
    }
    // Loose mails directly in the store's top folder; its settings and list files stay.
    const std::filesystem::path& mailRoot = m_run.lists.paths().mailRoot;
    if (m_run.view.viewKind == kViewMailFolder)
        common::ClearFolderFiles(4, mailRoot / common::kRecvFolder);
    else if (trash)
        common::ClearFolderFiles(4, mailRoot / common::kDustFolder);
    else if (junk)
        common::ClearFolderFiles(4, mailRoot / common::kSpamFolder);
    m_trash.QueueServerDeletion({}, 2);
    m_run.flags.bulkChange = savedGuard;
    m_trash.EndDeleteProgress();
    m_host.ClearViewHistory();
    m_rows.SelectRow(listId, count);
    pane->lastSelectedRow = -1;
    pane->shownMailFile.clear();
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
}

void DeleteAllController::OnPurgeAllItems() {
    if (IsSendItemView(m_run.view.viewKind))
        OnDeleteAllSendItems();
    else if (m_run.view.viewKind == kViewAddressList)
        OnClearAddressList();
    else if (IsReceivedMailView(m_run.view.viewKind))
        OnDeleteFolderItems();
}

void DeleteAllController::OnDeleteAllMail() {
    if (!m_run.prompts->AskOkCancel(
            "受信リスト、ごみ箱、迷惑メール、メールフォルダ内の全メールを削除しますが、いいですか?",
            common::kProductName))
        return;
    if (!m_run.prompts->AskOkCancel("全てのメールは完全削除（ごみ箱には保存されない）されますが、いいですか?",
                                    common::kProductName))
        return;
    DeleteAllMailFiles();
}

void DeleteAllController::DeleteAllMailFiles() {
    m_layout.SetControlShown(mainwnd::kStatusRight, false);
    std::vector<int> lists;
    const bool userFoldersShown = m_run.settings.displayItems.IsTreeItemShown(kTreeFolderGroupId) != 0;
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal);
        if (folder && folder->inUse && (folder->folderKind == kFolderAccountReceive || userFoldersShown))
            lists.push_back(folder->listId);
    }
    lists.push_back(kTrashListId);
    if (m_run.settings.displayItems.IsTreeItemShown(kJunkListId))
        lists.push_back(kJunkListId);
    for (int listId : lists) {
        ListPane* pane = m_rows.FindList(listId);
        if (!pane || pane->rows.Count() == 0)
            continue;
        const int savedGuard = m_run.flags.bulkChange.exchange(1);
        for (int row = pane->rows.Count() - 1; row >= 0; --row) {
            const std::string path = m_rows.GetRowFilePath(listId, row);
            const uint32_t flags = m_rows.GetRowFlags(listId, row);
            if (listId == kTrashListId && !HasNoMoveFlags(flags)) {
                m_trash.DeleteTrashItemRow(row, flags, path);
                continue;
            }
            // Only the files the rows name go; a file that stayed keeps its row.
            if (path.empty() || RemoveFile(path))
                pane->rows.Remove(row);
        }
        m_run.flags.bulkChange = savedGuard;
        pane->shownMailFile.clear();
        m_rows.SelectRow(listId, 0);
    }
    m_layout.UpdateButtonBar();
    m_layout.SetControlShown(mainwnd::kStatusRight, true);
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
    m_trash.ShowDeleteMessage("削除が完了しました", false);
}

void DeleteAllController::RemoveAllExternalRows() {
    ListPane* pane = m_rows.FindList(kOtherProgramsListId);
    if (!pane)
        return;
    pane->rows.Clear();
    m_tree.SetTreeRowCount(kOtherProgramsListId, 0);
    m_rows.SelectRow(kOtherProgramsListId, 0);
    m_status.UpdateStatusCounts();
}

} // namespace store
