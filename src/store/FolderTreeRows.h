#pragma once
// The rows of the main window's folder tree: the ids, kinds and images they carry, and the
// small readers of a row's hidden cells that every folder-tree operation shares.

#include <string>

#include "store/ListIds.h"
#include "store/TreeItemStore.h"

namespace store {

// Tree id of a web-mail tab row (below the web-mail row 1632).
inline constexpr int kTreeWebTabId = 1633;

// Row kinds (cell 3); bit 0 set marks a heading that opens no list.
inline constexpr int kTreeKindPlain = 0;
inline constexpr int kTreeKindOtherNode = 1;
inline constexpr int kTreeKindFolderGroup = 3;
inline constexpr int kTreeKindReceiveGroup = 5;
inline constexpr int kTreeKindRoot = 9;

// Row images (indexes into the tree's image list).
enum TreeImage {
    kTreeImageRoot = 0,
    kTreeImageGroup = 1,
    kTreeImageTrash = 2, // a special list's image is its catalogue entry number + 1 (2-7)
    kTreeImageFolder = 9,
    kTreeImageFolderUnread = 10,
    kTreeImageNoIndex = 11,
    kTreeImageBroadcast = 12,
    kTreeImageBackup = 13,
    kTreeImageWebMail = 14,
    kTreeImageWebHome = 15,
    kTreeImageWebTab = 16,
    kTreeImageOutside = 19,      // +1 with unread mail
    kTreeImageOutsideStart = 21, // +1 with unread mail
    kTreeImageFirstFavicon = 33, // the web tabs' favicons, in the order they were added
};

// The tree's name of the root row.
inline constexpr const char* kTreeRootName = "Velmarquist";

inline int TreeRowId(const TreeItemStore& tree, int row) {
    return tree.GetRowInt(row, kTreeColumnId);
}
inline int TreeRowKind(const TreeItemStore& tree, int row) {
    return tree.GetRowInt(row, kTreeColumnKind);
}
// A heading opens no list.
inline bool IsTreeRowHeading(const TreeItemStore& tree, int row) {
    return (TreeRowKind(tree, row) & 1) != 0;
}

// The view kind that opening a row of that id shows: 1030 trash 1, 1038 pending 2, 1033 drafts
// 3, 1034 sent 4, 1260 address list 5, 1031 junk 6, backup (40003, 41000) 7, broadcast 8, web
// mail (1632, 1633) 9, other programs (40005, 42000) 10, a mail folder 0; -1 for other ids.
int TreeRowViewKind(int id);

// Writes an item's hidden cells: kind, id, stored count (and the shown count, empty for -1), its
// own index as the item number, and the extra value.
void SetTreeRowData(TreeItemStore& tree, int item, int kind, int count, int id,
                    const std::string& extra = {});
// Writes the stored count and shows it (empty for -1).
void SetTreeItemCount(TreeItemStore& tree, int item, int count);

// The first shown row with that id (headings included); -1 when none.
int FindTreeRow(const TreeItemStore& tree, int id);
// The first item with that id, shown or not; -1 when none.
int FindTreeItem(const TreeItemStore& tree, int id);

} // namespace store
