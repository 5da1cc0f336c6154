/*
 * Turns a range of folder command ids into copies or moves of the current list's selected rows
 * into a mail folder. RegisterCommands installs one handler for the whole range. OnFolderCommand
 * maps a command to a folder ordinal and calls TransferSelectedItems. That method wraps
 * TransferRows with prompt, export and removal callbacks, runs it under the bulk-change guard,
 * then fixes the selection and reports counts. Whether rows are copied or moved is read from
 * transferCopies at the moment the command runs.
 */
#include "store/widgets/TransferController.h"

#include <algorithm>
#include <filesystem>

#include "compose/ItemExport.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/RowTransfer.h"
#include "store/SendItemRecordFile.h"
#include "store/TrashItemFiles.h"
#include "store/widgets/CColorList.h"

namespace store {

TransferController::TransferController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void TransferController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow folders;
    folders.id = kCmdFirstFolderTransfer;
    folders.lastId = kCmdLastFolderTransfer;
    folders.owner = "transfer";
    // One table row covers every id from kCmdFirstFolderTransfer to kCmdLastFolderTransfer, and
    // the handler's bool result is dropped.
    folders.handler = [this](int id) { OnFolderCommand(id); };
    table.Add(std::move(folders));
}

bool TransferController::OnFolderCommand(int command) {
    if (command < kCmdFirstFolderTransfer || command > kCmdLastFolderTransfer)
        return false;
    // The ordinal is the offset into the range; for example, command 63002 selects folder ordinal
    // 2.
    const ListPane* target = m_run.lists.folders().FindFolderByOrdinal(command - kCmdFirstFolderTransfer);
    const int current = m_window.GetCurrentListId();
    // A missing folder, an unused folder or the list already shown still answers true. The command
    // belongs to this range and is consumed without doing anything.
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
    if (!source || !target)
        return 0;
    RowTransferHooks hooks;
    hooks.askReplace = [this](const std::string& question, const std::string& caption) {
        return m_run.prompts->AskOkCancel(question, caption);
    };
    hooks.report = [this](const std::string& text, const std::string& caption) {
        m_run.prompts->ShowMessage(text, frame::MessageIcon::Information, caption);
    };
    const compose::ItemExportContext exportContext{m_run.settings, m_run.dataFolder, &m_run.secrets};
    // exportContext and env are captured by reference. This is valid only because TransferRows
    // calls the hooks and returns before this method does.
    hooks.exportItem = [&exportContext](const std::string& record, const std::filesystem::path& folder) {
        return compose::ExportItemFile(record, folder, 1, exportContext);
    };
    SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    // A removal counts as done only when the purge answers ItemPurge::kDone.
    hooks.removeItem = [&env](const std::string& record, int listId) {
        return PurgeSendItem(record, listId, env) == ItemPurge::kDone;
    };

    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const RowTransferResult result =
        TransferRows(m_run.lists, m_run.settings.accounts, *source, m_window.SelectedRows(sourceListId),
                     *target, targetFolder, copy, hooks);
    m_run.flags.bulkChange = savedGuard;
    // After rows leave the source, the row at the last removed index is selected, clamped to the
    // new last row. For example, if row 9 was removed and 5 rows remain, row 4 is selected.
    if (result.lastRemovedRow >= 0 && source->rows.Count() > 0)
        if (CColorList* control = m_window.ListControl(sourceListId))
            control->SelectSingleRow(std::min(result.lastRemovedRow, source->rows.Count() - 1));
    m_window.UpdateStatusCounts();
    if (result.handled > 0)
        m_run.prompts->ShowMessage(TransferCountText(result.handled, copy), frame::MessageIcon::Information);
    if (result.addressItemsLeft > 0)
        m_run.prompts->ShowMessage(AddressItemsLeftText(result.addressItemsLeft, copy),
                                   frame::MessageIcon::Information);
    return result.handled;
}

} // namespace store
