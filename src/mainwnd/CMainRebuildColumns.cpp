// CMain's column step of a list rebuild: each list's settings file written (the user's rebuild)
// or read again (the others) on this thread before the worker starts, the saved widths put back
// on the columns and a mail list's subject column widened to fill the list.

#include <QStackedWidget>

#include "mainwnd/CMain.h"
#include "store/ListRebuildColumns.h"
#include "store/PaneSettings.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

void CMain::PrepareRebuildColumns(int mode, const std::vector<int>& listIds) {
    for (store::ListPane* pane : store::RebuildSettingsLists(m_run.lists, listIds)) {
        if (mode == store::kRebuildByUser)
            store::SavePaneSettings(*pane, m_run.lists, m_run.secrets);
        else
            store::LoadPaneSettings(*pane, m_run.lists, m_run.settings.accounts, m_run.secrets);
        store::ApplySavedColumnWidths(*pane);
        if (store::CColorList* control = ListControl(pane->listId))
            control->ApplyPaneLook();
        if (store::IsFolderListId(pane->listId)) {
            StretchListColumnById(pane->listId);
            store::SavePaneSettings(*pane, m_run.lists, m_run.secrets);
        }
    }
}

void CMain::StretchListColumnById(int listId) {
    store::ListPane* pane = FindList(listId);
    store::CColorList* control = ListControl(listId);
    if (!pane || !control)
        return;
    const int column = store::StretchColumnOf(*pane);
    if (column < 0)
        return;
    // A list that is not the page in view has the size of the page it will be shown in.
    int width = control->viewport()->width();
    if (!control->isVisible() && m_listStack)
        width = m_listStack->width() - (control->width() - control->viewport()->width());
    if (store::StretchListColumn(*pane, column, pane->columns.Count() - 1, width))
        control->ApplyPaneLook();
}

} // namespace mainwnd
