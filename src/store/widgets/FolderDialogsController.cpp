/*
 * Runs the folder dialogs: create, rename, customize, copy or move, restore target and manage
 * folders. It also forwards the folder commands to m_commands, a helper built from references into
 * the run context and from this object. Each dialog gets the window's font and runs through
 * frame::RunDialog, and its results are applied only when it was accepted. The remaining short
 * methods pass requests straight through to the main window or the prompts.
 */
#include "store/widgets/FolderDialogsController.h"

#include <QFont>
#include <QWidget>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/CopyTargetRows.h"
#include "store/FolderCommandCaptions.h"
#include "store/FolderCommandIds.h"
#include "store/FolderNameRules.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListPaintRules.h"
#include "store/PaneSettings.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CCustmize.h"
#include "store/widgets/CFolder.h"
#include "store/widgets/CMakeFol.h"
#include "store/widgets/CMultiFol.h"
#include "store/widgets/FolderTreeController.h"
#include "store/widgets/TransferController.h"

namespace store {

namespace {

// Tree rows that stand for their lists.
int ListOfTreeItem(int id) {
    // Tree rows for the backup, broadcast and other-programs lists map to their list ids. Any
    // other id passes unchanged, so a folder's list id can be given directly.
    switch (id) {
    case kTreeBackupId:
        return kBackupListId;
    case kTreeBroadcastId:
        return kBroadcastBoxListId;
    case kTreeOtherProgramsId:
        return kOtherProgramsListId;
    default:
        return id;
    }
}

// Takes red from the low byte, green from the next and blue from the third. For example,
// 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
FolderColor FromColorRef(uint32_t ref) {
    return {static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
            static_cast<int>((ref >> 16) & 0xFF)};
}

// Dialogs are drawn in the main window's font.
void TakeWindowFont(QWidget& dialog, frame::MainWindowPort& window) {
    // When the window has no font, the dialog keeps its own.
    if (const QFont* font = window.WindowFont())
        dialog.setFont(*font);
}

} // namespace

FolderDialogsController::FolderDialogsController(frame::RunContext& run, frame::MainWindowPort& window,
                                                 FolderTreeController& tree, TransferController& transfer)
    : m_run(run), m_window(window), m_tree(tree), m_transfer(transfer),
      m_commands({run.lists, run.settings.accounts, run.secrets, run.dataFolder, run.view, run.view.viewKind,
                  run.view.menuTargetListId, run.flags.bulkChange, run.upgradeRun},
                 *this) {}

// Two commands get fixed captions. The rest go through add, which takes each caption from
// FolderCommandCaption and ignores the int argument. The on and off pairs share one toggle
// handler.
void FolderDialogsController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow row;
    row.id = kCmdManageFolders;
    row.owner = "folders";
    row.caption = "メールフォルダを管理する(&M)...";
    row.handler = [this](int) { OnManageFolders(); };
    table.Add(std::move(row));

    frame::CommandRow copy;
    copy.id = kCmdCopyToFolder;
    copy.owner = "folders";
    copy.caption = "このメールをメールフォルダに複写または移動する(&J)...";
    copy.handler = [this](int) { OnCopyToFolder(); };
    table.Add(std::move(copy));

    auto add = [&table](int id, std::function<void()> handler) {
        frame::CommandRow command;
        command.id = id;
        command.owner = "folders";
        command.caption = FolderCommandCaption(id);
        command.handler = [handler = std::move(handler)](int) { handler(); };
        table.Add(std::move(command));
    };
    add(kCmdBackupTargetOn, [this] { m_commands.OnToggleBackupTarget(); });
    add(kCmdBackupTargetOff, [this] { m_commands.OnToggleBackupTarget(); });
    add(kCmdBroadcastRosterToggle, [this] { m_commands.OnToggleBroadcastRoster(); });
    add(kCmdForwardingStart, [this] { m_commands.OnToggleForwarding(); });
    add(kCmdForwardingStop, [this] { m_commands.OnToggleForwarding(); });
    add(kCmdCreateSubFolder, [this] { OnCreateSubFolder(); });
    add(kCmdRenameFolder, [this] { OnRenameFolder(m_run.view.menuTargetListId); });
    add(kCmdCustomizeFolder, [this] { CustomizeFolder(m_run.view.menuTargetListId); });
    add(kCmdDeleteFolder, [this] { m_commands.OnDeleteFolder(); });
    add(kCmdExcludeOutsideFolder, [this] { m_commands.OnExcludeOutsideFolder(); });
    add(kCmdRegisterOutsideFolder, [this] { m_commands.RegisterOutsideFolder(0); });
    add(kCmdRegisterOutsideStartDriveFolder, [this] { m_commands.RegisterOutsideFolder(1); });
    // Both commands create a folder directly under the receive folder of the mail root.
    const auto createTopFolder = [this] {
        CreateMailFolder((m_run.lists.paths().mailRoot / common::kRecvFolder).string());
    };
    add(kCmdNewTopFolder, createTopFolder);
    add(kCmdNewMailFolder, createTopFolder);
    // These two commands customize the folder being shown, while kCmdCustomizeFolder uses the
    // menu's target list.
    for (int id : {kCmdCustomizeShownFolder, kCmdCustomizeShownFolderToo})
        add(id, [this] { CustomizeFolder(m_run.view.currentFolderListId); });
}

