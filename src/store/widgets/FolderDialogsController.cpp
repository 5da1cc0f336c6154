#include "store/widgets/FolderDialogsController.h"

#include <QFont>
#include <QWidget>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "mainwnd/logic/CurrentFolder.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"
#include "mainwnd/logic/UserPrompts.h"
#include "store/CopyTargetRows.h"
#include "store/FolderMoveRepoint.h"
#include "store/FolderNameRules.h"
#include "store/FolderRepoint.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListPaintRules.h"
#include "store/OutsideFolders.h"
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

FolderColor FromColorRef(uint32_t ref) {
    return {static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
            static_cast<int>((ref >> 16) & 0xFF)};
}

// Dialogs are drawn in the main window's font.
void TakeWindowFont(QWidget& dialog, mainwnd::MainWindowPort& window) {
    if (const QFont* font = window.WindowFont())
        dialog.setFont(*font);
}

} // namespace

FolderDialogsController::FolderDialogsController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window,
                                                 FolderTreeController& tree, TransferController& transfer)
    : m_run(run), m_window(window), m_tree(tree), m_transfer(transfer) {}

void FolderDialogsController::RegisterCommands(mainwnd::CommandTable& table) {
    mainwnd::CommandRow row;
    row.id = kCmdManageFolders;
    row.owner = "folders";
    row.caption = "メールフォルダを管理する(&M)...";
    row.handler = [this](int) { OnManageFolders(); };
    table.Add(std::move(row));

    mainwnd::CommandRow copy;
    copy.id = kCmdCopyToFolder;
    copy.owner = "folders";
    copy.caption = "このメールをメールフォルダに複写または移動する(&J)...";
    copy.handler = [this](int) { OnCopyToFolder(); };
    table.Add(std::move(copy));
}

