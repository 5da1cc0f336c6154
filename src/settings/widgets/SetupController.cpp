/*
 * Runs the settings dialog for the window's commands and applies what OK changed, in stages
 * chained through callbacks. ApplySetupChanges saves, rearms the receive timer and resets the
 * changed tables' columns. MoveRenamedAccountFolders moves renamed accounts' folders and may wait
 * for a list rebuild. ApplyAfterRenames makes new accounts' folders and queues the changed lists
 * for rebuild. ApplyAfterColumns finishes the tree, the restart and the layout. m_applying is set
 * before the first stage that can wait and cleared when the last begins, and RunSetupSheet will
 * not open the dialog while it is set.
 */
#include "settings/widgets/SetupController.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/MainCommandIds.h"
#include "settings/OtherProgramStore.h"
#include "settings/SettingsCommandIds.h"
#include "store/AccountTableEdit.h"
#include "store/FolderTreeSelect.h"
#include "store/ListColumns.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/RebuildController.h"

namespace settings {
namespace {

using frame::MessageIcon;

// Both texts are shown by ApplyAfterColumns. The notice is always followed by RequestRestart; the
// question leads to it only on OK.
constexpr const char* kRestartNotice = "再起動が必要です、プログラムを終了します。";
constexpr const char* kRestartQuestion = "再起動が必要です、今終了してもいいですか?";
// DropBackupListFiles skips entries whose names atoi reads below this, including names that are
// not numbers at all, which it reads as 0.
constexpr int kFirstBackupYear = 2006;

// The list ids each column table feeds, besides the 50 folders for the received table.
const std::vector<int> kTrashTableLists = {store::kTrashListId, store::kJunkListId};
const std::vector<int> kAddressTableLists = {store::kGroupListId, store::kAddressListId};
const std::vector<int> kDraftsTableLists = {store::kSentListId, store::kDraftsListId, store::kPendingListId};

// True when an account was added, deleted or moved to another slot, or its receive folder was
// pointed elsewhere: the folder table no longer matches the accounts.
bool AccountFoldersChanged(const common::AccountTable& before, const common::AccountTable& after) {
    // Both tables are walked by the same slots, so `after` must have at least as many slots as
    // `before`. A slot whose identName differs counts as changed, but the caller runs this only
    // when no account was renamed.
    for (size_t slot = 0; slot < before.size(); ++slot) {
        const common::CMailAccount& was = before[slot];
        const common::CMailAccount& is = after[slot];
        if (was.IsInUse() != is.IsInUse() || was.identName != is.identName ||
            (was.options & common::kAccountExternalFolder) != (is.options & common::kAccountExternalFolder) ||
            was.receiveFolder != is.receiveFolder)
            return true;
    }
    return false;
}

// The settings dialog's commands and the page each opens it at; -1: the page used last.
struct SetupCommand {
    int id;
    int startPage;
};

// RegisterCommands adds a row for each entry, and OnSetupCommand looks its id up here for the
// start page.
constexpr SetupCommand kSetupCommands[] = {
    {kBtnSettings, -1},          {kCmdCustomizeScreen, 2}, {kCmdCustomizeTreeItems, 3},
    {kCmdCustomizeListItems, 4}, {kCmdMakeSignature, 7},
};

} // namespace

SetupController::SetupController(frame::RunContext& run, frame::MainWindowPort& port,
                                 store::RebuildController& rebuild)
    : m_run(run), m_port(port), m_rebuild(rebuild) {}

// Each handler captures this, so the controller must outlive any use of the table's rows.
void SetupController::RegisterCommands(frame::CommandTable& table) {
    for (const SetupCommand& command : kSetupCommands) {
        frame::CommandRow row;
        row.id = command.id;
        row.owner = "settings";
        row.handler = [this](int id) { OnSetupCommand(id); };
        table.Add(std::move(row));
    }
}

// A matching entry with a start page sets it before the dialog runs; kBtnSettings, with -1, keeps
// the page recorded last. Example: kCmdMakeSignature sets page 7.
void SetupController::OnSetupCommand(int id) {
    for (const SetupCommand& command : kSetupCommands)
        if (command.id == id && command.startPage >= 0)
            m_run.view.setupStartPage = command.startPage;
    RunSetupSheet();
}

bool SetupController::RunSetupSheet() {
    frame::SettingsServices* settings = m_port.services().settings;
    // While an earlier OK is still being applied, no new snapshot is taken over the half-applied
    // settings.
    if (!settings || m_applying)
        return false;
    // The dialog edits m_run.settings directly. Cancel puts the snapshot back, and after OK the
    // snapshot is compared with the result to find what changed.
    const common::SetupSnapshot snapshot = common::TakeSetupSnapshot(m_run.settings);
    if (!settings->RunSetupSheet(m_run, m_port, m_run.view.setupStartPage)) {
        common::RestoreSetupSnapshot(m_run.settings, snapshot);
        return false;
    }
    ApplySetupChanges(snapshot);
    return true;
}

void SetupController::ApplySetupChanges(const common::SetupSnapshot& snapshot) {
    m_port.SaveSettings();
    // The timer is always stopped but rearmed only when periodic receiving is on, so turning the
    // option off leaves it stopped.
    m_port.StopReceiveTimer();
    if (m_run.settings.optionsWord & common::kOptionReceivePeriodically)
        m_port.RearmReceiveTimer();
    // The current folder index is clamped to the last folder when folders went away. Example: with
    // 5 folders, index 7 becomes 4. With no folders, it is left as it was.
    const int folders = m_run.lists.folders().CountFolders();
    if (folders > 0 && m_run.view.currentFolderIndex >= folders)
        m_run.view.currentFolderIndex = folders - 1;
    if (const store::ListPane* current =
            m_run.lists.folders().FindFolderByOrdinal(m_run.view.currentFolderIndex))
        m_run.view.currentFolderListId = current->listId;

    const common::SetupChanges changes = common::CompareWithSnapshot(snapshot, m_run.settings);
    // The "mailto:" handler follows the option at once, as at every start.
    if (m_run.settings.optionsWord & common::kOptionMailtoLinks)
        m_port.OnCommand(mainwnd::kCmdRegisterMailto);
    // bulkChange stays 1 until ApplyAfterRenames briefly lowers it for fonts and tree, then stays
    // 1 again until ApplyAfterColumns ends without a restart.
    m_run.flags.bulkChange = 1;
    std::vector<int> columnLists;
    // A change to the received table covers every folder list plus the backup and other-programs
    // lists. Their files on disk are dropped or marked stale here, because ApplyAfterRenames
    // rebuilds only the folder lists.
    if (changes.receivedColumns) {
        for (int i = 0; i < store::kFolderCount; ++i)
            columnLists.push_back(store::kFirstFolderListId + i);
        columnLists.push_back(store::kBackupListId);
        columnLists.push_back(store::kOtherProgramsListId);
        DropBackupListFiles();
        TouchOtherProgramsMarker();
    }
    if (changes.trashColumns)
        columnLists.insert(columnLists.end(), kTrashTableLists.begin(), kTrashTableLists.end());
    if (changes.addressColumns)
        columnLists.insert(columnLists.end(), kAddressTableLists.begin(), kAddressTableLists.end());
    if (changes.draftsColumns)
        columnLists.insert(columnLists.end(), kDraftsTableLists.begin(), kDraftsTableLists.end());
    // Lists the window does not hold are skipped. The others get the new layout, and their
    // control, if any, is told to apply it.
    for (int listId : columnLists) {
        store::ListPane* pane = m_port.FindList(listId);
        if (!pane)
            continue;
        pane->columns = store::BuildColumnLayout(listId, m_run.settings.displayItems);
        if (store::CColorList* control = m_port.ListControl(listId))
            control->ApplyPaneLook();
    }

    // startupUnfinished is lowered at once when the renames wait for a rebuild, so the window
    // works meanwhile. ApplyAfterRenames raises it again when it runs.
    m_run.flags.startupUnfinished = 1;
    // This is read before MoveRenamedAccountFolders clears the previous names, after which
    // RenamedAccounts would find none.
    const bool accountsRenamed = !common::RenamedAccounts(m_run.settings.accounts).empty();
    m_applying = true;
    // snapshot and changes are captured by copy, because the callback can run after this call has
    // returned.
    if (MoveRenamedAccountFolders([this, snapshot, changes, accountsRenamed] {
            ApplyAfterRenames(snapshot, changes, accountsRenamed);
        }))
        m_run.flags.startupUnfinished = 0; // the window works while the lists are rebuilt
}

void SetupController::ApplyAfterRenames(const common::SetupSnapshot& snapshot,
                                        const common::SetupChanges& changes, bool accountsRenamed) {
    m_run.flags.startupUnfinished = 1;
    // Renames have already moved and reloaded the folders, so the folder comparison runs only when
    // no account was renamed.
    if (!accountsRenamed && AccountFoldersChanged(snapshot.settings.accounts, m_run.settings.accounts)) {
        // A new account's folders are made here, before anything receives into them.
        ShowWarnings(common::RenameMailFolder(common::MailRoot(m_run.dataFolder), m_run.settings.accounts));
        m_port.LoadMailFolders(2);
    }
    // Both flags are lowered for the font and tree updates. bulkChange is then raised again for
    // the rest.
    m_run.flags.bulkChange = 0;
    m_run.flags.startupUnfinished = 0;

    if (changes.fonts)
        m_port.ApplyFontSettings();
    if (m_port.folderTree())
        m_port.RebuildFolderTree(false);
    m_run.flags.bulkChange = 1;
    // restartPending is set here and again in ApplyAfterColumns, where the user chooses whether to
    // restart now.
    if (changes.colorStyle)
        m_run.flags.restartPending = 1;
    // If the current folder is no longer in use, the view falls back to the first folder and its
    // tree row.
    if (!m_run.lists.folders().FindInUseByListId(m_run.view.currentFolderListId)) {
        m_run.view.currentFolderIndex = 0;
        m_run.view.currentFolderListId = store::kFirstFolderListId;
        SelectTreeRowForList(store::kFirstFolderListId);
    }

    // The lists whose columns changed are read again from their mails.
    std::vector<int> rebuild;
    // Only ordinals that hold a folder are rebuilt. A backup or other-programs view is switched to
    // the first folder, since those lists were dropped or marked stale.
    if (changes.receivedColumns) {
        for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
            if (const store::ListPane* folder = m_run.lists.folders().FindFolderByOrdinal(ordinal))
                rebuild.push_back(folder->listId);
        }
        if (m_run.view.viewKind == store::kViewBackup || m_run.view.viewKind == store::kViewOtherPrograms) {
            m_run.view.currentFolderIndex = 0;
            m_run.view.currentFolderListId = store::kFirstFolderListId;
            m_port.SwitchToList(store::kViewMailFolder, true, m_port.folderTree() != nullptr);
        }
    }
    if (changes.trashColumns) {
        rebuild.push_back(store::kTrashListId);
        // The junk list is rebuilt only when its tree item is shown; otherwise its list file under
        // Spam is removed. This remove has no error_code, so a failure throws.
        if (m_run.settings.displayItems.IsTreeItemShown(store::kJunkListId) != 0)
            rebuild.push_back(store::kJunkListId);
        else
            std::filesystem::remove(common::MailRoot(m_run.dataFolder) / "Spam" / store::kListFileName);
    }
    if (changes.addressColumns)
        rebuild.push_back(store::kAddressListId);
    if (changes.draftsColumns)
        rebuild.insert(rebuild.end(), kDraftsTableLists.begin(), kDraftsTableLists.end());
    // With nothing to rebuild, or when RebuildListsOf does not start a job, ApplyAfterColumns runs
    // at once. Otherwise the job's callback runs it and ignores its bool.
    if (rebuild.empty() || !m_rebuild.RebuildListsOf(store::kRebuildEnvironmentChanged, rebuild,
                                                     [this, changes](bool) { ApplyAfterColumns(changes); }))
        ApplyAfterColumns(changes);
}

