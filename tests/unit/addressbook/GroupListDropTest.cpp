// Recipients dropped on a group list: appended, changing a member of the same address, or held
// already; the one question before the first change, and a no that changes nothing.

#include <gtest/gtest.h>

#include <vector>

#include "addressbook/GroupListDrop.h"

namespace {

using addressbook::GroupMember;
using Members = std::vector<GroupMember>;

TEST(GroupListDrop, DroppedRecipientsJoinChangeOrMatchTheMembers) {
    // The second member carries a mark symbol, so the rename case can show a dropped symbol taking
    // its place.
    const Members group = {{"", "a@example.jp", "Aoki"}, {"★", "b@example.jp", "Baba"}};
    struct Case {
        const char* name;
        Members dropped;
        Members members;
        int handled;
        bool grew;
        int questions;
    };
    // handled counts dropped recipients that have an address, so the twin drop of c counts 2
    // though it appends once. questions is the number of times the callback ran, never more than 1
    // here, even for several appends.
    const Case cases[] = {
        {"a new address is appended",
         {{"", "c@example.jp", "Chiba"}},
         {group[0], group[1], {"", "c@example.jp", "Chiba"}},
         1,
         true,
         1},
        {"the same address and name change nothing and ask nothing",
         {{"", "a@example.jp", "Aoki"}},
         group,
         1,
         false,
         0},
        {"the same address under a new name renames and marks that member",
         {{"▲", "b@example.jp", "Baba Ken"}},
         {group[0], {"▲", "b@example.jp", "Baba Ken"}},
         1,
         false,
         1},
        {"a recipient without an address is left out", {{"", "", "Nobody"}}, group, 0, false, 0},
        {"one question for several",
         {{"", "c@example.jp", ""}, {"", "d@example.jp", ""}},
         {group[0], group[1], {"", "c@example.jp", ""}, {"", "d@example.jp", ""}},
         2,
         true,
         1},
        {"the same address dropped twice at once is appended once",
         {{"", "c@example.jp", "C"}, {"", "c@example.jp", "C"}},
         {group[0], group[1], {"", "c@example.jp", "C"}},
         2,
         true,
         1},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy of the group, so no case sees another's changes.
        Members members = group;
        int questions = 0;
        // The callback counts its calls and always answers yes, so cancelled must stay false in
        // every case.
        const addressbook::GroupDropResult result = addressbook::AddDroppedMembers(members, c.dropped, [&] {
            ++questions;
            return true;
        });
        EXPECT_EQ(members, c.members) << c.name;
        EXPECT_EQ(result.handled, c.handled) << c.name;
        EXPECT_EQ(result.grew, c.grew) << c.name;
        EXPECT_FALSE(result.cancelled) << c.name;
        EXPECT_EQ(questions, c.questions) << c.name;
    }
}

// After the no, handled is 0 and the members equal the copy taken before the call. This holds
// though the first dropped recipient already matched a member unchanged, and though the third, a
// rename, came after the question.
TEST(GroupListDrop, NoToTheQuestionLeavesTheMembersAsTheyWere) {
    Members members = {{"", "a@example.jp", "Aoki"}};
    const Members before = members;
    const addressbook::GroupDropResult result = addressbook::AddDroppedMembers(
        members, {{"", "a@example.jp", "Aoki"}, {"", "b@example.jp", ""}, {"", "a@example.jp", "Renamed"}},
        [] { return false; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.handled, 0);
    EXPECT_EQ(members, before);
}

} // namespace
