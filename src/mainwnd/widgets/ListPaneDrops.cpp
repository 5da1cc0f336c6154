/*
 * Hooks each list control's drop and drag callbacks to this class. File and row drops are judged
 * at once, while the work they cause is queued on the control and runs later through the window's
 * areas. DropRows also answers drag-over queries: there `drop` is false, and only the action is
 * returned.
 */
#include "mainwnd/widgets/ListPaneDrops.h"

#include <QMetaObject>

#include "addressbook/AddressListRows.h"
#include "addressbook/AddressPanes.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/widgets/AddressListEvents.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/ListRowDropRules.h"
#include "mainwnd/widgets/CMain.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

void ListPaneDrops::Connect(store::CColorList& control, int listId) {
    control.SetDropHandler(
        [this, &control, listId](const std::string& pathOrText, bool isText, Qt::DropAction, const QPoint&) {
            return DropFile(control, listId, pathOrText, isText);
        });
    control.SetRowDropHandler(
        [this, &control, listId](const store::ListRowDrag& drag, const QPoint& at, bool drop) {
            return DropRows(control, listId, drag, at, drop);
        });
    // Only the address list supplies recipients for its dragged rows.
    if (listId == store::kAddressListId)
        control.SetDragRecipients([this](const std::vector<int>& rows) { return AddressRecipients(rows); });
}

bool ListPaneDrops::DropFile(store::CColorList& control, int listId, const std::string& pathOrText,
                             bool isText) {
    // Text drops, and file drops on any list other than the address list, are accepted with no
    // effect, so a drop of several files goes on to the next file.
    if (isText || listId != store::kAddressListId)
        return true; // taken, and nothing changes
    // The drop ends before the address book is written and any message shows.
    QMetaObject::invokeMethod(
        &control,
        [this, pathOrText] {
            // When the address-list events are absent at the time the queued call runs, the file
            // is ignored.
            if (frame::AddressListEvents* events = m_main.areas().addressListEvents)
                events->RegisterSentItemRecipients(pathOrText);
        },
        Qt::QueuedConnection);
    return true;
}

Qt::DropAction ListPaneDrops::DropRows(store::CColorList& control, int listId, const store::ListRowDrag& drag,
                                       const QPoint& at, bool drop) {
    const int row = control.indexAt(at).row();
    // The target counts as a group row only on the address list, only over a real row (indexAt
    // gives -1 elsewhere), and only when FileExistsWithTxtExt holds for that row's file path.
    const bool onGroupRow = listId == store::kAddressListId && row >= 0 &&
                            addressbook::FileExistsWithTxtExt(m_main.GetRowFilePath(listId, row));
    const ListRowDropKind kind = ChooseListRowDrop(drag.listId, listId, onGroupRow);
    if (kind == ListRowDropKind::kNone)
        return Qt::IgnoreAction;
    if (drop) {
        QMetaObject::invokeMethod(
            &control,
            [this, kind, listId, row, drag] {
                if (kind == ListRowDropKind::kOnList) {
                    // A drop onto the list itself goes through the folder tree's drop handling,
                    // given the target and the source list ids.
                    m_main.areas().tree.OnDropOnFolderTree(listId, drag.listId, false);
                } else if (frame::AddressListEvents* events = m_main.areas().addressListEvents) {
                    events->AddToGroupList(row, drag.listId, drag.rows);
                }
            },
            Qt::QueuedConnection);
    }
    // Any allowed drop is reported as a copy, for the hover check and for the drop alike.
    return Qt::CopyAction;
}

std::vector<std::string> ListPaneDrops::AddressRecipients(const std::vector<int>& rows) {
    frame::RunContext& run = m_main.run();
    return addressbook::AddressPanes::Of(run.lists, run.settings.accounts, addressbook::AddressDefaults(run))
        .RecipientsOfRows(rows);
}

} // namespace mainwnd
