#pragma once
// The list controls of the main window: one CColorList for each of its list panes (the 50 mail
// folders and the special lists), stacked so that the shown list is the one page in view, with
// the row images they share. The main window hears their events through MainListEvents and
// handles what is dropped on them through ListPaneDrops.

#include <QStackedWidget>

#include <map>
#include <vector>

#include "mainwnd/widgets/ListPaneDrops.h"
#include "store/ListSet.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

class CMain;

// The main window as the owner of its list controls.
class MainListEvents : public store::ListPaneEvents {
public:
    explicit MainListEvents(CMain& main) : m_main(main) {}

    bool IsStartupUnfinished() const override;
    bool IsBulkChange() const override;
    void SetBulkChange(bool on) override;
    bool IsContentViewHidden() const override;
    uint32_t OptionsWord() const override;
    void UpdateItemView(int listId, int row) override;
    void OpenSendItem(int listId, int row) override;
    void RunDoubleClickAction(int listId, int row, store::DoubleClickAction action) override;
    void SetSortColumn(int listId, int columnCount, int column, bool ascending) override;
    void ShowMailListMenu(int listId, const QPoint& globalPos) override;
    void ShowListMenu(int listId, const QPoint& globalPos) override;

private:
    CMain& m_main;
};

// Selects exactly this row of a list control (and makes it current); -1 clears the selection.
// Nothing without a control.
void SelectListRow(store::CColorList* control, int row);

class ListPaneWidgets {
public:
    // Makes a list control for every pane of `lists` as a page of `stack`; rows dragged out of a
    // mail list go out as copies made by `main`.
    ListPaneWidgets(CMain& main, store::ListSet& lists, store::ListPaneEvents& events, QStackedWidget& stack);

    // The control that shows the pane with this list id (by the pane, so a folder entry's control
    // follows its entry); null when there is none.
    store::CColorList* ControlOf(const store::ListPane* pane) const;
    // Shows the control of `pane` as the page in view (none, or a control taken out of the stack:
    // an empty page).
    void Show(const store::ListPane* pane);
    // Takes the control of `pane` out of the stack onto `parent`, where the window places it
    // itself (the address, group and junk-sender lists of the side panel); its control.
    store::CColorList* Detach(const store::ListPane* pane, QWidget* parent);
    // Takes each pane's colours and widths again (after its settings were loaded).
    void ApplyPaneLooks();
    // The selected rows of a pane's control, in row order.
    std::vector<int> SelectedRows(const store::ListPane* pane) const;
    // Selects exactly this row (and makes it current); -1 clears the selection.
    void SelectRow(const store::ListPane* pane, int row);

private:
    void Add(CMain& main, store::ListPane& pane, store::ListPaneEvents& events);

    QStackedWidget& m_stack;
    QWidget* m_emptyPage;
    std::vector<QIcon> m_rowIcons;
    std::map<const store::ListPane*, store::CColorList*> m_controls;
    ListPaneDrops m_drops;
};

} // namespace mainwnd
