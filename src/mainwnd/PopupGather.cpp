/*
 * Builds the PopupContext a popup menu is made from, reading the list set, the display settings
 * and the run's flags passed in PopupSources. BaseContext fills what both popups share: view,
 * shown tree items, folder counts, busy and copy-list options, the list's row count and its folder
 * entry. GatherListPopup then adds the selected count and the first selected row's state, while
 * GatherTreePopup adds the tree level and, for the other program's store, whether the row is one
 * of its folders. No state is kept between calls; each call reads the sources and the disk afresh.
 */
#include "mainwnd/PopupGather.h"

#include <filesystem>
#include <system_error>

#include "addressbook/AddressListRows.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "store/ListFilter.h"
#include "store/ListIds.h"
#include "store/ListPaintRules.h"
#include "store/MailState.h"
#include "store/RowFiles.h"

namespace mainwnd {

namespace {

constexpr uint32_t kReadBit = common::kMailFlagRead;

// The error_code overload keeps a missing or unreadable path from throwing, so such a path counts
// as not a directory; an empty path is rejected before the file system is asked.
bool IsDirectory(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool HasSubDirectory(const std::string& path) {
    std::error_code error;
    // Stops at the first subdirectory found; an error opening or advancing the iterator ends the
    // loop with false, so an unreadable folder counts as having none.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read is treated as not a directory and the scan goes on.
        if (it->is_directory(typeError))
            return true;
    }
    return false;
}

PopupTreeItems TreeItemsShown(const common::DisplayItemCatalogue& catalogue) {
    // IsTreeItemShown answers with an int; any nonzero value means shown.
    auto shown = [&](int id) { return catalogue.IsTreeItemShown(id) != 0; };
    PopupTreeItems items;
    items.mailFolders = shown(store::kTreeFolderGroupId);
    items.backup = shown(store::kTreeBackupId);
    items.broadcast = shown(store::kTreeBroadcastId);
    items.drafts = shown(store::kDraftsListId);
    items.pending = shown(store::kPendingListId);
    items.junk = shown(store::kJunkListId);
    return items;
}

PopupContext BaseContext(const PopupSources& sources, int listId) {
    PopupContext context;
    context.viewKind = sources.viewKind;
    context.listId = listId;
    context.shown = TreeItemsShown(sources.settings.displayItems);
    const store::FolderTable& folders = sources.lists.folders();
    context.options.folderCount = folders.CountFolders();
    context.options.serverFolderCount = folders.CountServerFolders();
    context.options.receiveBusy = sources.receiveBusy;
    context.options.toolViewHidden = sources.toolViewHidden;
    context.options.copyListPending = common::HasPendingCopyList(sources.lists.paths().dataFolder);
    // A listId with no pane leaves the row count at zero and the folder entry at its defaults.
    if (const store::ListPane* pane = sources.lists.FindList(listId)) {
        context.selection.rowCount = pane->rows.Count();
        // Folder lists get a folder entry only while their pane is in use; of all other lists only
        // the junk list gets one, so the drafts list, for example, gets none.
        if (store::IsFolderListId(listId) ? pane->inUse : listId == store::kJunkListId)
            context.folder = FolderOfPane(*pane);
    }
    return context;
}

void GatherFirstRow(const PopupSources& sources, const store::ListPane& pane, int row,
                    PopupSelection& selection) {
    // An index outside the pane's rows leaves the selection's row state at its defaults.
    if (row < 0 || row >= pane.rows.Count())
        return;
    selection.flags = store::RowFlagsWord(pane, row);
    selection.read = (selection.flags & kReadBit) != 0;
    // A negative markColumn means the pane has no mark column, so hasMark keeps its default.
    if (pane.markColumn >= 0)
        selection.hasMark = store::MarkIndexFromSymbol(pane.rows.Cell(row, pane.markColumn)) != 0;
    // Only address and drafts rows need their row file looked at; every other list stops here.
    if (pane.listId != store::kAddressListId && pane.listId != store::kDraftsListId)
        return;
    // A drafts row is a template when its file name, without the folder part, begins with "L".
    const std::string file =
        store::GetRowFilePath(sources.lists, sources.settings.accounts, pane.listId, row);
    if (pane.listId == store::kAddressListId)
        selection.isGroupList = addressbook::FileExistsWithTxtExt(file);
    else
        selection.isTemplate = std::filesystem::path(file).filename().string().starts_with("L");
}

} // namespace

PopupFolder FolderOfPane(const store::ListPane& pane) {
    PopupFolder folder;
    folder.kind = pane.folderKind;
    folder.nestingLevel = pane.nestingLevel;
    folder.ordinal = pane.ordinal;
    folder.directoryExists = IsDirectory(pane.folderPath);
    folder.viewMode = pane.settings.viewMode;
    folder.broadcastRoster = pane.settings.broadcastRoster;
    folder.inBulkBackup = pane.settings.inBulkBackup;
    folder.forwardToSet = !pane.settings.forwarding.forwardTo.empty();
    folder.forwardFlag = pane.settings.forwarding.options;
    // FilterDateColumn gives a negative value when the pane has no date column to filter on.
    folder.sentDateShown = store::FilterDateColumn(pane) >= 0;
    // A folder can be deleted only when its list has no rows, its directory exists and holds no
    // subdirectory; an empty list whose folder has a child folder is not deletable.
    folder.deletable = pane.rows.Count() == 0 && folder.directoryExists && !HasSubDirectory(pane.folderPath);
    return folder;
}

PopupContext GatherListPopup(const PopupSources& sources, int listId, const std::vector<int>& selectedRows) {
    PopupContext context = BaseContext(sources, listId);
    // Counts every selected row, although only the first row's state is gathered below.
    context.selection.selectedCount = static_cast<int>(selectedRows.size());
    const store::ListPane* pane = sources.lists.FindList(listId);
    // With no pane or no selection the row state stays at its defaults.
    if (pane && !selectedRows.empty())
        GatherFirstRow(sources, *pane, selectedRows.front(), context.selection);
    // Only the other programs' list checks whether its outside folder is that program's drafts
    // folder.
    if (listId == store::kOtherProgramsListId && pane)
        context.options.externalDraftsFolder =
            IsExternalDraftsFolder(sources.lists.paths().otherStoreFolder, pane->outsideFolder);
    return context;
}

PopupContext GatherTreePopup(const PopupSources& sources, int id, int level, const std::string& column4) {
    PopupContext context = BaseContext(sources, id);
    context.treeLevel = level;
    if (id == store::kOtherProgramsListId) {
        // A row of the other program's store is a folder of it (its path in the fifth column): a
        // directory, or in a ".dbx" store a path below the store that its folder list names.
        const store::StorePaths& paths = sources.lists.paths();
        // The trailing "/" keeps a sibling with the same prefix out: with store "/m/s", "/m/s/x"
        // matches but "/m/sx/y" does not.
        const bool dbxFolder = !paths.otherStoreIsPlainFolders && !paths.otherStoreFolder.empty() &&
                               column4.starts_with(paths.otherStoreFolder + "/");
        context.options.treeRowHasIndex = dbxFolder || IsDirectory(column4);
        context.options.externalDraftsFolder =
            IsExternalDraftsFolder(sources.lists.paths().otherStoreFolder, column4);
    }
    return context;
}

bool IsExternalDraftsFolder(const std::string& storeFolder, const std::string& folder) {
    // Either path empty means no drafts folder.
    if (storeFolder.empty() || folder.empty())
        return false;
    const std::filesystem::path relative =
        std::filesystem::path(folder).lexically_relative(std::filesystem::path(storeFolder));
    const std::string text = relative.generic_string();
    if (text.empty() || text.starts_with(".."))
        return false;
    return text.starts_with("下書き") || text.starts_with("Draft");
}

} // namespace mainwnd
