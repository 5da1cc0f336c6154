// CMain's copying and moving of the selected mails of a list into a mail folder: the folder
// commands of the menus and rows dropped on a folder of the tree end here.

#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "store/FolderListing.h"
#include "store/MailTransfer.h"
#include "store/RowFiles.h"

namespace mainwnd {

namespace {

// The row of `pane` whose file is `path`, searched from the bottom; -1 when none.
int FindRowOfFile(const store::ListSet& lists, const common::AccountTable& accounts,
                  const store::ListPane& pane, const std::string& path) {
    // Searching from the bottom means that if several rows share the path, the last one is
    // returned.
    for (int row = pane.rows.Count() - 1; row >= 0; --row) {
        if (store::GetListRowFilePath(lists, accounts, pane, row) == path)
            return row;
    }
    return -1;
}

} // namespace

bool CMain::OnFolderCommand(int command) {
    // Returns false only outside the folder range, leaving other handlers free to take the
    // command. A command in range is consumed even when nothing moves.
    if (command < kCmdFirstFolderTransfer || command > kCmdLastFolderTransfer)
        return false;
    const store::ListPane* target =
        m_run.lists.folders().FindFolderByOrdinal(command - kCmdFirstFolderTransfer);
    const int current = GetCurrentListId();
    if (!target || !target->inUse || target->listId == current)
        return true;
    TransferSelectedItems(current, target->listId, target->folderPath, transferCopies);
    RefreshTreeCounts();
    return true;
}

int CMain::TransferSelectedItems(int sourceListId, int targetListId, const std::string& targetFolder,
                                 bool copy) {
    store::ListPane* source = FindList(sourceListId);
    store::ListPane* target = FindFolderList(targetListId);
    // Returns the count of mails copied or moved; the count is 0 for any source that is not a
    // received-mail list.
    if (!source || !target || !store::IsReceivedMailListId(sourceListId))
        return 0; // items of the other lists become mail files through their export, which comes with it
    const std::vector<int> selected = SelectedRows(sourceListId);
    // bulkChange is 1 for the whole loop and is restored afterwards, also after a cancel, because
    // break still reaches the restore.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    int handled = 0;
    int lastRemovedRow = -1;
    // Walked from the last selected entry. When SelectedRows lists rows in ascending order,
    // removing a row leaves the index of each row still to come unchanged.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const std::string path = GetRowFilePath(sourceListId, row);
        if (path.empty())
            continue;
        store::TransferResult result = store::TransferMailFile(path, targetFolder, !copy, false);
        if (result.outcome == store::TransferOutcome::kTargetExists) {
            // Cancel ends the whole transfer and leaves the remaining rows untouched.
            if (!m_run.prompts->AskOkCancel("同一ファイルが存在します、上書きしますか？", "上書き確認"))
                break;
            result = store::TransferMailFile(path, targetFolder, !copy, true);
            if (result.outcome == store::TransferOutcome::kDone) {
                // The target's existing row for the overwritten file is dropped, so AddMailRow
                // does not list it twice.
                const int old =
                    FindRowOfFile(m_run.lists, m_run.settings.accounts, *target, result.target.string());
                if (old >= 0)
                    target->rows.Remove(old);
            }
        }
        switch (result.outcome) {
        case store::TransferOutcome::kDone: {
            common::CMailHeader header;
            std::time_t fileTime = 0;
            if (store::ReadMailFileHeader(result.target, header, m_run.upgradeRun, &fileTime)) {
                // The header comes from the target file, but the flags come from the source row.
                header.flags = GetRowFlags(sourceListId, row);
                AddMailRow(header, targetListId, true);
            }
            if (!copy && !result.sourceKept) {
                source->rows.Remove(row);
                lastRemovedRow = row;
            }
            ++handled;
            break;
        }
        case store::TransferOutcome::kSameFolder:
            break;
        case store::TransferOutcome::kNoTargetFolder:
            ShowMessageBox(this, QString::fromUtf8("フォルダが無効です"), MessageIcon::Information,
                           QString::fromStdString(targetFolder));
            break;
        // A second kTargetExists, after the overwrite attempt, reports the same failure as
        // kFailed.
        case store::TransferOutcome::kTargetExists:
        case store::TransferOutcome::kFailed:
            ShowMessageBox(this, QString::fromUtf8("ファイルコピーに失敗しました"), MessageIcon::Information,
                           QString::fromStdString(targetFolder));
            break;
        }
    }
    m_run.flags.bulkChange = savedGuard;
    if (lastRemovedRow >= 0 && m_listWidgets)
        m_listWidgets->SelectRow(source, std::min(lastRemovedRow, source->rows.Count() - 1));
    UpdateStatusCounts();
    if (handled > 0) {
        const char* format = copy ? "%1 件コピーしました" : "%1 件移動しました";
        ShowMessageBox(this, QString::fromUtf8(format).arg(handled), MessageIcon::Information);
    }
    return handled;
}

} // namespace mainwnd
