/*
 * Joins the folder-tree rules to CTreeListCtrl. The rebuild wraps BuildFolderTree in the control's
 * busy state with a favicon loader bound to the control. The colour and drop callbacks capture the
 * control by reference and read its tree on each call.
 */
#include "store/widgets/FolderTreeView.h"

#include "store/FolderTreeCounts.h"
#include "store/FolderTreeRows.h"

namespace store {

FolderTreeBuilt RebuildFolderTree(CTreeListCtrl& control, FolderTreeSource& source, bool keepState) {
    // Expanded states are saved before the build replaces the rows.
    if (keepState)
        SaveTreeState(control.tree(), source.catalogue, source.lists.folders());
    control.SetBusy(true);
    control.images().ClearFavicons();
    source.loadFavicon = [&control](const std::filesystem::path& file) {
        return control.images().AddFavicon(QString::fromStdString(file.string())) >= 0;
    };
    const FolderTreeBuilt built = BuildFolderTree(control.tree(), source);
    // The loader references the control, so it is cleared once the build is done.
    source.loadFavicon = nullptr;
    control.SetBusy(false);
    control.SelectRow(built.selectRow);
    control.FitColumns();
    return built;
}

void RefreshTreeCounts(CTreeListCtrl& control, const ListSet& lists, const common::AccountTable& accounts) {
    const int selected = control.SelectedRow();
    RefreshTreeCounts(control.tree(), lists, accounts, selected);
    // Only a selected row is scrolled into view.
    if (selected >= 0)
        control.scrollTo(control.treeModel()->index(selected, 0));
}

CTreeListCtrl::RowColorFn TreeRowColorCallback(const CTreeListCtrl& control, const TreeRowContext& context) {
    return
        [&control, &context](int row) { return TreeRowColor(EvaluateTreeRow(control.tree(), row, context)); };
}

CTreeListCtrl::DropHitFn TreeDropHitTest(const CTreeListCtrl& control,
                                         std::function<int()> serverFolderCount) {
    return [&control, count = std::move(serverFolderCount)](int sourceListId, int row) {
        // An empty count function counts as 0 receive folders.
        return FolderTreeHitTest(sourceListId, TreeRowId(control.tree(), row), count ? count() : 0);
    };
}

} // namespace store