void SetupController::ApplyAfterColumns(const common::SetupChanges& changes) {
    // m_applying is cleared first, so the restart paths below release it as well.
    m_applying = false;
    // Any nonzero tree change rebuilds the tree. If the other-programs item is now hidden, that
    // list's file is removed and its marker touched; errors are ignored.
    if (changes.tree != 0) {
        if (m_port.folderTree())
            m_port.RebuildFolderTree(true);
        if (!m_run.settings.displayItems.IsTreeItemShown(store::kTreeOtherProgramsId)) {
            TouchOtherProgramsMarker();
            std::error_code ignored;
            std::filesystem::remove(store::GetListFilePath(m_run.lists, store::kOtherProgramsListId),
                                    ignored);
        }
    }

    // Tree change 2 also resets the view to the first folder and ends the program for a restart,
    // skipping the layout below.
    if (changes.tree == 2) {
        m_run.view.currentFolderIndex = 0;
        m_run.view.currentFolderListId = store::kFirstFolderListId;
        m_run.view.viewKind = store::kViewMailFolder;
        m_run.prompts->ShowMessage(kRestartNotice, MessageIcon::Information);
        RequestRestart();
        return;
    }
    // On Cancel the layout goes on and restartPending stays set.
    if (changes.colorStyle) {
        m_run.flags.restartPending = 1;
        if (m_run.prompts->AskOkCancel(kRestartQuestion)) {
            RequestRestart();
            return;
        }
    }
    m_port.LayoutWindow();
    m_run.flags.bulkChange = 0;
}

