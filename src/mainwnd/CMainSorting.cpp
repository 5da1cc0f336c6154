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
        store::IsFolderListId(listId) ? m_lists.folders().FindInUseByListId(listId) : nullptr;
    // An account's own receive folder takes every mail that is not sorted away: it has no rules.
    if (pane == nullptr || (pane->folderKind == store::kFolderAccountReceive && pane->nestingLevel == 0))
        return;
    std::error_code error;
    if (!std::filesystem::is_directory(pane->folderPath, error))
        return;

    std::vector<std::string> accountNames;
    for (const common::CMailAccount& account : m_settings.accounts) {
        if (account.IsInUse())
            accountNames.push_back(account.identName);
    }
    CDistFol2 dialog(pane->settings.sorting, accountNames, this);
    const int answer = runSortingDialog ? runSortingDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return;
    pane->settings.sorting = dialog.conditions();
    store::SavePaneSettings(*pane, m_lists, m_secrets);
}

transport::SortRules CMain::MakeSortRules() const {
    return transport::SortRules(m_lists.folders(), m_settings.displayItems);
}

} // namespace mainwnd
