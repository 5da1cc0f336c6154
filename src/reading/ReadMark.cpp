/*
 * Decides which list row gets the read bit and which rows next-unread may stop at. RowToMarkRead
 * first rules out a read-only other-program store, a view without received mail, a hidden content
 * view and an empty shown path. It then looks for the row holding the shown mail and accepts it
 * only when IsSelectableRow does.
 */
#include "reading/ReadMark.h"

#include "common/MailItem.h"
#include "store/ListIds.h"
#include "store/MailState.h"

namespace reading {

namespace {

bool IsDeletedItem(int listId, uint32_t flags) {
    // In the trash, a row counts as a deleted item unless store::HasNoMoveFlags holds for its
    // flags.
    return listId == store::kTrashListId && !store::HasNoMoveFlags(flags);
}

} // namespace

bool IsSelectableRow(int listId, uint32_t flags) {
    return (flags & common::kMailFlagRead) == 0 && !IsDeletedItem(listId, flags);
}

int RowToMarkRead(const ReadMarkInput& input) {
    if (input.listId == store::kOtherProgramsListId && input.otherStoreReadOnly)
        return -1;
    if (!store::IsReceivedMailView(input.viewKind) || input.contentViewHidden)
        return -1;
    if (input.shownPath.empty())
        return -1;
    for (size_t row = 0; row < input.rows.size(); ++row) {
        if (input.rows[row].path != input.shownPath)
            continue;
        // The first row with the shown path decides; any later row with the same path is never
        // tried.
        return IsSelectableRow(input.listId, input.rows[row].flags) ? static_cast<int>(row) : -1;
    }
    return -1;
}

} // namespace reading
