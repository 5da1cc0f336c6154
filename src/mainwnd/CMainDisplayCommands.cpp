// CMain's commands around the content view: the HTML/text switch (1016), the mail information
// inside or above the page (1424), the content view on and off (1425), full screen (1087),
// finding in the shown page (33128), the viewer window (7018); and the row of the shown mail for
// the read delay.

#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/ListIds.h"

namespace mainwnd {

int CMain::FindShownRow(int listId, const std::string& path) const {
    const store::ListPane* pane = m_run.lists.FindList(listId);
    if (!pane || path.empty())
        return -1;
    const std::string name = common::GetFileNameOfPath(path);
    const int column = pane->columns.fileColumn;
    for (int row = 0; row < pane->rows.Count(); ++row) {
        if (column >= 0) {
            // The file column holds the file's name, or a path that ends in it.
            const std::string& cell = pane->rows.Cell(row, column);
            if (cell != name && !(cell.ends_with(name) && cell[cell.size() - name.size() - 1] == '/'))
                continue;
        }
        if (GetRowFilePath(listId, row) == path)
            return row;
    }
    return -1;
}

void CMain::OnToggleHtmlDisplay() {
    const int listId = GetCurrentListId();
    const std::vector<int> selected = SelectedRows(listId);
    if (!selected.empty())
        ShowListItem(selected.front());
    UpdateContentViewControls();
}

void CMain::OnShowItemAgain() {
    m_run.settings.optionsWord ^= common::kOptionNoHeaderTable;
    UpdateItemView(GetCurrentListId(), -1);
}

void CMain::OnToggleContentView() {
    m_run.flags.contentViewHidden = m_run.flags.contentViewHidden ? 0 : 1;
    const int listId = GetCurrentListId();
    if (!FindList(listId))
        return;
    RelayoutPanes();
    const bool shown = !m_run.flags.contentViewHidden;
    SetControlShown(kContentSplitBar, shown && m_contentBrowserVisible);
    UpdateContentViewControls();
    if (shown && !SelectedRows(listId).empty())
        UpdateItemView(listId, -1);
    if (m_controls)
        m_controls->SetButtonIcon(kToggleContentView, shown ? "panel-hide" : "panel-show");
}

void CMain::OnFullScreen() {
    const store::ListPane* pane = FindList(GetCurrentListId());
    if (!pane || pane->rows.Count() == 0)
        return;
    if (m_pageLoading || IsMailDisplayBusy()) {
        // The window follows once the page has loaded.
        m_run.view.fullScreenPending = true;
        return;
    }
    if (ReadingServices* reading = m_options.services.reading)
        reading->ShowFullScreen(*this, reading->ContentViewAddress(*this), m_infoLine);
}

void CMain::OnFindInShownPage() {
    if (ReadingServices* reading = m_options.services.reading)
        reading->FindInContentView(*this);
}

} // namespace mainwnd
