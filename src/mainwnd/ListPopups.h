#pragma once
// The right-click menus of the main window's lists: received mail (folders, trash, junk, backup,
// the other program's folders) by how many rows are selected and what the first one holds, and
// the pending, sent, drafts, address, group-member, junk-sender and broadcast send-box lists.

#include "frame/PopupMenu.h"
#include "mainwnd/PopupContext.h"

namespace mainwnd {

// The eight mark items of a mark submenu: commands first + 0 to first + 7, marks 1-8.
frame::PopupItems MarkItems(int firstCommand);

frame::PopupItems MailListPopup(const PopupContext& context);
frame::PopupItems PendingListPopup(const PopupContext& context);
frame::PopupItems SentListPopup(const PopupContext& context);
// A selected draft or template is told apart by `selection.isTemplate`.
frame::PopupItems DraftsListPopup(const PopupContext& context);
frame::PopupItems AddressListPopup(const PopupContext& context);
// Its choice comes back to the window, which carries it out itself.
frame::PopupItems GroupMemberPopup();
frame::PopupItems JunkSenderPopup(const PopupContext& context);
frame::PopupItems SendBoxPopup(const PopupContext& context);

// The menu of any list above by `context.listId`; empty for a list without one.
frame::PopupItems ListPopup(const PopupContext& context);

} // namespace mainwnd
