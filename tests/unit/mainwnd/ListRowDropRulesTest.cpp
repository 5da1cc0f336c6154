// Rows of one list dropped on another: which join a group list, which go to the list itself, and
// which are refused.

#include <gtest/gtest.h>

#include "mainwnd/ListRowDropRules.h"
#include "store/ListIds.h"

namespace {

using mainwnd::ListRowDropKind;

// A group row takes rows from the address list, a mail folder or the trash, but not drafts. Off a
// group row, folder mail goes onto the address list and junk-list mail onto the junk senders;
// every other pairing here, including address rows and mail onto another mail list, is refused
// with kNone.
TEST(ListRowDropRules, EachSourceAndTargetTakesItsDrop) {
    struct Case {
        const char* name;
        int source;
        int target;
        bool onGroupRow;
        ListRowDropKind kind;
    };
    // Any folder list id serves as a mail source; here it is two past the first folder.
    const int folder = store::kFirstFolderListId + 2;
    const Case cases[] = {
        {"address rows on a group row", store::kAddressListId, store::kAddressListId, true,
         ListRowDropKind::kAddToGroup},
        {"address rows on an entry row", store::kAddressListId, store::kAddressListId, false,
         ListRowDropKind::kNone},
        {"address rows on a mail list", store::kAddressListId, folder, false, ListRowDropKind::kNone},
        {"address rows on the junk senders", store::kAddressListId, store::kJunkSenderListId, false,
         ListRowDropKind::kNone},
        {"mails on a group row", folder, store::kAddressListId, true, ListRowDropKind::kAddToGroup},
        {"trash rows on a group row", store::kTrashListId, store::kAddressListId, true,
         ListRowDropKind::kAddToGroup},
        {"mails on the address list", folder, store::kAddressListId, false, ListRowDropKind::kOnList},
        {"mails on the junk senders", store::kJunkListId, store::kJunkSenderListId, false,
         ListRowDropKind::kOnList},
        {"mails on another mail list", folder, store::kFirstFolderListId, false, ListRowDropKind::kNone},
        {"sent items on the address list", store::kSentListId, store::kAddressListId, false,
         ListRowDropKind::kNone},
        {"drafts on a group row", store::kDraftsListId, store::kAddressListId, true, ListRowDropKind::kNone},
    };
    // Each call passes the source list, the target list and whether the drop lands on a group row.
    for (const Case& c : cases)
        EXPECT_EQ(mainwnd::ChooseListRowDrop(c.source, c.target, c.onGroupRow), c.kind) << c.name;
}

} // namespace
