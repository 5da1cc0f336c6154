#include "store/FolderCommands.h"

#include <optional>
#include <vector>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/SetupPageFields.h"
#include "common/StoredPath.h"
#include "store/CurrentFolder.h"
#include "store/FolderMoveRepoint.h"
#include "store/FolderNameRules.h"
#include "store/FolderRemoval.h"
#include "store/FolderRepoint.h"
#include "store/FolderTable.h"
#include "store/ListFileLoad.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/ListRebuildLoad.h"
#include "store/OutsideFolders.h"
#include "store/PaneSettings.h"
#include "store/RowFiles.h"

namespace store {

namespace fs = std::filesystem;

namespace {

bool IsOutsideKind(const store::ListPane& folder) {
    return folder.folderKind == store::kFolderOutside || folder.folderKind == store::kFolderOutsideStartDrive;
}

// A chosen directory as the table keeps folder paths: no separator at its end.
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The in-use folder whose path is exactly `path`.
store::ListPane* FolderWithPath(store::FolderTable& folders, const std::string& path) {
    for (int i = 0; i < store::kFolderCount; ++i) {
        store::ListPane& entry = folders.Entry(i);
        if (entry.inUse && entry.folderPath == path)
            return &entry;
    }
    return nullptr;
}

// True when `path` is `root` or lies below it, component by component.
bool IsSameOrBelow(const fs::path& path, const fs::path& root) {
    const fs::path rest = path.lexically_normal().lexically_relative(root.lexically_normal());
    return !rest.empty() && *rest.begin() != "..";
}

// The "Folder.txt" line of a registered folder: kind 2 as it is, kind 3 relative to the mount
// point of the program's drive (its number 1 keeps the kind through a reload). Empty when a
// start-drive folder lies on another drive.
std::string StoredOutsidePath(int mode, const std::string& path, const fs::path& dataFolder) {
    return mode == 0 ? path : common::StartDrivePathForm(path, dataFolder);
}

} // namespace

std::string FormatFolderText(const char* text, const std::string& value) {
    std::string result = text;
    const size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, value);
    return result;
}

FolderCommands::FolderCommands(FolderCommandRun run, FolderCommandHost& host) : m_run(run), m_host(host) {}

store::ListPane* FolderCommands::TargetFolder() const {
    return m_run.lists.folders().FindInUseByListId(m_run.menuTargetListId);
}

void FolderCommands::OnToggleBackupTarget() {
    store::ListPane* folder = TargetFolder();
    if (!folder)
        return;
    bool& flag = folder->settings.inBulkBackup;
    flag = !flag;
    m_host.ShowMessage(flag ? kBackupTargetOnText : kBackupTargetOffText, FolderNotice::kInformation);
    store::SavePaneSettings(*folder, m_run.lists, m_run.secrets);
}

void FolderCommands::OnToggleBroadcastRoster() {
    store::ListPane* folder = TargetFolder();
    if (!folder)
        return;
    bool& flag = folder->settings.broadcastRoster;
    flag = !flag;
    m_host.ShowMessage(flag ? kRosterOnText : kRosterOffText, FolderNotice::kInformation);
    store::SavePaneSettings(*folder, m_run.lists, m_run.secrets);
    m_host.FillRosterCombo();
}

void FolderCommands::OnToggleForwarding() {
    store::ListPane* folder = TargetFolder();
    if (!folder)
        return;
    common::CAutoForwardSettings& forwarding = folder->settings.forwarding;
    forwarding.options ^= store::kForwardFlagOn;
    store::SavePaneSettings(*folder, m_run.lists, m_run.secrets);
    m_host.ShowMessage((forwarding.options & store::kForwardFlagOn) != 0
                           ? FormatFolderText(kForwardingStartedText, forwarding.forwardTo)
                           : std::string(kForwardingStoppedText),
                       FolderNotice::kInformation);
}

