#pragma once
// The right-click menus of the main window's lists: received mail (folders, trash, junk, backup,
// the other program's folders) by how many rows are selected and what the first one holds, and
// the pending, sent, drafts, address, group-member, junk-sender and broadcast send-box lists.

#include "mainwnd/logic/PopupContext.h"
#include "mainwnd/logic/PopupMenu.h"

namespace mainwnd {

// The eight mark items of a mark submenu: commands first + 0 to first + 7, marks 1-8.
PopupItems MarkItems(int firstCommand);

PopupItems MailListPopup(const PopupContext& context);
PopupItems PendingListPopup(const PopupContext& context);
PopupItems SentListPopup(const PopupContext& context);
// A selected draft or template is told apart by `selection.isTemplate`.
PopupItems DraftsListPopup(const PopupContext& context);
PopupItems AddressListPopup(const PopupContext& context);
// Its choice comes back to the window, which carries it out itself.
PopupItems GroupMemberPopup();
PopupItems JunkSenderPopup(const PopupContext& context);
PopupItems SendBoxPopup(const PopupContext& context);

// The menu of any list above by `context.listId`; empty for a list without one.
PopupItems ListPopup(const PopupContext& context);

} // namespace mainwnd
