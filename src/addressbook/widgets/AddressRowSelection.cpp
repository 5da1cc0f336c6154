/*
 * Selection helpers for the window's list controls. SelectListRowAlone makes one row the only
 * selected and current row, or clears the selection for a row outside the list.
 * SelectAddressRowAlone points it at the address list. ShowAddressEntry puts an entry's row into
 * the address list and, when asked, selects that row and hands the list's row count to the folder
 * tree.
 */
#include "addressbook/widgets/AddressRowSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

void SelectListRowAlone(frame::MainWindowPort& port, int listId, int row) {
    store::CColorList* control = port.ListControl(listId);
    if (!port.FindList(listId) || !control)
        return;
    QItemSelectionModel* selection = control->selectionModel();
    if (row < 0 || row >= control->model()->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = control->model()->index(row, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    control->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void SelectAddressRowAlone(frame::MainWindowPort& port, int row) {
    SelectListRowAlone(port, store::kAddressListId, row);
}

bool ShowAddressEntry(frame::MainWindowPort& port, const addressbook::CAddressEntry& entry, bool select) {
    bool added = false;
    // The three-argument overload gives back the row, with a negative value taken as no row shown,
    // and reports through `added` whether it appended one.
    const int row = addressbook::ShowAddressEntry(port, entry, &added);
    if (row < 0)
        return false;
    if (select) {
        SelectAddressRowAlone(port, row);
        port.SetTreeRowCount(store::kAddressListId, port.FindList(store::kAddressListId)->rows.Count());
    }
    return added;
}

} // namespace addressbook
