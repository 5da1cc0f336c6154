/*
 * Works out which button-bar buttons are on from one ButtonState snapshot and applies it to the
 * layout's controls. CurrentButtonState reads the shown view kind, the current list's rows and
 * selection, the pending list, the unread rows and the view history, and it is rebuilt on every
 * call with nothing cached. UpdateButtonBar runs each entry of ButtonTable through ButtonEnabled,
 * enables or disables it, and then chains the tab order through the enabled ones.
 * IsButtonCommandDisabled gives menu items the same snapshot. Both update paths do nothing while
 * the layout has no controls.
 */
#include "mainwnd/widgets/ButtonBar.h"

#include "frame/ListRowsPort.h"
#include "frame/RunContext.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/ViewHistory.h"
#include "mainwnd/widgets/MainControls.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "store/ListIds.h"

namespace mainwnd {

ButtonBar::ButtonBar(frame::RunContext& run, frame::ListRowsPort& rows, const ViewHistory& history,
                     const WindowLayout& layout)
    : m_run(run), m_rows(rows), m_history(history), m_layout(layout) {}

ButtonState ButtonBar::CurrentButtonState() {
    ButtonState state;
    state.viewKind = m_run.view.viewKind;
    const int listId = m_rows.GetCurrentListId();
    const store::ListPane* pane = m_rows.FindList(listId);
    // False both when the current list id has no pane and when the pane has zero rows.
    state.listHasRows = pane && pane->rows.Count() > 0;
    const std::vector<int> selected = m_rows.SelectedRows(listId);
    state.selectedCount = static_cast<int>(selected.size());
    if (!selected.empty())
        state.firstSelectedFlags = m_rows.GetRowFlags(listId, selected.front());
    state.shownListIsSent = listId == store::kSentListId;
    state.unreadRowExists = AnyUnreadRow(listId);
    state.canGoBack = m_history.CanGoBack(m_run.view.viewKind);
    // IsTreeItemShown's result is compared with zero, so any nonzero value counts as shown.
    state.pendingTreeItemShown = m_run.settings.displayItems.IsTreeItemShown(store::kPendingListId) != 0;
    const store::ListPane* pending = m_rows.FindList(store::kPendingListId);
    state.pendingItemsExist = pending && pending->rows.Count() > 0;
    // A missing pane counts as having a mark column; a pane whose markColumn is -1 gives false,
    // while 0 or above gives true.
    state.foldersHaveMarkColumn = !pane || pane->markColumn >= 0;
    return state;
}

void ButtonBar::UpdateButtonBar() {
    MainControls* controls = m_layout.controls();
    // Before start-up has finished, the buttons keep whatever state they already had.
    if (m_run.flags.startupUnfinished || !controls)
        return;
    const ButtonState state = CurrentButtonState();
    std::vector<int> enabled;
    // Buttons are visited in table order, so the enabled list follows that order too. For example,
    // if only the second and fourth buttons are on, tab moves from the second straight to the
    // fourth.
    for (const BarButton& button : ButtonTable()) {
        const bool on = ButtonEnabled(button.command, state);
        controls->SetEnabled(button.command, on);
        if (on)
            enabled.push_back(button.command);
    }
    controls->ChainTabOrder(enabled);
}

void ButtonBar::DisableButtonBar() {
    MainControls* controls = m_layout.controls();
    if (!controls)
        return;
    // The tab order is left as UpdateButtonBar last chained it.
    for (const BarButton& button : ButtonTable())
        controls->SetEnabled(button.command, false);
}

bool ButtonBar::IsButtonCommandDisabled(int command) {
    // Hands the free rule a freshly built snapshot, so a menu item and its button follow the same
    // state.
    return mainwnd::IsButtonCommandDisabled(command, CurrentButtonState());
}

bool ButtonBar::AnyUnreadRow(int listId) const {
    // The trash and the junk list look at their own rows first; every folder counts besides.
    if (listId == store::kTrashListId || listId == store::kJunkListId) {
        // Reads m_run.lists directly rather than the rows port that CurrentButtonState uses.
        const store::ListPane* pane = m_run.lists.FindList(listId);
        if (pane && pane->UnreadRowCount() > 0)
            return true;
    }
    // Folders not in use are skipped. For any list other than trash or junk, the answer depends
    // only on these folders; trash with zero unread rows also falls through to here.
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = m_run.lists.folders().Entry(i);
        if (entry.inUse && entry.UnreadRowCount() > 0)
            return true;
    }
    return false;
}

} // namespace mainwnd
