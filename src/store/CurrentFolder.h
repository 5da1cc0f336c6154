#pragma once
// Making a mail folder the current one: its list id and ordinal go into the view's selection, and
// the ordinal is remembered as the last receive folder or the last other folder.

#include "store/ListIds.h"

namespace store {

class ListSet;

// Which folder the window shows and which ones it showed last, by kind.
struct FolderSelection {
    int currentFolderIndex = 0;
    int currentFolderListId = kFirstFolderListId;
    int lastReceiveFolderIndex = 0;
    int lastOtherFolderIndex = 0;
};

// Nothing changes when `listId` is no folder.
void SelectCurrentFolder(const ListSet& lists, FolderSelection& selection, int listId);

} // namespace store
