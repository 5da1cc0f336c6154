/*
 * Finds an edit command in kEditCommands and picks its target in order. In a received-mail view,
 * rows allowing it act on the content page; next, allowed rows act on the shown address list;
 * otherwise they act on the draft text only in the drafts. An unknown command gives None.
 */
#include "mainwnd/EditCommands.h"

#include "store/ListIds.h"

namespace mainwnd {

EditTarget EditCommandTarget(int command, int viewKind, int currentListId) {
    for (const EditCommand& row : kEditCommands) {
        if (row.id != command)
            continue;
        if (row.onShownPage && store::IsReceivedMailView(viewKind))
            return EditTarget::ContentView;
        if (row.onAddressList && currentListId == store::kAddressListId)
            return EditTarget::AddressList;
        return currentListId == store::kDraftsListId ? EditTarget::TextView : EditTarget::None;
    }
    return EditTarget::None;
}

} // namespace mainwnd
