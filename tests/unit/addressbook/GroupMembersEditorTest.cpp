// The group-list members editor as the user drives it: clicks, the add button that first empties
// the fields, moves followed by a change, deletes, and the OK that takes pending input quietly and
// writes the list once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/GroupListFile.h"
#include "addressbook/GroupMembersEditor.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CAddressEntry;
using addressbook::GroupMember;
using addressbook::GroupMembersEditor;
using testsupport::TempDir;

const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

// Builds a list with use counter 7, mark -1 and a note, so the OK tests can check these survive
// the write.
CAddressEntry Group(const fs::path& path, std::vector<GroupMember> members) {
    CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = path.string();
    group.mark = -1;
    group.useCounter = 7;
    group.note = "memo\r\n";
    group.members = std::move(members);
    return group;
}

const std::vector<GroupMember> kThree = {
    {"", "a@example.jp", "A"}, {"★", "b@example.jp", "B"}, {"", "c@example.jp", "C"}};

// Keeps the addresses only, so expectations check order without names or marks.
std::vector<std::string> Addresses(const std::vector<GroupMember>& members) {
    std::vector<std::string> out;
    for (const GroupMember& member : members)
        out.push_back(member.address);
    return out;
}

TEST(GroupMembersEditor, OpensOnTheCallersAddressAndEnablesButtonsByMode) {
    // The third argument chooses the changing mode. Adding, the row still moves to the given
    // address, but the fields stay empty.
    const GroupMembersEditor adding(Group("g.txt", kThree), "c@example.jp", false);
    EXPECT_EQ(adding.currentRow(), 2);
    EXPECT_TRUE(adding.address.empty());
    EXPECT_TRUE(adding.addShown() && adding.addEnabled());
    EXPECT_FALSE(adding.changeEnabled() || adding.deleteEnabled());

    // Changing, the fields are filled from that row and Add is hidden.
    const GroupMembersEditor changing(Group("g.txt", kThree), "b@example.jp", true);
    EXPECT_EQ(changing.currentRow(), 1);
    EXPECT_EQ(changing.address, "b@example.jp");
    EXPECT_EQ(changing.recipientName, "B");
    EXPECT_FALSE(changing.addShown() || changing.addEnabled());
    EXPECT_TRUE(changing.changeEnabled() && changing.deleteEnabled());

    // An address not in the list opens on the first row.
    EXPECT_EQ(GroupMembersEditor(Group("g.txt", kThree), "nobody@example.jp", true).currentRow(), 0);
    // With no members there is no row, -1, and the editor is not changing even though true was
    // passed.
    const GroupMembersEditor empty(Group("g.txt", {}), "", true);
    EXPECT_EQ(empty.currentRow(), -1);
    EXPECT_FALSE(empty.changing()) << "a list without members can only be added to";
}

TEST(GroupMembersEditor, AddAfterAClickEmptiesTheFieldsAndTheNextAddAdds) {
    GroupMembersEditor editor(Group("g.txt", kThree), "", false);
    // A click fills the fields and enables all three buttons.
    editor.Click(0);
    EXPECT_EQ(editor.address, "a@example.jp");
    EXPECT_TRUE(editor.addEnabled() && editor.changeEnabled() && editor.deleteEnabled());
    // The first Add after a click only empties the fields: no message, and still three members.
    EXPECT_EQ(editor.Add(), "");
    EXPECT_EQ(editor.members().size(), 3u);
    EXPECT_TRUE(editor.address.empty() && editor.recipientName.empty());
    EXPECT_FALSE(editor.changeEnabled() || editor.deleteEnabled());

    // Surrounding spaces are trimmed, and the new member gets no mark.
    editor.address = " d@example.jp ";
    editor.recipientName = "D";
    EXPECT_EQ(editor.Add(), "");
    ASSERT_EQ(editor.members().size(), 4u);
    EXPECT_EQ(editor.members().back(), (GroupMember{"", "d@example.jp", "D"}));

    // The same fields again give the duplicate message. An empty address gives the required
    // message. Neither adds.
    EXPECT_EQ(editor.Add(), "既に同一のメールアドレスが存在します");
    editor.address = "";
    EXPECT_EQ(editor.Add(), "メールアドレスは必須です");
    EXPECT_EQ(editor.members().size(), 4u);
}

