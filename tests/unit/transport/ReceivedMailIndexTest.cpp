/*
 * Tests FindReceivedMail over a ReceivedMailIndex of stored rows. It checks which rows count as an
 * already received mail for a server id, and when a match asks for a delete on the server. The
 * first test walks one mixed table through id, case, trash, junk and keep-days cases, then adds a
 * row to the index in the middle. The parameterised table checks how the account that stored a row
 * decides both answers.
 */
#include "transport/ReceivedMailIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/MailDate.h"
#include "common/MailItem.h"
#include "store/ListIds.h"

using namespace transport;

namespace {

// kOwn is the account the index is built for; kOther marks rows stored by another account.
constexpr int kOwn = 3;
constexpr int kOther = 7;

TEST(FindReceivedMail, SearchesTheRowsThatCount) {
    // Each row gives the list, file path, flags, stored id, list date and owning account.
    const std::vector<StoredMailRow> rows = {
        {store::kFirstFolderListId, "/m/abc00_00000000.eml", 0, "abc", "10:00 01/09/2024", kOwn},
        {store::kFirstFolderListId, "/m/gone00_00000100.eml", common::kMailFlagDeletedOnServer, "gone", "",
         kOwn},
        {store::kTrashListId, "/m/Dust/a/item00_00000000.eml", 0x400000, "item", "", kOwn},
        {store::kTrashListId, "/m/Dust/a/trashed00_00000000.eml", 0, "trashed", "10:00 01/09/2024", kOwn},
        {store::kJunkListId, "/m/Spam/a/junk06_00000000.eml", 0, "junk", "10:00 01/09/2024", kOwn},
        {store::kFirstFolderListId, "", 0, "nofile", "", kOwn},
    };
    ReceivedMailIndex index(rows, kOwn);
    common::CMailAccount account;
    // "now" is one month after the dated rows.
    const long long now = common::ListDateToMinutes("10:00 01/10/2024");
    auto find = [&](const char* id, uint32_t junkFlags = 0) {
        return FindReceivedMail(index, id, account, junkFlags, now);
    };
    EXPECT_TRUE(find("abc").found);
    EXPECT_EQ(find("abc").row->filePath, "/m/abc00_00000000.eml");
    // "gone" carries the deleted-on-server flag, so it no longer counts.
    EXPECT_FALSE(find("gone").found);
    EXPECT_FALSE(find("item").found) << "a deleted item in the trash is no received mail";
    EXPECT_TRUE(find("trashed").found);
    // A row with no file path does not count.
    EXPECT_FALSE(find("nofile").found);
    // The lookup is case-sensitive; a row that differs only in case is reported as caseTwin, and
    // "abd" has no such twin.
    EXPECT_FALSE(find("ABC").found);
    EXPECT_TRUE(find("ABC").caseTwin);
    EXPECT_FALSE(find("abd").caseTwin);

    // A junk row is deleted on the server only when the junk flags ask for it, and that flag alone
    // does not delete a mail in an ordinary folder.
    EXPECT_FALSE(find("junk").deleteNow);
    EXPECT_TRUE(find("junk", kJunkDeleteOnServer).deleteNow);
    EXPECT_FALSE(find("abc", kJunkDeleteOnServer).deleteNow);
    account.options = common::kAccountKeepDays; // 0 days kept
    // With 0 days kept, "abc", stored a month before "now", is due for deletion.
    EXPECT_TRUE(find("abc").deleteNow);

    // The added row names no account, yet it is found as kOwn's; it has no date and is still due
    // under keep-days.
    index.Add({store::kFirstFolderListId, "/m/new00_00000000.eml", 0, "new", ""});
    EXPECT_TRUE(find("new").found);
    EXPECT_EQ(find("new").row->account, kOwn) << "a mail of this session is the account's own";
    EXPECT_TRUE(find("new").deleteNow);
}

// Which account stored the row decides whether it counts and whether it may be deleted on the
// server, for an account that deletes every mail it received.
struct OwnerCase {
    const char* name;
    std::vector<StoredMailRow> rows;
    bool found;
    bool deleteNow;
    const char* path; // the row found
};

class ReceivedMailOwner : public testing::TestWithParam<OwnerCase> {};

TEST_P(ReceivedMailOwner, CountsOnlyTheAccountsOwnMailForADelete) {
    const OwnerCase& c = GetParam();
    // The account deletes everything it received and the junk flags ask for deletes, so deleteNow
    // turns only on who owns the row.
    const ReceivedMailIndex index(c.rows, kOwn);
    common::CMailAccount account;
    account.options = common::kAccountDeleteReceived;
    // Every row in the table has the id "1", so each one is a candidate.
    const ReceivedMailMatch match = FindReceivedMail(index, "1", account, kJunkDeleteOnServer, 0);
    EXPECT_EQ(match.found, c.found);
    EXPECT_EQ(match.deleteNow, c.deleteNow);
    if (c.found) {
        ASSERT_NE(match.row, nullptr);
        EXPECT_EQ(match.row->filePath, c.path);
    }
}

// Rows that kOther stored in trash, junk or a receive folder do not count for kOwn at all.
const StoredMailRow kOtherTrash{store::kTrashListId, "/m/Dust/b/100_00000000.eml", 0, "1", "", kOther};
const StoredMailRow kOtherJunk{store::kJunkListId, "/m/Spam/b/106_00000000.eml", 0, "1", "", kOther};
const StoredMailRow kOtherFolder{store::kFirstFolderListId, "/m/Recv/b/100_00000000.eml", 0, "1", "", kOther};
// A row in a later folder list whose owner is unknown counts as received but is never deleted on
// the server.
const StoredMailRow kFiled{
    store::kFirstFolderListId + 1, "/m/Recv/work/100_00000000.eml", 0, "1", "", kUnknownMailAccount};
const StoredMailRow kOwnTrash{store::kTrashListId, "/m/Dust/a/100_00000000.eml", 0, "1", "", kOwn};

// Each case's name field becomes the test name; the last case lists the filed row first, yet the
// own row is the one found.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceivedMailOwner,
    testing::Values(OwnerCase{"OtherAccountsTrash", {kOtherTrash}, false, false, ""},
                    OwnerCase{"OtherAccountsJunk", {kOtherJunk}, false, false, ""},
                    OwnerCase{"OtherAccountsFolder", {kOtherFolder}, false, false, ""},
                    OwnerCase{
                        "FiledAwayCountsButIsNeverDeleted", {kFiled}, true, false, kFiled.filePath.c_str()},
                    OwnerCase{"OwnTrash", {kOwnTrash}, true, true, kOwnTrash.filePath.c_str()},
                    OwnerCase{"OwnRowWinsOverAFiledOne",
                              {kFiled, kOtherTrash, kOwnTrash},
                              true,
                              true,
                              kOwnTrash.filePath.c_str()}),
    [](const testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

} // namespace
