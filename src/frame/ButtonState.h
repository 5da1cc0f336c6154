#pragma once
// What the enable rules of commands look at: the view kind and the shown list's rows and selection;
// as a menu opens also the shown list, its folder and what the folder tree shows.

#include <cstdint>
#include <functional>
#include <string>

namespace frame {

struct ButtonState {
    int viewKind = 0;
    bool listHasRows = false;
    int selectedCount = 0;
    uint32_t firstSelectedFlags = 0;   // the state flags of the first selected row
    bool shownListIsSent = false;      // the shown list is the sent items
    bool unreadRowExists = false;      // a row the next-unread command can go to
    bool canGoBack = false;            // the folder history has an entry to go back to
    bool pendingTreeItemShown = false; // the pending list is enabled in the folder tree
    bool pendingItemsExist = false;    // pending items wait to be sent
    bool foldersHaveMarkColumn = true;

    // Filled as a menu opens; the button bar leaves them as they are.
    int currentListId = 0;
    // In the send-item views: the first selected row's additional-information column.
    std::string firstSelectedInfo;
    bool draftTextEditable = false; // the drafts' text view is being edited
    bool contentViewHidden = false;
    bool certificatesAvailable = true;
    int folderCount = 0;                  // the folders in use
    bool shownFolderExists = false;       // the shown list is a folder whose directory is there
    bool shownFolderIsAccountTop = false; // ... the receive folder of an account itself
    // Whether a row of the folder tree is shown (a list id or a group row id); unset: all are.
    std::function<bool(int id)> treeItemShown;
    bool TreeItemShown(int id) const { return !treeItemShown || treeItemShown(id); }
};

} // namespace frame
