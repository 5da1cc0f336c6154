/*
 * Tests which list row is marked read once a mail is shown, and which rows can be selected. Shown
 * builds each ReadMarkInput from a list id, the rows' paths and flags, and the shown path. Each
 * case expects either a row index or -1 for no row.
 */
#include "reading/ReadMark.h"

#include <gtest/gtest.h>

#include "common/MailItem.h"
#include "store/ListIds.h"
#include "store/MailState.h"

using namespace reading;

namespace {

constexpr uint32_t kRead = common::kMailFlagRead;

reading::ReadMarkInput Shown(int listId, std::vector<reading::ListRowState> rows,
                             std::string shownPath = "/d/Inbox/b.eml") {
    reading::ReadMarkInput input;
    input.listId = listId;
    // The view kind comes from ListIdToViewKind, kept only when it is at most 10 and replaced by 0
    // otherwise.
    input.viewKind = store::ListIdToViewKind(listId) > 10 ? 0 : store::ListIdToViewKind(listId);
    input.shownPath = std::move(shownPath);
    input.rows = std::move(rows);
    return input;
}

TEST(ReadMark, RowToMarkRead) {
    const std::vector<reading::ListRowState> rows = {
        {"/d/Inbox/a.eml", 0}, {"/d/Inbox/b.eml", 0}, {"/d/Inbox/c.eml", 0}};
    // Each of these inputs blocks marking by one condition: a hidden content view, list 1033, and
    // kOtherProgramsListId when otherStoreReadOnly is set.
    reading::ReadMarkInput hidden = Shown(21000, rows);
    hidden.contentViewHidden = true;
    reading::ReadMarkInput drafts = Shown(1033, rows);
    reading::ReadMarkInput otherStoreLocked = Shown(store::kOtherProgramsListId, rows);
    otherStoreLocked.otherStoreReadOnly = true;

    // Paths match exactly, so a path that differs only in case finds nothing. The first row with
    // the shown path decides, even when a later duplicate of it is unread. In the trash, a row
    // flagged kFlagDraftItem is never marked, but a plain row is.
    const struct {
        const char* name;
        reading::ReadMarkInput input;
        int row;
    } cases[] = {
        {"unread row", Shown(21000, rows), 1},
        {"already read", Shown(21000, {{"/d/Inbox/b.eml", kRead}}), -1},
        {"case differs", Shown(21000, rows, "/d/Inbox/B.eml"), -1},
        {"first match decides", Shown(21000, {{"/d/Inbox/b.eml", kRead}, {"/d/Inbox/b.eml", 0}}), -1},
        {"nothing shown", Shown(21000, rows, ""), -1},
        {"no rows", Shown(21000, {}), -1},
        {"not in the list", Shown(21000, rows, "/d/Inbox/z.eml"), -1},
        {"trash mail", Shown(store::kTrashListId, rows), 1},
        {"trash deleted draft", Shown(store::kTrashListId, {{"/d/Inbox/b.eml", store::kFlagDraftItem}}), -1},
        {"folder keeps a sent bit", Shown(21000, {{"/d/Inbox/b.eml", store::kFlagSentItem}}), 0},
        {"content view off", hidden, -1},
        {"no received mail in the view", drafts, -1},
        {"other store that takes no changes", otherStoreLocked, -1},
        {"other store", Shown(store::kOtherProgramsListId, rows), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reading::RowToMarkRead(c.input), c.row) << c.name;
}

// In the trash list an address item is not selectable, though the address flag does not block
// selection in folder 21000. A read row is not selectable in either list.
TEST(ReadMark, SelectableRows) {
    EXPECT_TRUE(reading::IsSelectableRow(store::kTrashListId, 0));
    EXPECT_FALSE(reading::IsSelectableRow(store::kTrashListId, store::kFlagAddressItem));
    EXPECT_FALSE(reading::IsSelectableRow(store::kTrashListId, kRead));
    EXPECT_TRUE(reading::IsSelectableRow(21000, store::kFlagAddressItem));
    EXPECT_FALSE(reading::IsSelectableRow(21000, kRead));
}

} // namespace
