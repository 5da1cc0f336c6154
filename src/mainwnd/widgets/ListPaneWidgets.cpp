/*
 * Builds and owns the main window's list controls and routes their events back to the window.
 * MainListEvents forwards each control callback to CMain, or reads the run flags and settings.
 * ListPaneWidgets makes one control per pane when it is built, keeps them in a map keyed by pane
 * pointer, and pages them in a QStackedWidget that also holds an empty page. Controls detached
 * onto the side panel stay in the map, so lookups, selection and looks still reach them, while
 * Show falls back to the empty page for them.
 */
#include "mainwnd/widgets/ListPaneWidgets.h"

#include <QItemSelectionModel>

#include "compose/ComposeLaunch.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/ToolTips.h"
#include "mainwnd/widgets/CMain.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/RowIcons.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

bool MainListEvents::IsStartupUnfinished() const {
    // The flags are stored as integers, and any non-zero value counts as set.
    return m_main.run().flags.startupUnfinished != 0;
}

bool MainListEvents::IsBulkChange() const {
    return m_main.run().flags.bulkChange != 0;
}

void MainListEvents::SetBulkChange(bool on) {
    m_main.run().flags.bulkChange = on ? 1 : 0;
}

bool MainListEvents::IsContentViewHidden() const {
    return m_main.run().flags.contentViewHidden != 0;
}

uint32_t MainListEvents::OptionsWord() const {
    return m_main.run().settings.optionsWord;
}

void MainListEvents::UpdateItemView(int listId, int row) {
    m_main.UpdateItemView(listId, row);
}

void MainListEvents::OpenSendItem(int listId, int row) {
    m_main.areas().sendItems.OpenSendItem(listId, row, false);
}

void MainListEvents::RunDoubleClickAction(int listId, int row, store::DoubleClickAction action) {
    // Each action works on the whole selection, as its command does, so it runs once: for the
    // first selected row (a deletion moves the selection to a row before the others reported).
    const std::vector<int> selected = m_main.SelectedRows(listId);
    // If rows 2, 5 and 7 are selected, only a call for row 2 runs the action. Calls for 5 or 7, or
    // calls made with nothing selected, do nothing.
    if (selected.empty() || selected.front() != row)
        return;
    switch (action) {
    case store::DoubleClickAction::kOpenInViewer:
        m_main.OnCommand(kCmdOpenItemInViewer);
        break;
    case store::DoubleClickAction::kDeleteItems:
        m_main.areas().deleting.OnDeleteItems();
        break;
    case store::DoubleClickAction::kReply:
        m_main.OnCommand(compose::kBtnReply);
        break;
    case store::DoubleClickAction::kReplyAll:
        m_main.OnCommand(compose::kBtnReplyAll);
        break;
    case store::DoubleClickAction::kNone:
        break;
    }
}

void MainListEvents::SetSortColumn(int listId, int columnCount, int column, bool ascending) {
    m_main.SetSortColumn(listId, columnCount, column, ascending);
}

// Mail lists and the other lists open their menus through the same window entry point.
void MainListEvents::ShowMailListMenu(int listId, const QPoint& globalPos) {
    m_main.ShowListMenu(listId, globalPos);
}

void MainListEvents::ShowListMenu(int listId, const QPoint& globalPos) {
    m_main.ShowListMenu(listId, globalPos);
}

namespace {

// The names of the side panel's lists, which have no tool tip of their own.
const char* SideListName(int listId) {
    switch (listId) {
    case store::kAddressListId:
        return "宛先リスト";
    case store::kGroupListId:
        return "グループリスト";
    case store::kJunkSenderListId:
        return "登録迷惑メールアドレス";
    default:
        // Any other list gets an empty name, which leaves its accessible name empty when its tool
        // tip is empty too.
        return "";
    }
}

} // namespace

