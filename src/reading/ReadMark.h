#pragma once
// Which row gets the read bit when the read delay after showing a mail runs out, and which rows
// the next-unread commands may stop at.

#include <cstdint>
#include <string>
#include <vector>

namespace reading {

// Whether a next-unread command may stop at a row: it is unread and, in the trash, a mail rather
// than a deleted item.
bool IsSelectableRow(int listId, uint32_t flags);

struct ListRowState {
    std::string path; // the row's mail file
    uint32_t flags = 0;
};

struct ReadMarkInput {
    int listId = 0;
    int viewKind = 0;
    bool contentViewHidden = false;
    bool otherStoreReadOnly = false; // the other program's store (42000) takes no state changes
    std::string shownPath;           // the mail the list's pane shows in the content view
    std::vector<ListRowState> rows;
};

// The row whose read bit is to be set; -1 for none (nothing shown, no such row, already read, a
// deleted item in the trash, or a view that shows no received mail).
int RowToMarkRead(const ReadMarkInput& input);

} // namespace reading