// CanCreateFolder is checked before the dialog opens. A cancelled dialog returns false, and
// otherwise the result of CreateFolder is returned.
bool FolderDialogsController::CreateMailFolder(const std::string& parentPath) {
    if (!m_commands.CanCreateFolder())
        return false;
    CMakeFol dialog(*m_run.prompts, parentPath, std::string(), false, m_run.settings.colorStyle,
                    m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    return m_commands.CreateFolder(dialog.name());
}

// When there is no target folder, this returns false without opening a dialog.
bool FolderDialogsController::OnCreateSubFolder() {
    const ListPane* folder = m_commands.TargetFolder();
    return folder && CreateMailFolder(folder->folderPath);
}

bool FolderDialogsController::OnRenameFolder(int listId) {
    ListPane* folder = m_run.lists.folders().FindInUseByListId(listId);
    // An account's own receive folder bears the account's name; it changes with the account.
    if (!folder || (folder->folderKind == kFolderAccountReceive && folder->nestingLevel == 0))
        return false;
    const std::string oldPath = folder->folderPath;
    // The dialog opens in rename mode (true), with the folder's parent directory and current name.
    // RenameFolderTo applies the rename.
    CMakeFol dialog(*m_run.prompts, common::GetFolderOfPath(oldPath), folder->displayName, true,
                    m_run.settings.colorStyle, m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    return m_commands.RenameFolderTo(listId, dialog.name(), dialog.newPath());
}

void FolderDialogsController::RenameFolder(int listId, const std::string& newName,
                                           const std::string& newPath) {
    m_commands.RenameFolder(listId, newName, newPath);
}

// id may be a tree row id. A folder list must be in use. The ordinal is -1 for lists that are not
// folders and for an account's top receive folder. The name comes from shownName, then the
// folder's display name, then the tree row's name.
bool FolderDialogsController::CustomizeFolder(int id, const std::string& shownName) {
    const int listId = ListOfTreeItem(id);
    ListPane* pane = m_run.lists.FindFolderList(listId);
    if (!pane || (IsFolderListId(listId) && !pane->inUse))
        return false;
    CustomizeFields fields;
    fields.listId = listId;
    fields.folderOrdinal =
        IsFolderListId(listId) && (pane->folderKind != kFolderAccountReceive || pane->nestingLevel != 0)
            ? pane->ordinal
            : -1;
    fields.folderPath = pane->folderPath;
    fields.name = !shownName.empty()       ? shownName
                  : IsFolderListId(listId) ? pane->displayName
                                           : m_tree.GetTreeRowName(id);
    fields.replyServer = pane->settings.replyServer;
    fields.textColor = pane->settings.textColor;
    fields.backColor = pane->settings.backColor;
    fields.stripedRows = pane->settings.stripedRows;
    fields.gridLines = pane->settings.gridLines;
    std::vector<std::string> accountNames;
    for (const common::CMailAccount& account : m_run.settings.accounts)
        accountNames.push_back(account.identName);

    CCustmize dialog(*m_run.prompts, fields, accountNames,
                     FolderDirectoryRenamer(common::MailRoot(m_run.dataFolder).string()),
                     m_run.settings.colorStyle, m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    const CustomizeFields& result = dialog.fields();
    // The look is copied back before the rename check. After a rename, the method returns through
    // RenameFolder, so the SavePaneSettings call and the follow-up updates below run only when the
    // name stayed.
    pane->settings.gridLines = result.gridLines;
    pane->settings.stripedRows = result.stripedRows;
    pane->settings.replyServer = result.replyServer;
    pane->settings.textColor = result.textColor;
    pane->settings.backColor = result.backColor;
    if (result.nameChanged) {
        RenameFolder(listId, result.name, result.newPath);
        return true;
    }
    SavePaneSettings(*pane, m_run.lists, m_run.secrets);
    // The group list and the rosters are drawn like the lists they go with.
    auto follow = [&](int otherId, bool shaded) {
        ListPane* other = m_run.lists.FindList(otherId);
        if (!other)
            return;
        other->settings.stripedRows = result.stripedRows;
        other->settings.textColor = result.textColor;
        other->settings.backColor =
            shaded ? FromColorRef(ShadeColorRef(ToColorRef(result.backColor))) : result.backColor;
        if (CColorList* control = m_window.ListControl(otherId))
            control->ApplyPaneLook();
    };
    if (listId == kAddressListId)
        follow(kGroupListId, true);
    if (listId == kBroadcastBoxListId)
        follow(kBroadcastRosterListId, false);
    if (CColorList* control = m_window.ListControl(listId))
        control->ApplyPaneLook();
    // Forces the current view to redraw with its new look.
    m_window.SwitchToList(m_run.view.viewKind, true, false);
    return true;
}

// Gives each selected row its subject cell, empty when the list has no subject column, and its
// file path. A target path that finds no folder id transfers nothing. Tree counts are refreshed
// even when the dialog is cancelled.
void FolderDialogsController::OnCopyToFolder() {
    const int current = m_window.GetCurrentListId();
    const ListPane* source = m_window.FindList(current);
    if (!source)
        return;
    const int subjectColumn = MailColumnOf(source->columns, MailDatum::kSubject);
    std::vector<CopySourceRow> rows;
    for (int row : m_window.SelectedRows(current))
        rows.push_back(
            {subjectColumn >= 0 ? std::string(source->rows.Cell(row, subjectColumn)) : std::string(),
             m_window.GetRowFilePath(current, row)});
    CFolder dialog(*m_run.prompts, rows,
                   CopyTargetRows(m_run.lists.folders(), m_run.settings.accounts, current),
                   source->displayName, m_run.settings.colorStyle, m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (frame::RunDialog(*m_run.prompts, dialog) == QDialog::Accepted) {
        if (const int target = m_window.FindFolderIdByPath(dialog.targetPath()))
            m_transfer.TransferSelectedItems(current, target, dialog.targetPath(), dialog.copies());
    }
    m_window.RefreshTreeCounts();
}

std::string FolderDialogsController::ChooseRestoreFolder(const std::vector<CopySourceRow>& mails) {
    // Lists targets with 0 as the current list. A cancelled dialog returns an empty path.
    CFolder dialog(*m_run.prompts, mails, CopyTargetRows(m_run.lists.folders(), m_run.settings.accounts, 0),
                   std::string(), m_run.settings.colorStyle, m_window.DialogParent());
    dialog.AskForRestoreTarget();
    TakeWindowFont(dialog, m_window);
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return {};
    return dialog.targetPath();
}

void FolderDialogsController::OnManageFolders() {
    const common::DisplayItemCatalogue& items = m_run.settings.displayItems;
    // The dialog starts from whether the pending list and the folder group are shown in the tree.
    // A folder's settings are saved only when StoreFolderSwitches reports a change, and the
    // accounts are replaced by the dialog's copy.
    CMultiFol dialog(*m_run.prompts, m_run.lists.folders(), m_run.settings.accounts,
                     items.IsTreeItemShown(kPendingListId) != 0,
                     items.IsTreeItemShown(kTreeFolderGroupId) != 0, m_run.settings.colorStyle,
                     m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return;
    for (const FolderSwitchRow& row : dialog.rows()) {
        ListPane* folder = m_run.lists.folders().FindInUseByListId(row.listId);
        if (folder && StoreFolderSwitches(row, *folder))
            SavePaneSettings(*folder, m_run.lists, m_run.secrets);
    }
    m_run.settings.accounts = dialog.accounts();
    // A folder switched to or from serving as a broadcast roster shows in the roster choice at once.
    m_window.FillRosterCombo();
    m_window.RefreshTreeCounts();
    if (QWidget* window = m_window.DialogParent())
        window->update();
}

void FolderDialogsController::ReloadFolderTable() {
    // Reloads the folder table through the window with mode 2.
    m_window.LoadMailFolders(2);
}

void FolderDialogsController::RebuildFolderTree() {
    m_window.RebuildFolderTree(true);
}

void FolderDialogsController::RefreshTreeCounts() {
    m_window.RefreshTreeCounts();
}

void FolderDialogsController::SelectTreeRowForList(int listId) {
    m_window.SelectTreeRowForList(listId);
}

void FolderDialogsController::SetTreeRowCount(int listId, int count) {
    m_window.SetTreeRowCount(listId, count);
}

void FolderDialogsController::SwitchToList(int viewKind, bool force) {
    m_window.SwitchToList(viewKind, force, false);
}

void FolderDialogsController::ClearViewHistory() {
    m_window.ClearViewHistory();
}

void FolderDialogsController::CloseViewersOfList(int listId) {
    m_window.CloseViewersOfList(listId);
}

void FolderDialogsController::OpenFolderInShell(const std::string& path) {
    m_window.OpenFolderInShell(path);
}

void FolderDialogsController::FillRosterCombo() {
    m_window.FillRosterCombo();
}

void FolderDialogsController::ShowMessage(const std::string& text, FolderNotice notice) {
    // kWarning shows the warning icon, and any other notice shows the information icon.
    m_run.prompts->ShowMessage(text, notice == FolderNotice::kWarning ? frame::MessageIcon::Warning
                                                                      : frame::MessageIcon::Information);
}

bool FolderDialogsController::AskOkCancel(const std::string& text) {
    return m_run.prompts->AskOkCancel(text);
}

std::string FolderDialogsController::ChooseFolder(const std::string& caption) {
    return m_run.prompts->ChooseFolder(caption);
}

} // namespace store
