/*
 * Registers the show-all command and one command for each entry of kFilterCommands, then runs them
 * against the shown list. ApplyListFilter and ClearListFilter follow the same path. Each remembers
 * the first selected row's file text and raises the filtering mark. It swaps the rows through the
 * store calls under the bulk-change guard, then drops the mark. It puts the selection back on the
 * same file, or on a fallback row, and refreshes the status and tree counts. CanFilter feeds the
 * menu's enabled check, so a date kind is offered only where a date column is found.
 */
#include "store/widgets/ListFilterController.h"

#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MainControlIds.h"
#include "store/ListFileNames.h"
#include "store/ListFilter.h"
#include "store/ListFilterApply.h"
#include "store/ListPane.h"

namespace store {

namespace {

// One filter menu entry: the command id, the filter kind handed to ApplyListFilter, and the
// caption and shortcut given to the command table.
struct FilterCommand {
    int id;
    int kind;
    const char* caption;
    const char* shortcut;
};

// All the filter commands except show-all, which RegisterCommands adds on its own and without an
// enabled check.
constexpr FilterCommand kFilterCommands[] = {
    {kCmdShowUnreadOnly, kFilterUnread, "未読メールのみ表示する(&Y)", "Alt+F2"},
    {kCmdShowSentToday, kFilterToday, "今日送信されたメールのみ表示(&J)", "Alt+F3"},
    {kCmdShowSentThisWeek, kFilterThisWeek, "今週送信されたメールのみ表示(&W)", "Alt+F4"},
    {kCmdShowSentWithinWeek, kFilterWithinWeek, "1週間以内に送信されたメールのみ表示(&O)", "Alt+F5"},
    {kCmdShowSentThisMonth, kFilterThisMonth, "今月送信されたメールのみ表示(&E)", "Alt+F6"},
    {kCmdShowSentWithinMonth, kFilterWithinMonth, "1か月以内に送信されたメールのみ表示(&N)", "Alt+F7"},
};

} // namespace

// An empty clock falls back to LocalTimeNow, so a controller built without a clock still has one
// to call.
ListFilterController::ListFilterController(frame::RunContext& run, frame::MainWindowPort& window, Clock clock)
    : m_run(run), m_window(window), m_clock(clock ? std::move(clock) : Clock(LocalTimeNow)) {}

// Uses the default clock; a caller that needs a fixed time constructs the controller directly or
// calls SetClock.
std::unique_ptr<frame::CommandOwner> ListFilterController::Make(frame::RunContext& run,
                                                                frame::MainWindowPort& window) {
    return std::make_unique<ListFilterController>(run, window);
}

void ListFilterController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow all;
    all.id = kCmdShowAllItems;
    all.owner = "filters";
    all.caption = "全てのメールを表示する(&M)";
    all.shortcut = "Alt+F1";
    // No enabled check here, so ClearListFilter's own guards decide whether show-all changes
    // anything.
    all.handler = [this](int) { OnShowAllItems(); };
    table.Add(std::move(all));
    for (const FilterCommand& command : kFilterCommands) {
        frame::CommandRow row;
        row.id = command.id;
        row.owner = "filters";
        row.caption = command.caption;
        row.shortcut = command.shortcut;
        // The kind is captured by value, so each row keeps its own kind after the loop moves on.
        row.handler = [this, kind = command.kind](int) { ApplyListFilter(kind); };
        row.enabled = [this, kind = command.kind](const frame::ButtonState&) { return CanFilter(kind); };
        table.Add(std::move(row));
    }
}

// A pane is looked up only for a filterable list. A date kind also needs FilterDateColumn to
// answer a non-negative column.
bool ListFilterController::CanFilter(int kind) const {
    const int listId = m_window.GetCurrentListId();
    const ListPane* pane = IsFilterableList(listId) ? m_window.FindList(listId) : nullptr;
    return pane && (!IsDateFilter(kind) || FilterDateColumn(*pane) >= 0);
}

// Only the first selected row counts. An unknown list or an empty selection answers an empty
// string, and FindRowOfFile never matches that.
std::string ListFilterController::SelectedFileText(int listId) const {
    const ListPane* pane = m_window.FindList(listId);
    const std::vector<int> selected = m_window.SelectedRows(listId);
    if (!pane || selected.empty())
        return {};
    return std::string(pane->rows.Cell(selected.front(), pane->columns.fileColumn));
}

