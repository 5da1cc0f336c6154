#include "store/ListPane.h"

#include <utility>

#include "store/ListIds.h"

namespace store {

namespace {

// A COLORREF (0x00BBGGRR) as the settings file keeps colours.
FolderColor FromColorRef(uint32_t colorRef) {
    return FolderColor{static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                       static_cast<int>((colorRef >> 16) & 0xFF)};
}

// Sent, drafts, pending, address, group, junk-sender and the two broadcast lists.
bool IsItemKindList(int id) {
    switch (id) {
    case kSentListId:
    case kDraftsListId:
    case kPendingListId:
    case kAddressListId:
    case kGroupListId:
    case kJunkSenderListId:
    case kBroadcastRosterListId:
    case kBroadcastBoxListId:
        return true;
    default:
        return false;
    }
}

// The lists whose empty text is drawn in the main window's second font.
bool UsesSecondFont(int id) {
    switch (id) {
    case kAddressListId:
    case kGroupListId:
    case kJunkSenderListId:
    case kBroadcastRosterListId:
    case kBroadcastBoxListId:
        return true;
    default:
        return false;
    }
}

// Every field to its start value; the stale mark belongs to a running folder-table rebuild and
// the dialog-owned flag to the list's owner, so both stay.
void ResetFields(ListPane& pane, int id) {
    pane.listId = id;
    pane.listKind = kListKindUnset;
    pane.inUse = false;
    pane.folderKind = kFolderAccountReceive;
    pane.accountIndex = kNoAccount;
    pane.ordinal = -1;
    pane.displayName.clear();
    pane.folderPath.clear();
    pane.nestingLevel = 0;
    pane.hasSubFolders = false;
    pane.rebuildState = kRebuildUnchanged;
    pane.collapsed = true;
    pane.settings = FolderSettings{};
    pane.settingsChanged = false;
    pane.markColumn = -1;
    pane.emptyText = kEmptyListText;
    pane.useSecondFont = false;
    pane.lastSelectedRow = -1;
    pane.searchHitRow = -1;
    pane.searchPosition = -1;
    pane.displayState = 0;
    pane.backupSubfolder.clear();
    pane.outsideFolder.clear();
    pane.shownMailFile.clear();
    pane.filterHeld.Forget();
}

// Rows cleared, then the columns and what comes with them; the view learns of both at once.
void ApplyLayout(ListPane& pane, int id, ColumnLayout layout) {
    pane.rows.Clear();
    pane.columns = std::move(layout);
    pane.columnWidths = pane.columns.Widths();
    pane.markColumn = pane.columns.markColumn;
    pane.settings.sortColumn = pane.columns.initialSortColumn;
    pane.settings.sortDirection = 1;
    pane.settings.stripedRows = pane.columns.stripedRows;
    const ListColors colors = GetDefaultColors(id);
    pane.settings.backColor = FromColorRef(colors.background);
    pane.settings.textColor = FromColorRef(colors.text);
    if (IsReceivedMailListId(id))
        pane.listKind = kListKindMail;
    else if (IsItemKindList(id))
        pane.listKind = kListKindItem;
    pane.useSecondFont = UsesSecondFont(id);
    pane.rows.NotifyReset();
}

} // namespace

void ListPane::InitForList(int id, const common::DisplayItemCatalogue& catalogue) {
    ResetFields(*this, id);
    if (id != 0)
        ApplyLayout(*this, id, ColumnLayoutFor(id, catalogue));
}

void ListPane::InitForList(int id, common::DisplayItemCatalogue& catalogue) {
    ResetFields(*this, id);
    if (id != 0)
        ApplyLayout(*this, id, BuildColumnLayout(id, catalogue));
}

int ListPane::UnreadRowCount() const {
    return rows.UnreadCount(columns.flagColumn, listId == kTrashListId);
}

} // namespace store