TEST(GroupMembersEditor, AMovedMemberStaysTheOneAChangeChanges) {
    GroupMembersEditor editor(Group("g.txt", kThree), "", false);
    editor.Click(1);
    // b moves from row 1 to row 2, and the current row follows it, so the change below hits b and
    // not c.
    EXPECT_TRUE(editor.MoveDown());
    EXPECT_EQ(editor.currentRow(), 2);
    EXPECT_FALSE(editor.MoveDown()) << "the last member cannot go further down";
    editor.address = "b2@example.jp";
    EXPECT_EQ(editor.Change(), "");
    EXPECT_EQ(Addresses(editor.members()),
              (std::vector<std::string>{"a@example.jp", "c@example.jp", "b2@example.jp"}));
    // The change replaces the address and keeps the moved member's mark.
    EXPECT_EQ(editor.members()[2].markSymbol, "★") << "the mark goes with the member";

    // Two steps up bring b to row 0, and a third step fails there.
    EXPECT_TRUE(editor.MoveUp());
    EXPECT_TRUE(editor.MoveUp());
    EXPECT_FALSE(editor.MoveUp());
    EXPECT_EQ(editor.currentRow(), 0);
    EXPECT_EQ(Addresses(editor.members()),
              (std::vector<std::string>{"b2@example.jp", "a@example.jp", "c@example.jp"}));

    // An empty address refuses the change and leaves the member as it was.
    editor.address = "";
    EXPECT_EQ(editor.Change(), "メールアドレスは必須です");
    EXPECT_EQ(editor.members()[0].address, "b2@example.jp");
}

TEST(GroupMembersEditor, DeleteClicksTheMemberThatTakesThePlace) {
    GroupMembersEditor editor(Group("g.txt", kThree), "", false);
    editor.Click(1);
    // Deleting row 1 selects the member that moved into row 1 and fills the fields with it.
    editor.Delete();
    EXPECT_EQ(editor.currentRow(), 1);
    EXPECT_EQ(editor.address, "c@example.jp");
    editor.Delete();
    EXPECT_EQ(editor.currentRow(), 0) << "after the last member the one before it";
    EXPECT_EQ(editor.address, "a@example.jp");
    editor.Delete();
    EXPECT_EQ(editor.currentRow(), -1);
    EXPECT_TRUE(editor.address.empty());
    EXPECT_FALSE(editor.changing());
}

// clickFirst decides whether the typed address is a change to the clicked row or a pending add.
// written is the addresses the file must hold, in order.
struct PendingCase {
    const char* name;
    bool clickFirst;
    const char* address;
    std::vector<std::string> written;
};

TEST(GroupMembersEditor, OkTakesPendingInputQuietlyAndWritesTheListOnce) {
    const PendingCase cases[] = {
        {"new address",
         false,
         "d@example.jp",
         {"a@example.jp", "b@example.jp", "c@example.jp", "d@example.jp"}},
        {"duplicate", false, "b@example.jp", {"a@example.jp", "b@example.jp", "c@example.jp"}},
        {"empty", false, "", {"a@example.jp", "b@example.jp", "c@example.jp"}},
        {"shown member changed", true, "z@example.jp", {"z@example.jp", "b@example.jp", "c@example.jp"}},
    };
    // OK returns no message in every row. A duplicate or empty pending address is dropped, a new
    // one appended, and a pending change applied to the shown member.
    for (const PendingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        GroupMembersEditor editor(Group(dir / "g.txt", kThree), "", false);
        if (c.clickFirst)
            editor.Click(0);
        editor.address = c.address;
        EXPECT_EQ(editor.Ok(), "");
        CAddressEntry back;
        back.path = (dir / "g.txt").string();
        ASSERT_TRUE(addressbook::ReadGroupList(back, kDefaults));
        EXPECT_EQ(Addresses(back.members), c.written);
        // The header fields and note set by Group survive the write.
        EXPECT_EQ(back.useCounter, 7);
        EXPECT_EQ(back.mark, -1);
        EXPECT_EQ(back.note, "memo\r\n");
    }
}

TEST(GroupMembersEditor, OkReportsAnEmptyChangeAndAFailedWriteAndStaysUsable) {
    TempDir dir;
    // Changing with an empty address, OK reports it and writes no file.
    GroupMembersEditor editor(Group(dir / "g.txt", kThree), "a@example.jp", true);
    editor.address = "";
    EXPECT_EQ(editor.Ok(), "メールアドレスは必須です");
    EXPECT_FALSE(fs::exists(dir / "g.txt"));

    // The folder is missing, so the first OK fails with the path in its message.
    GroupMembersEditor lost(Group(dir / "gone" / "g.txt", kThree), "", false);
    lost.address = "d@example.jp";
    EXPECT_EQ(lost.Ok(), (dir / "gone" / "g.txt").string() + " の書き込みに失敗しました");
    // The editor stays open after the failed write, and the member that OK added stays in it.
    fs::create_directories(dir / "gone");
    EXPECT_EQ(lost.Ok(), "") << "the second OK skips the address added by the first";
    CAddressEntry back;
    back.path = (dir / "gone" / "g.txt").string();
    ASSERT_TRUE(addressbook::ReadGroupList(back, kDefaults));
    // Four members: the three plus d once.
    EXPECT_EQ(back.members.size(), 4u);
}

} // namespace
