#pragma once
// Finding the folder-tree row to select for a list, a web tab, a backup month or a folder name.
// Each answers a shown row (the caller selects it); -1 when there is none.

#include <string_view>

#include "store/ListSet.h"
#include "store/TreeItemStore.h"

namespace store {

// The row of a list: the first shown row with that id that is no heading. A folder hidden in a
// collapsed branch is shown first by expanding the root and each collapsed ancestor; when its
// row still cannot be shown, the heading of its group (the receive-folder heading for a
// receive folder, else the mail-folder heading). Other lists without a shown row: -1.
int SelectTreeRowForList(TreeItemStore& tree, const FolderTable& folders, int listId);

// The row of web tab number `tab` below the web-mail row, else the web-mail row itself.
int FindWebMailTabRow(const TreeItemStore& tree, int tab);
// The item of web tab number `tab`, shown or not; -1 when none.
int FindWebMailTabItem(const TreeItemStore& tree, int tab);

// The first backup month row (id 41000, level 3, no heading) whose cell 4 holds `value`.
int FindBackupMonthRow(const TreeItemStore& tree, int value);

// The first row of an in-use folder whose name equals `name` exactly.
int FindFolderRowByName(const TreeItemStore& tree, const FolderTable& folders, std::string_view name);

} // namespace store
