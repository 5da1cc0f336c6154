#pragma once
// The counts and folder images of the folder tree's rows, taken from the counts the list panes
// keep with their rows, so a refresh reads no disk and no list row.

#include "common/AccountRecords.h"
#include "store/ListSet.h"
#include "store/TreeItemStore.h"

namespace store {

// Refreshes the shown count (cell 1) and the stored count (cell 5) of every shown row, and the
// image of every folder row (its base image, + 1 while its list has an unread row).
// `selectedRow` (-1: none) takes the backup or other-program list's row count when it is a
// row of those lists; an outside folder whose directory is missing shows no count (-1).
void RefreshTreeCounts(TreeItemStore& tree, const ListSet& lists, const common::AccountTable& accounts,
                       int selectedRow);

// Writes a list's row count into the tree: for the other-program list into the selected row;
// for the backup list, while the backup view is shown, into the selected row, whose image
// becomes the folder image; for any other id into the first item with that id.
void SetTreeRowCount(TreeItemStore& tree, int listId, int count, int selectedRow, int viewKind);

// Writes the count into the backup month row of that year and month.
void SetBackupTreeRowCount(TreeItemStore& tree, int year, int month, int count);

// The image a folder row shows: 9 for a folder in the data folder, 19 for an outside folder
// of kind 0 or 2 (fixed drive), 21 for one of kind 1 or 3 (start drive); + 1 with unread mail.
int FolderTreeImage(const ListPane& pane, bool outside, bool hasUnread);

// An outside folder (IsExternalFolder) whose directory does not exist.
bool IsMissingOutsideFolder(const ListPane& pane, const common::AccountTable& accounts);

} // namespace store