bool FolderCommands::OnDeleteFolder() {
    store::ListPane* folder = TargetFolder();
    // An account's own receive folder goes with its account, never by itself.
    if (!folder || (folder->folderKind == store::kFolderAccountReceive && folder->nestingLevel == 0))
        return false;
    if (folder->rows.Count() > 0) {
        m_host.ShowMessage(kFolderHasItemsText, FolderNotice::kInformation);
        return false;
    }
    if (folder->settings.viewMode != 0) {
        m_host.ShowMessage(kFolderFilteredText, FolderNotice::kInformation);
        return false;
    }
    if (!m_host.AskOkCancel(kDeleteFolderQuestion))
        return false;
    const int listId = folder->listId;
    const std::string path = folder->folderPath;
    if (!store::RemoveFolderDirectory(m_run.lists.paths().mailRoot, path)) {
        if (IsOutsideKind(*folder)) {
            m_host.ShowMessage(FormatFolderText(kDeleteOutsideFailedText, path), FolderNotice::kInformation);
        } else {
            m_host.ShowMessage(FormatFolderText(kDeleteFolderFailedText, path), FolderNotice::kInformation);
            m_host.OpenFolderInShell(path);
        }
        return false;
    }
    // A registered folder whose directory is gone is no folder any more: its line goes too, or
    // the rebuild would list it again.
    if (IsOutsideKind(*folder))
        store::RemoveOutsideFolderPath(m_run.dataFolder, path, store::PathMatch::kExact);
    // The viewers of its mails close before the rebuild frees its list.
    m_host.CloseViewersOfList(listId);
    m_host.ClearViewHistory();
    m_host.ReloadFolderTable();
    const int count = m_run.lists.folders().CountFolders();
    int& current = m_run.selection.currentFolderIndex;
    current = current < count ? current - 1 : count - 1;
    ShowFolderAfterReload();
    return true;
}

bool FolderCommands::OnExcludeOutsideFolder() {
    store::ListPane* folder = TargetFolder();
    if (!folder)
        return false;
    const std::string path = folder->folderPath;
    bool registered = false;
    if (auto lines = store::ReadOutsideFolderFile(m_run.dataFolder))
        for (const store::OutsideFolderLine& line : *lines)
            registered = registered || line.path == path;
    if (!registered)
        return false;
    if (!m_host.AskOkCancel(FormatFolderText(kExcludeQuestion, path)))
        return false;
    if (!store::RemoveOutsideFolderPath(m_run.dataFolder, path, store::PathMatch::kExact))
        return false;
    // The directory keeps its list, so registering it again shows the same rows.
    store::SavePaneListFile(m_run.lists, *folder, {}, m_run.secrets);
    m_host.CloseViewersOfList(folder->listId);
    m_host.ReloadFolderTable();
    const int count = m_run.lists.folders().CountFolders();
    if (m_run.selection.currentFolderIndex >= count)
        m_run.selection.currentFolderIndex = count - 1;
    ShowFolderAfterReload();
    return true;
}

bool FolderCommands::RegisterOutsideFolder(int mode) {
    const std::string chosen = m_host.ChooseFolder(kRegisterChooserTitle);
    if (chosen.empty())
        return false;
    const std::string path = WithoutTrailingSeparator(chosen);
    bool used = IsSameOrBelow(path, common::MailRoot(m_run.dataFolder));
    for (const common::CMailAccount& account : m_run.accounts)
        used = used || (!account.receiveFolder.empty() &&
                        store::ResolveStoredFolderPath(account.receiveFolder, m_run.dataFolder) == path);
    if (used) {
        m_host.ShowMessage(kFolderInUseText, FolderNotice::kWarning);
        return false;
    }
    if (auto lines = store::ReadOutsideFolderFile(m_run.dataFolder)) {
        for (const store::OutsideFolderLine& line : *lines) {
            if (line.path == path) {
                m_host.ShowMessage(kFolderRegisteredText, FolderNotice::kWarning);
                return false;
            }
        }
    }
    const std::string stored = StoredOutsidePath(mode, path, m_run.dataFolder);
    if (stored.empty()) {
        m_host.ShowMessage(common::kNotOnStartDriveMessage, FolderNotice::kWarning);
        return false;
    }
    if (!store::AppendOutsideFolderLine(m_run.dataFolder, mode, stored))
        return false;

    ++m_run.bulkChange;
    m_host.ReloadFolderTable();
    m_host.RebuildFolderTree();
    if (store::ListPane* folder = FolderWithPath(m_run.lists.folders(), path)) {
        if (store::LoadPaneListFile(m_run.lists, *folder, m_run.accounts, m_run.secrets).read()) {
            m_host.SetTreeRowCount(folder->listId, folder->rows.Count());
        } else {
            store::FolderLoadOptions options;
            options.row = store::MakeMailRowContext(m_run.lists, m_run.accounts);
            options.skipHiddenFiles = true; // its hidden files are its deleted mails
            options.duplicates = store::DuplicateAction::kHide;
            options.upgradeRun = m_run.upgradeRun;
            store::LoadFolderMailFiles(path, *folder, options);
        }
        SelectCurrentFolder(m_run.lists, m_run.selection, folder->listId);
        m_host.SelectTreeRowForList(folder->listId);
    }
    --m_run.bulkChange;
    m_host.SwitchToList(m_run.viewKind, false);
    return true;
}

bool FolderCommands::CanCreateFolder() {
    return store::CanCreateMailFolder(m_run.lists.folders(), [this](const std::string& text) {
        m_host.ShowMessage(text, FolderNotice::kInformation);
    });
}

