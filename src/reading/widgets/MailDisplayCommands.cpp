// The display's commands around the content view: the HTML/text switch (1016), the mail
// information inside or above the page (1424), the content view on and off (1425), full screen
// (1087); and the read delay that marks the shown mail read.

#include <QAbstractButton>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "frame/widgets/Services.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadMark.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/MailDisplayController.h"
#include "resources/Icons.h"
#include "store/ListIds.h"

namespace reading {

using namespace mainwnd;
using namespace frame;

// Binds the four display commands in the display group to their handlers.
void MailDisplayController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kBtnHtml, "display", [this] { OnToggleHtmlDisplay(); });
    table.Add(kShowItemAgain, "display", [this] { OnShowItemAgain(); });
    table.Add(kToggleContentView, "display", [this] { OnToggleContentView(); });
    table.Add(kBtnFullScreen, "display", [this] { OnFullScreen(); });
}

// A negative delay never marks the mail read; otherwise the single-shot timer fires after the
// delay in seconds, e.g. 3 gives 3000 ms, and 0 fires on the next event-loop pass.
void MailDisplayController::ArmReadTimer() {
    if (m_run.settings.readDelaySeconds >= 0)
        m_readTimer.start(m_run.settings.readDelaySeconds * 1000);
}

// Marks the mail the current list shows as read by renaming its file's read flag, unless
// RowToMarkRead refuses; a list or shown row that is gone by now leaves everything as it is.
void MailDisplayController::OnReadTimer() {
    m_readTimer.stop();
    const int listId = m_port.GetCurrentListId();
    store::ListPane* pane = m_port.FindList(listId);
    if (!pane)
        return;
    ReadMarkInput input;
    input.listId = listId;
    input.viewKind = m_run.view.viewKind;
    input.contentViewHidden = m_run.flags.contentViewHidden != 0;
    input.shownPath = pane->shownMailFile;
    // Only the shown mail's row is looked at; no other row's path is built.
    const int row = FindShownRow(listId, input.shownPath);
    if (row < 0)
        return;
    input.rows.push_back({input.shownPath, m_port.GetRowFlags(listId, row)});
    // Only a zero answer goes on to mark the mail.
    if (RowToMarkRead(input) != 0)
        return;
    common::CMailHeader header;
    header.flags = input.rows.front().flags | common::kMailFlagRead;
    header.filePath = input.shownPath;
    // The status and tree counts are refreshed after the rename, so they take in the new flag.
    m_port.RenameMailFileFlags(header, row, listId, common::kDigitRead);
    m_port.UpdateStatusCounts();
    m_port.RefreshTreeCounts();
}

// Returns the row whose full file path equals path, or -1. The file column screens rows first, so
// only rows whose cell names the same file have their path built; without a file column, every
// row's path is built.
int MailDisplayController::FindShownRow(int listId, const std::string& path) const {
    const store::ListPane* pane = m_run.lists.FindList(listId);
    if (!pane || path.empty())
        return -1;
    const std::string name = common::GetFileNameOfPath(path);
    const int column = pane->columns.fileColumn;
    for (int row = 0; row < pane->rows.Count(); ++row) {
        if (column >= 0) {
            // The file column holds the file's name, or a path that ends in it.
            const std::string_view cell = pane->rows.Cell(row, column);
            // For the name a.eml, the cells a.eml and box/a.eml pass and boxa.eml fails; a cell
            // that ends with the name but differs from it is longer, so the index before the name
            // is in range.
            if (cell != name && !(cell.ends_with(name) && cell[cell.size() - name.size() - 1] == '/'))
                continue;
        }
        if (m_port.GetRowFilePath(listId, row) == path)
            return row;
    }
    return -1;
}

void MailDisplayController::OnToggleHtmlDisplay() {
    const int listId = m_port.GetCurrentListId();
    const std::vector<int> selected = m_port.SelectedRows(listId);
    if (!selected.empty())
        ShowListItem(selected.front());
    m_port.UpdateContentViewControls();
}

void MailDisplayController::OnShowItemAgain() {
    // Each call flips the no-header-table option, then redraws the current list's item view.
    m_run.settings.optionsWord ^= common::kOptionNoHeaderTable;
    m_port.UpdateItemView(m_port.GetCurrentListId(), -1);
}

void MailDisplayController::OnToggleContentView() {
    // The setting flips even when there is no current list; the layout work only runs with one.
    m_run.flags.contentViewHidden = m_run.flags.contentViewHidden ? 0 : 1;
    const int listId = m_port.GetCurrentListId();
    if (!m_port.FindList(listId))
        return;
    m_port.RelayoutPanes();
    const bool shown = !m_run.flags.contentViewHidden;
    // The split bar shows only while the content view is on and its browser is laid out.
    m_port.SetControlShown(kContentSplitBar, shown && m_port.IsContentBrowserLaidOut());
    m_port.UpdateContentViewControls();
    if (shown && !m_port.SelectedRows(listId).empty())
        m_port.UpdateItemView(listId, -1);
    if (auto* button = qobject_cast<QAbstractButton*>(m_port.Control(kToggleContentView)))
        button->setIcon(resources::Icon(shown ? "panel-hide" : "panel-show"));
}

void MailDisplayController::OnFullScreen() {
    const store::ListPane* pane = m_port.FindList(m_port.GetCurrentListId());
    if (!pane || pane->rows.Count() == 0)
        return;
    // OnContentViewDownloadComplete takes up the deferred request once the shown page's load ends.
    if (m_pageLoading || IsMailDisplayBusy()) {
        // The window follows once the page has loaded.
        m_run.view.fullScreenPending = true;
        return;
    }
    if (frame::ReadingServices* reading = Reading())
        reading->ShowFullScreen(m_port, reading->ContentViewAddress(m_port), m_infoLine);
}

} // namespace reading
