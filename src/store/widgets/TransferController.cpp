#include "store/widgets/TransferController.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "common/MailRecords.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"
#include "mainwnd/logic/UserPrompts.h"
#include "store/FolderListing.h"
#include "store/MailTransfer.h"
#include "store/RowFiles.h"
#include "store/widgets/CColorList.h"

namespace store {

namespace {

// The row of `pane` whose file is `path`, searched from the bottom; -1 when none.
int FindRowOfFile(const ListSet& lists, const common::AccountTable& accounts, const ListPane& pane,
                  const std::string& path) {
    for (int row = pane.rows.Count() - 1; row >= 0; --row) {
        if (GetListRowFilePath(lists, accounts, pane, row) == path)
            return row;
    }
    return -1;
}

} // namespace

TransferController::TransferController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void TransferController::RegisterCommands(mainwnd::CommandTable& table) {
    mainwnd::CommandRow folders;
    folders.id = kCmdFirstFolderTransfer;
    folders.lastId = kCmdLastFolderTransfer;
    folders.owner = "transfer";
    folders.handler = [this](int id) { OnFolderCommand(id); };
    table.Add(std::move(folders));
}

bool TransferController::OnFolderCommand(int command) {
    if (command < kCmdFirstFolderTransfer || command > kCmdLastFolderTransfer)
        return false;
    const ListPane* target = m_run.lists.folders().FindFolderByOrdinal(command - kCmdFirstFolderTransfer);
    const int current = m_window.GetCurrentListId();
    if (!target || !target->inUse || target->listId == current)
        return true;
    TransferSelectedItems(current, target->listId, target->folderPath, transferCopies);
    m_window.RefreshTreeCounts();
    return true;
}

int TransferController::TransferSelectedItems(int sourceListId, int targetListId,
                                              const std::string& targetFolder, bool copy) {
    ListPane* source = m_window.FindList(sourceListId);
    ListPane* target = m_run.lists.FindFolderList(targetListId);
    if (!source || !target || !IsReceivedMailListId(sourceListId))
        return 0; // items of the other lists become mail files through their export, which comes with it
    const std::vector<int> selected = m_window.SelectedRows(sourceListId);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    int handled = 0;
    int lastRemovedRow = -1;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const std::string path = m_window.GetRowFilePath(sourceListId, row);
        if (path.empty())
            continue;
        TransferResult result = TransferMailFile(path, targetFolder, !copy, false);
        if (result.outcome == TransferOutcome::kTargetExists) {
            if (!m_run.prompts->AskOkCancel("同一ファイルが存在します、上書きしますか？", "上書き確認"))
                break;
            result = TransferMailFile(path, targetFolder, !copy, true);
            if (result.outcome == TransferOutcome::kDone) {
                const int old =
                    FindRowOfFile(m_run.lists, m_run.settings.accounts, *target, result.target.string());
                if (old >= 0)
                    target->rows.Remove(old);
            }
        }
        switch (result.outcome) {
        case TransferOutcome::kDone: {
            common::CMailHeader header;
            std::time_t fileTime = 0;
            if (ReadMailFileHeader(result.target, header, m_run.upgradeRun, &fileTime)) {
                header.flags = m_window.GetRowFlags(sourceListId, row);
                m_window.AddMailRow(header, targetListId, true);
            }
            if (!copy && !result.sourceKept) {
                source->rows.Remove(row);
                lastRemovedRow = row;
            }
            ++handled;
            break;
        }
        case TransferOutcome::kSameFolder:
            break;
        case TransferOutcome::kNoTargetFolder:
            m_run.prompts->ShowMessage("フォルダが無効です", mainwnd::MessageIcon::Information, targetFolder);
            break;
        case TransferOutcome::kTargetExists:
        case TransferOutcome::kFailed:
            m_run.prompts->ShowMessage("ファイルコピーに失敗しました", mainwnd::MessageIcon::Information,
                                       targetFolder);
            break;
        }
    }
    m_run.flags.bulkChange = savedGuard;
    if (lastRemovedRow >= 0)
        if (CColorList* control = m_window.ListControl(sourceListId))
            control->SelectSingleRow(std::min(lastRemovedRow, source->rows.Count() - 1));
    m_window.UpdateStatusCounts();
    if (handled > 0) {
        const std::string count = std::to_string(handled);
        m_run.prompts->ShowMessage(copy ? count + " 件コピーしました" : count + " 件移動しました",
                                   mainwnd::MessageIcon::Information);
    }
    return handled;
}

} // namespace store