// Compares MailFileMatchKey of each row's file cell with the key of fileText, and answers the
// first row that matches in a linear scan.
int ListFilterController::FindRowOfFile(int listId, const std::string& fileText) const {
    const ListPane* pane = m_window.FindList(listId);
    if (!pane || fileText.empty())
        return -1;
    const std::string_view key = MailFileMatchKey(fileText);
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (MailFileMatchKey(pane->rows.Cell(row, pane->columns.fileColumn)) == key)
            return row;
    return -1;
}

// Sets the run's filtering flag and the right status field together.
void ListFilterController::SetFilteringState(bool on) {
    m_run.flags.filtering = on ? 1 : 0;
    m_window.SetControlText(mainwnd::kStatusRight, on ? kFilteringText : "");
}

void ListFilterController::ApplyListFilter(int kind) {
    const int listId = m_window.GetCurrentListId();
    ListPane* pane = m_window.FindList(listId);
    if (!pane || !IsFilterableList(listId))
        return;
    SetFilteringState(true);
    const std::string remembered = SelectedFileText(listId);
    // The rows go and come back all at once: no row report shows a mail meanwhile.
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    // The clock is called once, so every date test in this run measures from the same moment.
    const ListFilterResult result = ApplyFilterToList(m_run.lists, listId, kind, m_clock(), m_run.secrets);
    // The previous guard value is restored rather than 0, so a filter run inside another bulk
    // change leaves that change's guard on.
    m_run.flags.bulkChange = savedGuard;
    // On failure the counts are refreshed and a warning appears only when ListFileMessage has text
    // for result.saved.
    if (!result.applied) {
        SetFilteringState(false);
        m_window.UpdateStatusCounts();
        const std::string message = ListFileMessage(result.saved);
        if (!message.empty())
            m_run.prompts->ShowMessage(message, frame::MessageIcon::Warning);
        return;
    }
    m_window.SetStatusLine(std::string(ListFilterCaption(kind)));
    SetFilteringState(false);
    // An empty list shows the empty page (row -1). Otherwise the remembered file's row is selected
    // and stored as lastSelectedRow; failing that, row 0 is selected. For example, if the
    // remembered mail was filtered out, row 0 gets the selection.
    if (pane->rows.Count() == 0) {
        m_window.UpdateItemView(listId, -1); // the empty page
    } else if (const int row = FindRowOfFile(listId, remembered); row >= 0) {
        m_window.SelectOnlyRow(listId, row);
        pane->lastSelectedRow = row;
    } else {
        m_window.SelectRow(listId, 0);
    }
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
}

// Returns early for an unknown or unfilterable list, or one whose viewMode is already kFilterNone.
// The selection is remembered and restored only for the shown list.
void ListFilterController::ClearListFilter(int listId) {
    ListPane* pane = m_window.FindList(listId);
    if (!pane || !IsFilterableList(listId) || pane->settings.viewMode == kFilterNone)
        return;
    const bool shown = listId == m_window.GetCurrentListId();
    const std::string remembered = shown ? SelectedFileText(listId) : std::string();
    SetFilteringState(true);
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    ClearFilterOfList(m_run.lists, listId, m_run.secrets);
    m_run.flags.bulkChange = savedGuard;
    SetFilteringState(false);
    if (shown) {
        const int count = pane->rows.Count();
        if (count == 0) {
            m_window.UpdateItemView(listId, -1);
        } else if (const int row = FindRowOfFile(listId, remembered); row >= 0) {
            m_window.SelectOnlyRow(listId, row);
            pane->lastSelectedRow = row;
        } else {
            // The fallback here is the last row, not the first: with 40 rows back and the old file
            // gone, row 39 is selected.
            m_window.SelectRow(listId, count - 1);
        }
        m_window.UpdateStatusCounts();
    }
    // The status line and tree counts are reset even when the cleared list is not the one shown.
    m_window.SetStatusLine("");
    m_window.RefreshTreeCounts();
}

void ListFilterController::OnShowAllItems() {
    ClearListFilter(m_window.GetCurrentListId());
}

} // namespace store