void SetupController::RequestRestart() {
    // The option is set before the window's cancel path runs.
    m_run.settings.optionsWord2 |= common::kOption2ReallyEnd;
    m_port.OnCancel();
}

// `next` runs exactly once, and always after the previous names are cleared. It runs from the
// rebuild's callback when a rebuild starts (true), otherwise before this returns false.
bool SetupController::MoveRenamedAccountFolders(std::function<void()> next) {
    const std::vector<int> renamed = common::RenamedAccounts(m_run.settings.accounts);
    auto moved = [this, next = std::move(next)](bool) {
        common::ClearPreviousNames(m_run.settings.accounts);
        next();
    };
    if (!renamed.empty()) {
        const std::filesystem::path mailRoot = common::MailRoot(m_run.dataFolder);
        // The folder entries follow their directories, so their lists and rows stay theirs.
        std::vector<std::pair<std::string, std::string>> moves;
        for (int slot : renamed) {
            const common::CMailAccount& account = m_run.settings.accounts[static_cast<size_t>(slot)];
            moves.emplace_back(common::AccountFolderPath(mailRoot, "Recv", account.previousName).string(),
                               common::AccountFolderPath(mailRoot, "Recv", account.identName).string());
        }
        ShowWarnings(common::RenameMailFolder(mailRoot, m_run.settings.accounts));
        for (int i = 0; i < store::kFolderCount; ++i) {
            store::ListPane& folder = m_run.lists.folders().Entry(i);
            if (!folder.inUse || folder.folderKind != store::kFolderAccountReceive)
                continue;
            for (const auto& [from, to] : moves) {
                // A move counts only when the target exists and the source is gone. Example: from
                // ".../Recv/a" to ".../Recv/b", the path ".../Recv/a/sub" becomes
                // ".../Recv/b/sub". ".../Recv/ab" does not match, because the prefix test includes
                // the slash.
                if (!std::filesystem::exists(to) || std::filesystem::exists(from))
                    continue; // the move failed: the entry keeps its place
                if (folder.folderPath == from || folder.folderPath.starts_with(from + "/"))
                    folder.folderPath = to + folder.folderPath.substr(from.size());
            }
        }
        m_port.LoadMailFolders(2);
        for (int slot : renamed) {
            const common::CMailAccount& account = m_run.settings.accounts[static_cast<size_t>(slot)];
            RenameAccountInAddressList(account.previousName, account.identName);
        }
        // The rows name the files at their old place: the renamed accounts' lists are read again.
        std::vector<int> lists;
        // Lists are found by the accounts' new paths, so entries whose move failed are not
        // rebuilt.
        for (int slot : renamed) {
            const std::string to =
                common::AccountFolderPath(mailRoot, "Recv",
                                          m_run.settings.accounts[static_cast<size_t>(slot)].identName)
                    .string();
            for (int i = 0; i < store::kFolderCount; ++i) {
                const store::ListPane& folder = m_run.lists.folders().Entry(i);
                if (folder.inUse && (folder.folderPath == to || folder.folderPath.starts_with(to + "/")))
                    lists.push_back(folder.listId);
            }
        }
        // When no list matched or the rebuild did not start, control falls through to
        // moved(false).
        if (!lists.empty() && m_rebuild.RebuildListsOf(store::kRebuildEnvironmentChanged, lists, moved))
            return true;
    }
    moved(false);
    return false;
}