bool FolderCommands::CreateFolder(const std::string& path) {
    auto show = [this](const std::string& text) { m_host.ShowMessage(text, FolderNotice::kInformation); };
    if (!store::CreateMailFolderDirectory(common::MailRoot(m_run.dataFolder), path, show))
        return false;
    m_host.ReloadFolderTable();
    m_run.selection.currentFolderIndex = -1;
    m_host.RebuildFolderTree();
    m_host.RefreshTreeCounts();
    if (store::ListPane* folder = FolderWithPath(m_run.lists.folders(), path)) {
        store::LoadPaneSettings(*folder, m_run.lists, m_run.accounts, m_run.secrets);
        SelectCurrentFolder(m_run.lists, m_run.selection, folder->listId);
        m_host.SelectTreeRowForList(folder->listId);
    }
    m_host.SwitchToList(m_run.viewKind, true);
    return true;
}

bool FolderCommands::RenameFolderTo(int listId, const std::string& newName, const std::string& newPath) {
    const store::ListPane* folder = m_run.lists.folders().FindInUseByListId(listId);
    if (!folder)
        return false;
    std::string error;
    const store::DirectoryRename renamed = store::FolderDirectoryRenamer(
        common::MailRoot(m_run.dataFolder).string())(folder->folderPath, newPath, error);
    if (renamed != store::DirectoryRename::kRenamed) {
        std::string text = store::kFolderRenameFailedText;
        if (!error.empty())
            text += "\n" + error;
        m_host.ShowMessage(text, FolderNotice::kWarning);
        return false;
    }
    RenameFolder(listId, newName, newPath);
    return true;
}

void FolderCommands::RenameFolder(int listId, const std::string& newName, const std::string& newPath) {
    store::FolderTable& folders = m_run.lists.folders();
    store::ListPane* folder = folders.FindInUseByListId(listId);
    if (!folder)
        return;
    const std::string oldPath = folder->folderPath;
    folder->displayName = newName;
    folder->folderPath = newPath;
    store::SavePaneSettings(*folder, m_run.lists, m_run.secrets);
    // The entries below it keep their list ids and rows through the rebuild when their paths follow.
    for (int i = 0; i < store::kFolderCount; ++i) {
        store::ListPane& entry = folders.Entry(i);
        if (entry.inUse && &entry != folder)
            entry.folderPath = store::RebasePathBelow(entry.folderPath, oldPath, newPath);
    }
    // Its rows and the trash and junk rows of mails deleted from it follow it to its new place.
    store::RepointItemsAfterFolderMove(m_run.lists, m_run.accounts, *folder, oldPath);
    // A registered outside folder is registered under its new path with its line's number, so it
    // keeps its kind. A path kept relative to the drive ("X:\rest": a start-drive folder, or a
    // line written on Windows) is written that way again, with its own letter.
    if (IsOutsideKind(*folder)) {
        std::optional<store::OutsideFolderLine> registered;
        if (auto lines = store::ReadOutsideFolderFile(m_run.dataFolder))
            for (const store::OutsideFolderLine& line : *lines)
                if (!registered && line.path == oldPath)
                    registered = line;
        if (registered &&
            store::RemoveOutsideFolderPath(m_run.dataFolder, oldPath, store::PathMatch::kExact)) {
            const bool driveForm =
                registered->driveNumber != 0 || common::IsDriveLetterPath(registered->storedPath);
            std::string stored = driveForm ? common::StartDrivePathForm(newPath, m_run.dataFolder) : newPath;
            if (stored.empty())
                stored = newPath; // the new place lies on another drive
            else if (driveForm && common::IsDriveLetterPath(registered->storedPath))
                stored[0] = registered->storedPath[0];
            store::AppendOutsideFolderLine(m_run.dataFolder, registered->driveNumber, stored);
        }
    }
    m_host.ReloadFolderTable();
    // The shown mails of the history, the trash and junk rows and the panes' shown files named
    // the old path.
    m_host.ClearViewHistory();
    store::RepointItemsAfterFolderMove(m_run.lists, m_run.accounts, oldPath, newPath);
    m_host.RebuildFolderTree();
    m_host.SelectTreeRowForList(listId);
    m_host.RefreshTreeCounts();
    m_host.SwitchToList(m_run.viewKind, true);
}

void FolderCommands::ShowFolderAfterReload() {
    // No folder has ordinal -1: the current list starts again from the first folder when used.
    if (const store::ListPane* folder =
            m_run.lists.folders().FindFolderByOrdinal(m_run.selection.currentFolderIndex))
        SelectCurrentFolder(m_run.lists, m_run.selection, folder->listId);
    m_host.RebuildFolderTree();
    m_host.SwitchToList(m_run.viewKind, false);
}

} // namespace store
