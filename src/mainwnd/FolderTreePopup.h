#pragma once
// The folder tree's right-click menu: what it offers for each kind of row, the display-filter
// items it shares with other menus, the tool-view menu of a click on no row, and what follows a
// choice.

#include "frame/PopupMenu.h"
#include "mainwnd/PopupContext.h"

namespace mainwnd {

// The menu of the tree row `context.listId` (a list id or a fixed row's id) at level
// `context.treeLevel`; its folder-table entry, when it is a mail folder, in `context.folder`.
// Empty for the root row: no menu is shown.
frame::PopupItems FolderTreePopup(const PopupContext& context);

// The display filters of a folder (all, unread, and by sent date when the list shows that
// column), the folder's filter checked, then a separator.
frame::PopupItems DisplayFilterItems(const PopupFolder& folder);

// One item while the tool view is hidden; empty otherwise (no menu).
frame::PopupItems ToolViewPopup(const PopupContext& context);

// After the tree menu returns `command` (0: nothing chosen): whether the clicked row's list is
// opened before the command runs (when it is not the current row already), and the result the
// tree sees (true: the row stays selected; false: the row selected before comes back).
struct TreeChoice {
    bool openRowFirst = false;
    bool keepRowSelected = false;
    bool operator==(const TreeChoice&) const = default;
};
TreeChoice FolderTreeChoice(int command);

} // namespace mainwnd