bool FolderDialogsController::CreateMailFolder(const std::string& parentPath) {
    auto show = [this](const std::string& text) {
        m_run.prompts->ShowMessage(text, mainwnd::MessageIcon::Information);
    };
    if (!CanCreateMailFolder(m_run.lists.folders(), show))
        return false;
    CMakeFol dialog(*m_run.prompts, parentPath, std::string(), false, m_run.settings.colorStyle,
                    m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (m_run.prompts->RunDialog(dialog) != QDialog::Accepted)
        return false;
    const std::string path = dialog.name();
    if (!CreateMailFolderDirectory(common::MailRoot(m_run.dataFolder), path, show))
        return false;
    m_window.LoadMailFolders(2);
    m_run.view.currentFolderIndex = -1;
    m_window.RebuildFolderTree(true);
    m_window.RefreshTreeCounts();
    if (const int listId = m_window.FindFolderIdByPath(path)) {
        if (ListPane* folder = m_run.lists.folders().FindInUseByListId(listId))
            LoadPaneSettings(*folder, m_run.lists, m_run.settings.accounts, m_run.secrets);
        mainwnd::SelectCurrentFolder(m_run, listId);
        m_window.SelectTreeRowForList(listId);
    }
    m_window.SwitchToList(m_run.view.viewKind, true, false);
    return true;
}

bool FolderDialogsController::OnRenameFolder(int listId) {
    ListPane* folder = m_run.lists.folders().FindInUseByListId(listId);
    // An account's own receive folder bears the account's name; it changes with the account.
    if (!folder || (folder->folderKind == kFolderAccountReceive && folder->nestingLevel == 0))
        return false;
    const std::string oldPath = folder->folderPath;
    CMakeFol dialog(*m_run.prompts, common::GetFolderOfPath(oldPath), folder->displayName, true,
                    m_run.settings.colorStyle, m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (m_run.prompts->RunDialog(dialog) != QDialog::Accepted)
        return false;
    std::string error;
    const DirectoryRename renamed =
        FolderDirectoryRenamer(common::MailRoot(m_run.dataFolder).string())(oldPath, dialog.newPath(), error);
    if (renamed != DirectoryRename::kRenamed) {
        m_run.prompts->ShowMessage(error.empty() ? std::string(kFolderRenameFailedText)
                                                 : std::string(kFolderRenameFailedText) + "\n" + error,
                                   mainwnd::MessageIcon::Warning);
        return false;
    }
    RenameFolder(listId, dialog.name(), dialog.newPath());
    return true;
}

void FolderDialogsController::RenameFolder(int listId, const std::string& newName,
                                           const std::string& newPath) {
    FolderTable& folders = m_run.lists.folders();
    ListPane* folder = folders.FindInUseByListId(listId);
    if (!folder)
        return;
    const std::string oldPath = folder->folderPath;
    folder->displayName = newName;
    folder->folderPath = newPath;
    SavePaneSettings(*folder, m_run.lists, m_run.secrets);
    // The entries below it keep their list ids and rows through the rebuild when their paths follow.
    for (int i = 0; i < kFolderCount; ++i) {
        ListPane& entry = folders.Entry(i);
        if (entry.inUse && &entry != folder)
            entry.folderPath = RebasePathBelow(entry.folderPath, oldPath, newPath);
    }
    // Its rows and the trash and junk rows of mails deleted from it follow it to its new place.
    RepointItemsAfterFolderMove(m_run.lists, m_run.settings.accounts, *folder, oldPath);
    // A registered outside folder is registered under its new path, with the same drive kind.
    if (folder->folderKind == kFolderOutside || folder->folderKind == kFolderOutsideStartDrive) {
        bool registered = false;
        if (auto lines = ReadOutsideFolderFile(m_run.dataFolder))
            for (const OutsideFolderLine& line : *lines)
                registered = registered || SamePathNoCase(line.path, oldPath);
        if (registered && RemoveOutsideFolderPath(m_run.dataFolder, oldPath))
            AppendOutsideFolderLine(m_run.dataFolder, folder->folderKind == kFolderOutside ? 0 : 1, newPath);
    }
    m_window.LoadMailFolders(2);
    // The shown mails of the history, the trash and junk rows and the panes' shown files named
    // the old path.
    m_window.ClearViewHistory();
    RepointItemsAfterFolderMove(m_run.lists, m_run.settings.accounts, oldPath, newPath);
    m_window.RebuildFolderTree(true);
    m_window.SelectTreeRowForList(listId);
    m_window.RefreshTreeCounts();
    m_window.SwitchToList(m_run.view.viewKind, true, false);
}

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
    if (m_run.prompts->RunDialog(dialog) != QDialog::Accepted)
        return false;
    const CustomizeFields& result = dialog.fields();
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
    m_window.SwitchToList(m_run.view.viewKind, true, false);
    return true;
}

void FolderDialogsController::OnCopyToFolder() {
    const int current = m_window.GetCurrentListId();
    const ListPane* source = m_window.FindList(current);
    if (!source)
        return;
    const int subjectColumn = MailColumnOf(source->columns, MailDatum::kSubject);
    std::vector<CopySourceRow> rows;
    for (int row : m_window.SelectedRows(current))
        rows.push_back({subjectColumn >= 0 ? source->rows.Cell(row, subjectColumn) : std::string(),
                        m_window.GetRowFilePath(current, row)});
    CFolder dialog(*m_run.prompts, rows,
                   CopyTargetRows(m_run.lists.folders(), m_run.settings.accounts, current),
                   source->displayName, m_run.settings.colorStyle, m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (m_run.prompts->RunDialog(dialog) == QDialog::Accepted) {
        if (const int target = m_window.FindFolderIdByPath(dialog.targetPath()))
            m_transfer.TransferSelectedItems(current, target, dialog.targetPath(), dialog.copies());
    }
    m_window.RefreshTreeCounts();
}

void FolderDialogsController::OnManageFolders() {
    const common::DisplayItemCatalogue& items = m_run.settings.displayItems;
    CMultiFol dialog(*m_run.prompts, m_run.lists.folders(), m_run.settings.accounts,
                     items.IsTreeItemShown(kPendingListId) != 0,
                     items.IsTreeItemShown(kTreeFolderGroupId) != 0, m_run.settings.colorStyle,
                     m_window.DialogParent());
    TakeWindowFont(dialog, m_window);
    if (m_run.prompts->RunDialog(dialog) != QDialog::Accepted)
        return;
    for (const FolderSwitchRow& row : dialog.rows()) {
        ListPane* folder = m_run.lists.folders().FindInUseByListId(row.listId);
        if (folder && StoreFolderSwitches(row, *folder))
            SavePaneSettings(*folder, m_run.lists, m_run.secrets);
    }
    m_run.settings.accounts = dialog.accounts();
    m_window.RefreshTreeCounts();
    if (QWidget* window = m_window.DialogParent())
        window->update();
}

} // namespace store
