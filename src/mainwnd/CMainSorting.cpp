// CMain's part in automatic sorting: the conditions dialog of a folder, and the rules of all
// folders handed to a receive run.

#include <system_error>

#include "mainwnd/CDistFol2.h"
#include "mainwnd/CMain.h"
#include "store/PaneSettings.h"
#include "transport/SortRules.h"

namespace mainwnd {

void CMain::OnFolderSortingRules() {
    const int listId = store::IsFolderListId(menuTargetListId) ? menuTargetListId : GetCurrentListId();
    store::ListPane* pane =
        store::IsFolderListId(listId) ? m_run.lists.folders().FindInUseByListId(listId) : nullptr;
    // An account's own receive folder takes every mail that is not sorted away: it has no rules.
    if (pane == nullptr || (pane->folderKind == store::kFolderAccountReceive && pane->nestingLevel == 0))
        return;
    std::error_code error;
    if (!std::filesystem::is_directory(pane->folderPath, error))
        return;

    std::vector<std::string> accountNames;
    for (const common::CMailAccount& account : m_run.settings.accounts) {
        if (account.IsInUse())
            accountNames.push_back(account.identName);
    }
    CDistFol2 dialog(pane->settings.sorting, accountNames, this);
    const int answer = m_run.prompts->RunDialog(dialog);
    if (answer != QDialog::Accepted)
        return;
    pane->settings.sorting = dialog.conditions();
    store::SavePaneSettings(*pane, m_run.lists, m_run.secrets);
}

transport::SortRules CMain::MakeSortRules() const {
    return transport::SortRules(m_run.lists.folders(), m_run.settings.displayItems);
}

} // namespace mainwnd
