#include "mainwnd/EditCommands.h"

#include "store/ListIds.h"

namespace mainwnd {

EditTarget EditCommandTarget(int command, int viewKind, int currentListId) {
    const bool drafts = currentListId == store::kDraftsListId;
    switch (command) {
    case kCmdEditCopy:
        if (store::IsReceivedMailView(viewKind))
            return EditTarget::ContentView;
        return drafts ? EditTarget::TextView : EditTarget::None;
    case kCmdEditSelectAll:
        if (store::IsReceivedMailView(viewKind))
            return EditTarget::ContentView;
        if (currentListId == store::kAddressListId)
            return EditTarget::AddressList;
        return drafts ? EditTarget::TextView : EditTarget::None;
    case kCmdEditUndo:
    case kCmdEditCut:
    case kCmdEditPaste:
    case kCmdEditClear:
        return drafts ? EditTarget::TextView : EditTarget::None;
    default:
        return EditTarget::None;
    }
}

} // namespace mainwnd
