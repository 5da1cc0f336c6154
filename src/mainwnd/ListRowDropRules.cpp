/*
 * Decides a drop from the source list, the target list and the group-row flag; only address rows
 * and received mails can be dropped anywhere.
 */
#include "mainwnd/ListRowDropRules.h"

#include "store/ListIds.h"

namespace mainwnd {

ListRowDropKind ChooseListRowDrop(int sourceListId, int targetListId, bool onGroupRow) {
    const bool onAddressList = targetListId == store::kAddressListId;
    // Address rows can only join a group; dropped on the address list's plain rows or on another
    // list, they are refused.
    if (sourceListId == store::kAddressListId)
        return onAddressList && onGroupRow ? ListRowDropKind::kAddToGroup : ListRowDropKind::kNone;
    if (!store::IsReceivedMailListId(sourceListId))
        return ListRowDropKind::kNone;
    if (onAddressList)
        return onGroupRow ? ListRowDropKind::kAddToGroup : ListRowDropKind::kOnList;
    return targetListId == store::kJunkSenderListId ? ListRowDropKind::kOnList : ListRowDropKind::kNone;
}

} // namespace mainwnd
