#pragma once
// The folder dialogs run for the window: creating and renaming a folder (CMakeFol), customising
// a folder or list (CCustmize), copying or moving the selected mails into a folder (CFolder) and
// the switches of all folders (CMultiFol, command 32910); and the rows of the folder commands
// (switches, delete, outside folders), whose handlers are the window-free FolderCommands.

#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "store/CopyTargetRows.h"
#include "store/FolderCommandHost.h"
#include "store/FolderCommands.h"
#include "store/StoreCommandIds.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class FolderTreeController;
class TransferController;

// "このメールをメールフォルダに複写または移動する(&J)...".
inline constexpr int kCmdCopyToFolder = 23000;

class FolderDialogsController : public frame::CommandOwner, private FolderCommandHost {
public:
    FolderDialogsController(frame::RunContext& run, frame::MainWindowPort& window, FolderTreeController& tree,
                            TransferController& transfer);

    void RegisterCommands(frame::CommandTable& table) override;

    // A new folder below `parentPath`, named in the folder-name dialog. True when it was made.
    bool CreateMailFolder(const std::string& parentPath);
    // The folder of `listId` renamed through the folder-name dialog (not an account's own receive
    // folder, which bears the account's name). True when it was renamed.
    bool OnRenameFolder(int listId);
    // The customisation dialog for a list or a tree row's list, under `shownName` (empty: the
    // folder's or tree row's name). True when it ended with OK.
    bool CustomizeFolder(int id, const std::string& shownName = {});
    // The shown list's selected mails copied or moved into the folder the dialog names.
    void OnCopyToFolder();
    // The folder the trash mails `mails`, whose own folder is gone, go back to; empty when the
    // user chose none.
    std::string ChooseRestoreFolder(const std::vector<CopySourceRow>& mails);
    // The switches of every folder in one table.
    void OnManageFolders();
    // A sub-folder of the folder the last popup was opened for.
    bool OnCreateSubFolder();

    // The folder commands on the folder the last popup was opened for.
    FolderCommands& commands() { return m_commands; }

    // A folder's directory got a new name: the table, its sub-folders' paths, "Folder.txt" and the
    // tree follow.
    void RenameFolder(int listId, const std::string& newName, const std::string& newPath);

private:
    // What the folder commands ask of the window.
    void ReloadFolderTable() override;
    void RebuildFolderTree() override;
    void RefreshTreeCounts() override;
    void SelectTreeRowForList(int listId) override;
    void SetTreeRowCount(int listId, int count) override;
    void SwitchToList(int viewKind, bool force) override;
    void ClearViewHistory() override;
    void CloseViewersOfList(int listId) override;
    void OpenFolderInShell(const std::string& path) override;
    void FillRosterCombo() override;
    void ShowMessage(const std::string& text, FolderNotice notice) override;
    bool AskOkCancel(const std::string& text) override;
    std::string ChooseFolder(const std::string& caption) override;

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    FolderTreeController& m_tree;
    TransferController& m_transfer;
    FolderCommands m_commands;
};

} // namespace store
