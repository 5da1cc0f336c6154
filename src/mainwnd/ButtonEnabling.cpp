#include "mainwnd/ButtonEnabling.h"

#include "common/MailRecords.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainCommandIds.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

namespace mainwnd {

namespace {

bool EnabledInView(const BarButton& button, int viewKind) {
    return viewKind >= 0 && viewKind <= store::kViewOtherPrograms && (button.viewKinds >> viewKind) & 1u;
}

} // namespace

bool ButtonStateCheck(int command, const ButtonState& state) {
    switch (command) {
    case reading::kBtnHtml:
        return !state.shownListIsSent && state.selectedCount > 0 &&
               (state.firstSelectedFlags & common::kHeaderHasHtml) != 0;
    case kBtnNextUnread:
        return state.unreadRowExists;
    case kBtnFolderBack:
        return state.canGoBack;
    case transport::kBtnSend:
        return state.pendingTreeItemShown && state.pendingItemsExist;
    default:
        return true;
    }
}

bool ButtonEnabled(int command, const ButtonState& state) {
    const BarButton* button = FindButton(command);
    if (!button || !EnabledInView(*button, state.viewKind))
        return false;
    if (button->needsRows && !state.listHasRows)
        return false;
    if (!ButtonStateCheck(command, state))
        return false;
    // Marks are kept in the folders' mark column; the trash keeps its own.
    if (command == store::kBtnMark && store::IsReceivedMailView(state.viewKind) &&
        state.viewKind != store::kViewTrash && !state.foldersHaveMarkColumn)
        return false;
    return true;
}

bool IsButtonCommandDisabled(int command, const ButtonState& state) {
    const BarButton* button = FindButton(command);
    if (!button)
        return false;
    return !EnabledInView(*button, state.viewKind) || (button->needsRows && !state.listHasRows) ||
           (button->single && state.selectedCount > 1);
}

} // namespace mainwnd