void SetupController::RenameAccountInAddressList(const std::string& oldName, const std::string& newName) {
    if (store::ListPane* addresses = m_port.FindList(store::kAddressListId))
        store::RenameSendAccountInRows(*addresses, oldName, newName);
}

void SetupController::DropBackupListFiles() {
    const std::filesystem::path root =
        common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder);
    std::error_code error;
    // A missing or unreadable root sets `error` and leaves the loop empty.
    for (const auto& year : std::filesystem::directory_iterator(root, error)) {
        const std::string name = year.path().filename().string();
        if (!year.is_directory() || std::atoi(name.c_str()) < kFirstBackupYear)
            continue;
        // In each year folder, the list file of each month folder from "01月" to "12月" is removed,
        // and errors are ignored.
        for (int month = 1; month <= 12; ++month) {
            char folder[8];
            std::snprintf(folder, sizeof folder, "%02d月", month);
            std::error_code ignored;
            std::filesystem::remove(year.path() / folder / store::kListFileName, ignored);
        }
    }
}

void SetupController::TouchOtherProgramsMarker() {
    settings::MarkOtherProgramListsStale(m_run.settings.otherMailStoreDir, m_run.lists.paths().mailRoot);
}

void SetupController::SelectTreeRowForList(int listId) {
    store::CTreeListCtrl* tree = m_port.folderTree();
    if (!tree)
        return;
    // A negative row means the list has no tree row, and the selection is left as it was.
    const int row = store::SelectTreeRowForList(tree->tree(), m_run.lists.folders(), listId);
    if (row >= 0)
        tree->SelectRow(row);
}

void SetupController::ShowWarnings(const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        m_run.prompts->ShowMessage(message, MessageIcon::Warning);
}

bool SetupController::OpenJunkSettings() {
    frame::SettingsServices* settings = m_port.services().settings;
    // The settings are saved only after the user confirmed. Headless runs get false from the
    // service, so nothing is saved.
    if (!settings || !settings->OpenJunkSettings(m_run, m_port))
        return false;
    m_port.SaveSettings();
    return true;
}

} // namespace settings
