/*
 * Opens the sorting conditions of a folder and saves them on OK, and builds the SortRules a
 * receive run uses. The folder is the one the menu was opened for when that is a folder id, else
 * the current list, and it must be in use and have its directory on disk. The dialog offers the
 * identity names of the accounts in use.
 */
#include "transport/widgets/SortingController.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/Services.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/CDistFol2.h"

namespace transport {

SortingController::SortingController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void SortingController::RegisterCommands(frame::CommandTable& table) {
    table.Add(transport::kCmdFolderSortingRules, "sorting", [this] { OnFolderSortingRules(); });
}

void SortingController::OnFolderSortingRules() {
    const int menuTarget = m_run.view.menuTargetListId;
    // For example a context menu opened on another folder edits that folder, not the one shown.
    const int listId = store::IsFolderListId(menuTarget) ? menuTarget : m_window.GetCurrentListId();
    store::ListPane* pane =
        store::IsFolderListId(listId) ? m_run.lists.folders().FindInUseByListId(listId) : nullptr;
    // An account's own receive folder takes every mail that is not sorted away: it has no rules.
    if (pane == nullptr || (pane->folderKind == store::kFolderAccountReceive && pane->nestingLevel == 0))
        return;
    std::error_code error;
    // The error_code form turns a missing path or a file-system failure into a silent return
    // instead of an exception.
    if (!std::filesystem::is_directory(pane->folderPath, error))
        return;

    std::vector<std::string> accountNames;
    for (const common::CMailAccount& account : m_run.settings.accounts) {
        if (account.IsInUse())
            accountNames.push_back(account.identName);
    }
    CDistFol2 dialog(pane->settings.sorting, accountNames, m_window.DialogParent());
    dialog.newConfirm = m_window.services().newRecipientsConfirm;
    const int answer = frame::RunDialog(*m_run.prompts, dialog);
    if (answer != QDialog::Accepted)
        return;
    // Only an accepted dialog replaces the conditions, and the settings file is written right
    // after.
    pane->settings.sorting = dialog.conditions();
    store::SavePaneSettings(*pane, m_run.lists, m_run.secrets);
}

SortRules SortingController::MakeSortRules() const {
    return SortRules(m_run.lists.folders(), m_run.settings.displayItems);
}

} // namespace transport
