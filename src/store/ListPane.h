#pragma once
// One list pane's state without its window: which list it is, the folder it shows (for the 50
// mail folders), the folder's settings, its columns, its sort state and its rows. The list
// control (CColorList) shows a ListPane; the main window owns them all.

#include <cstdint>
#include <string>
#include <vector>

#include "common/DisplayItems.h"
#include "store/FilterHeldRows.h"
#include "store/FolderSettings.h"
#include "store/ListColumns.h"
#include "store/ListRows.h"

namespace store {

// Where a mail folder lies (a sub-folder has the kind of its top-level folder).
enum MailFolderKind {
    kFolderAccountReceive = 0,    // an account's receive folder ("Recv/<account>") or its outside folder
    kFolderUser = 1,              // "Recv/<name>" that belongs to no account
    kFolderOutside = 2,           // registered in "Folder.txt", on a fixed drive
    kFolderOutsideStartDrive = 3, // registered in "Folder.txt", on the drive the program runs from
};

inline constexpr uint8_t kNoAccount = 255;

// What the list shows.
enum ListKind {
    kListKindUnset = -1,
    kListKindMail = 0,   // received-mail lists
    kListKindItem = 1,   // sent, drafts, pending, address, group, junk senders, broadcast lists
    kListKindDialog = 4, // a dialog's list with a validity column
};

// Outcome of the last folder-table rebuild for a folder entry.
enum RebuildState {
    kRebuildUnchanged = 0,
    kRebuildBecameUserFolder = 1, // its account is gone
    kRebuildAddedReceiveFolder = 2,
    kRebuildBecameReceiveFolder = 3,
};

inline constexpr const char* kEmptyListText = "アイテムがありません";

struct ListPane {
    // Resets the pane for a list id: every field below to its start value, the columns built
    // from `catalogue` (or the fixed columns of lists without a table), the rows removed, the
    // default colours and the initial sort and mark columns. List id 0 only resets the fields.
    void InitForList(int id, const common::DisplayItemCatalogue& catalogue);
    // The same, also recording in the catalogue each entry's column number (BuildColumnLayout).
    void InitForList(int id, common::DisplayItemCatalogue& catalogue);

    // Identity.
    int listId = 0;
    int listKind = kListKindUnset;
    bool dialogOwned = false; // a dialog's list: the dialog handles its clicks

    // Folder fields (the 50 mail folders).
    bool inUse = false;
    int folderKind = kFolderAccountReceive; // MailFolderKind
    uint8_t accountIndex = kNoAccount;
    int ordinal = -1;
    std::string displayName;
    std::string folderPath;
    int nestingLevel = 0;
    bool hasSubFolders = false;
    int rebuildState = kRebuildUnchanged;
    bool staleMark = false; // only inside a folder-table rebuild
    bool collapsed = true;  // the folder's tree row is collapsed

    // The list's settings file: colours, sort column and direction ("ListView"), widths,
    // switches, reply server, sorting rules, forwarding, display filter ("ViewMode").
    FolderSettings settings;
    bool settingsChanged = false;

    // Columns and drawing.
    ColumnLayout columns;
    int markColumn = -1;
    std::vector<int> columnWidths; // visible columns in display order
    std::string emptyText = kEmptyListText;
    bool useSecondFont = false; // the empty text uses the main window's second font

    // Rows and selection memory.
    ListRows rows;
    FilterHeldRows filterHeld; // the rows the filter on hides
    int lastSelectedRow = -1;
    int searchHitRow = -1;
    int searchPosition = -1;
    int displayState = 0;

    // Texts the other subsystems keep per list.
    std::string backupSubfolder;
    std::string outsideFolder;
    std::string shownMailFile;

    // The rows whose mail is unread (in the trash: whose mail, not deleted item, is unread),
    // from the count the rows keep.
    int UnreadRowCount() const;

    int sortColumn() const { return settings.sortColumn; }
    bool sortAscending() const { return settings.sortDirection != 0; }
};

} // namespace store
