#pragma once
// What rows dragged from one list of the main window do when they are dropped on another list:
// rows on a group list of the address list join that group; mails on the address list or the
// junk-sender list have their senders registered there, as a drop on those lists' tree rows does.

namespace mainwnd {

enum class ListRowDropKind {
    kNone,       // the drop is refused
    kAddToGroup, // the rows join the group list of the target row
    kOnList,     // the rows are handled as rows dropped on the target list itself
};

// Rows of list `sourceListId` over list `targetListId`; `onGroupRow` tells whether the point is
// on a group-list row of the address list.
ListRowDropKind ChooseListRowDrop(int sourceListId, int targetListId, bool onGroupRow);

} // namespace mainwnd
