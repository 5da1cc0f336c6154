#pragma once
// The folder tree's logic joined to its control: a rebuild with the control's favicons and
// selection, a count refresh that keeps the selected row in view, and the control's colour
// and drop callbacks taken from the folder-tree rules.

#include <functional>

#include "store/FolderTreeBuild.h"
#include "store/FolderTreeRules.h"
#include "store/widgets/CTreeListCtrl.h"

namespace store {

// Rebuilds the control's tree while it is busy: first saves the expanded states when
// `keepState`, loads the web tabs' favicons into the control, then selects the row of the
// shown view (or none) and fits the columns.
FolderTreeBuilt RebuildFolderTree(CTreeListCtrl& control, FolderTreeSource& source, bool keepState);

// RefreshTreeCounts with the control's selected row, which is then scrolled into view.
void RefreshTreeCounts(CTreeListCtrl& control, const ListSet& lists, const common::AccountTable& accounts);

// Row colours from the rules; `context` must outlive the control's use of the callback.
CTreeListCtrl::RowColorFn TreeRowColorCallback(const CTreeListCtrl& control, const TreeRowContext& context);

// Drop targets from the hit-test table; `serverFolderCount` answers the current count of
// receive folders.
CTreeListCtrl::DropHitFn TreeDropHitTest(const CTreeListCtrl& control,
                                         std::function<int()> serverFolderCount);

} // namespace store