ListPaneWidgets::ListPaneWidgets(CMain& main, store::ListSet& lists, store::ListPaneEvents& events,
                                 QStackedWidget& stack)
    : m_stack(stack), m_emptyPage(new QWidget(&stack)), m_rowIcons(store::CreateRowIcons()), m_drops(main) {
    // The empty page goes into the stack before any control, so Show always has a page to fall
    // back on.
    m_stack.addWidget(m_emptyPage);
    // Folder entries come first, one per index below kFolderCount, then each special list the set
    // actually holds. A special list that FindList cannot find gets no control.
    for (int i = 0; i < store::kFolderCount; ++i)
        Add(main, lists.folders().Entry(i), events);
    for (int listId : store::kSpecialListIds) {
        if (store::ListPane* pane = lists.FindList(listId))
            Add(main, *pane, events);
    }
}

void ListPaneWidgets::Add(CMain& main, store::ListPane& pane, store::ListPaneEvents& events) {
    auto* control = new store::CColorList(pane, &events, &m_stack);
    control->listModel()->SetRowIcons(m_rowIcons);
    const int listId = pane.listId;
    // Both lambdas hold `main` by reference, so the window must outlive the controls that call
    // them.
    control->SetDragFilePreparer([&main, listId](int row) { return main.PrepareDragFile(listId, row); });
    control->SetDragFinished([&main] { main.ClearDragFiles(); });
    m_drops.Connect(*control, listId);
    // A list has no caption: its tool tip names it, for the user and for assistive technology.
    ToolTipContext context;
    context.isFolderPane = store::IsFolderListId(listId);
    const QString tip = QString::fromStdString(ToolTipText(listId, context));
    control->setToolTip(tip);
    // An empty tool tip falls back to SideListName for the accessible name.
    control->setAccessibleName(tip.isEmpty() ? QString::fromUtf8(SideListName(listId)) : tip);
    m_stack.addWidget(control);
    // Keyed by the pane's address, so ControlOf needs the same ListPane object and not just one
    // with the same list id.
    m_controls[&pane] = control;
}

store::CColorList* ListPaneWidgets::ControlOf(const store::ListPane* pane) const {
    auto found = m_controls.find(pane);
    return found == m_controls.end() ? nullptr : found->second;
}

void ListPaneWidgets::Show(const store::ListPane* pane) {
    store::CColorList* control = ControlOf(pane);
    // A control taken out by Detach is no longer in the stack, so the empty page is shown in its
    // place.
    const bool inStack = control && m_stack.indexOf(control) >= 0;
    m_stack.setCurrentWidget(inStack ? static_cast<QWidget*>(control) : m_emptyPage);
}

store::CColorList* ListPaneWidgets::Detach(const store::ListPane* pane, QWidget* parent) {
    store::CColorList* control = ControlOf(pane);
    // Detaching a second time returns the control without moving it again. The control stays in
    // the map either way.
    if (control && m_stack.indexOf(control) >= 0) {
        m_stack.removeWidget(control);
        control->setParent(parent);
        control->hide();
    }
    return control;
}

void ListPaneWidgets::ApplyPaneLooks() {
    // Every control takes its pane's look again, including the detached ones.
    for (auto& [pane, control] : m_controls)
        control->ApplyPaneLook();
}

std::vector<int> ListPaneWidgets::SelectedRows(const store::ListPane* pane) const {
    std::vector<int> rows;
    store::CColorList* control = ControlOf(pane);
    if (!control)
        return rows;
    // selectedRows comes in no set order, so the rows are sorted for callers such as
    // RunDoubleClickAction that rely on the first one.
    for (const QModelIndex& index : control->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListPaneWidgets::SelectRow(const store::ListPane* pane, int row) {
    SelectListRow(ControlOf(pane), row);
}

void SelectListRow(store::CColorList* control, int row) {
    // A null control, as ControlOf returns for an unknown pane, does nothing.
    if (control)
        control->SelectSingleRow(row);
}

} // namespace mainwnd
