#pragma once
// What the window's popup menus are built from: the view kind, the list (or tree row) they open
// for, its selection, its folder-table entry, which tree items are shown, and the run's options.
// The window gathers it (PopupGather.h); tests fill it by hand.

#include <cstdint>
#include <optional>
#include <string>

namespace mainwnd {

// The selection of the list a popup opens for.
struct PopupSelection {
    int rowCount = 0;      // rows of the list
    int selectedCount = 0; // rows with the selected state
    // Of the first selected row:
    uint32_t flags = 0;       // the mail flags word of its "Flag" column
    bool read = false;        // bit 0x1 of the flags
    bool hasMark = false;     // its mark column holds one of the eight mark symbols
    bool isGroupList = false; // address list: the row's file with ".txt" exists
    bool isTemplate = false;  // drafts: the record's name begins with "L" (kept when sent)
};

// The folder-table entry of the list (a mail folder), as the folder popups consult it.
struct PopupFolder {
    int kind = 0; // MailFolderKind: 0 account receive, 1 user, 2 and 3 registered outside
    int nestingLevel = 0;
    int ordinal = 0;
    bool directoryExists = true;
    int viewMode = 0; // the display filter: 0 all, 1 unread, 2-6 by sent date
    bool broadcastRoster = false;
    bool inBulkBackup = false;
    bool forwardToSet = false;  // "ForwardTo" is not empty
    uint32_t forwardFlag = 0;   // "ForwardFlag"
    bool sentDateShown = false; // the list shows the column its date filters read
    // The folder can be deleted as it is: no rows, its directory there and without sub-directories.
    bool deletable = false;
};

// Which items of the folder tree are shown (IsTreeItemShown).
struct PopupTreeItems {
    bool mailFolders = true; // 40002
    bool backup = true;      // 40003
    bool broadcast = true;   // 40004
    bool drafts = true;      // 1033
    bool pending = true;     // 1038
    bool junk = true;        // 1031
};

struct PopupOptions {
    int folderCount = 0;       // folders in use (CountFolders)
    int serverFolderCount = 0; // account receive folders (CountServerFolders)
    bool receiveBusy = false;
    bool copyListPending = false;      // "copyf.txt" waits to be pasted
    bool treeRowHasIndex = false;      // the other program's tree row has a mail index
    bool externalDraftsFolder = false; // that row (or the selected one) is the other program's drafts
    bool toolViewHidden = false;
};

struct PopupContext {
    int viewKind = 0;
    int listId = 0;    // the list, or the tree row's id
    int treeLevel = 0; // the tree row's level (folder-tree popup)
    PopupSelection selection;
    std::optional<PopupFolder> folder;
    PopupTreeItems shown;
    PopupOptions options;
};

} // namespace mainwnd
