#pragma once
// What the enable rules of commands look at: the view kind and the shown list's rows and selection.

#include <cstdint>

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
};

} // namespace frame
