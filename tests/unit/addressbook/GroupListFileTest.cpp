// The address book's group-list files: the bytes written, the header and members read, and the
// header rewrite that keeps the members.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/GroupListFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CAddressEntry;
using addressbook::GroupMember;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The account and date given to every read and reset of a list in this file.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

// Uses EXPECT rather than ASSERT, so a failed read is reported and the entry is still returned for
// the checks that follow.
CAddressEntry ReadGroup(const fs::path& path) {
    CAddressEntry group;
    group.path = path.string();
    EXPECT_TRUE(addressbook::ReadGroupList(group, kDefaults));
    return group;
}

TEST(GroupListFile, WritesAndReadsTheGoldenFile) {
    TempDir dir;
    CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = (dir / "友人.txt").string();
    group.useCounter = 5;
    group.mark = -1;
    group.sendAccount = "MyAccount";
    group.members = {{"★", "taro@example.jp", "山田"}, {"", "hanako@example.jp", "花子"}};
    group.note = "note line 1\r\nnote line 2\r\n";
    // The write also sets memberCount to the number of members, checked just below.
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    const fs::path golden = fs::path(VELM_FIXTURES) / "addressbook" / "golden-group.txt";
    EXPECT_EQ(ReadFile(group.path), ReadFile(golden));
    EXPECT_EQ(group.memberCount, 2);

    // Reading the fixture rather than the written file checks that the golden bytes give back each
    // field set above, note included.
    const CAddressEntry back = ReadGroup(golden);
    EXPECT_EQ(back.members, group.members);
    EXPECT_EQ(back.memberCount, 2);
    EXPECT_EQ(back.useCounter, 5);
    EXPECT_EQ(back.mark, -1);
    EXPECT_EQ(back.sendAccount, "MyAccount");
    EXPECT_EQ(back.note, group.note);
    // The list's name is the file name without its folder and its .txt ending.
    EXPECT_EQ(addressbook::GroupListName(group.path), "友人");
}

TEST(GroupListFile, CountsTheMemberLinesItself) {
    TempDir dir;
    // The header says 3 but only two member lines follow, and memberCount is 2: the count comes
    // from the lines, not that number. The next fields give the use counter 5, the mark -1 and the
    // account. A line without a name reads as an empty name. With no blank line after the members,
    // the note is empty.
    WriteFile(dir / "g.txt", "3 5 -1 0 MyAccount\r\n\ta@x.jp\tA\r\n\tb@x.jp\r\n");
    const CAddressEntry group = ReadGroup(dir / "g.txt");
    EXPECT_EQ(group.memberCount, 2);
    EXPECT_EQ(group.useCounter, 5);
    EXPECT_EQ(group.mark, -1);
    EXPECT_EQ(group.sendAccount, "MyAccount");
    EXPECT_EQ(group.note, "");
    ASSERT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.members[1], (GroupMember{"", "b@x.jp", ""}));

    // A member line longer than the reader's limit stays one member.
    WriteFile(dir / "long.txt", "1 0 -1 0 main\r\n\tl@x.jp\t" + std::string(600, 'n') + "\r\n");
    // 600 name bytes past the address still make one member, not a second one from the rest of the
    // line.
    EXPECT_EQ(ReadGroup(dir / "long.txt").memberCount, 1);
    // An account word longer than its room loses the character it would cut.
    WriteFile(dir / "account.txt", "0 0 -1 0 a" + std::string(600, '\x82') + "\r\n");
    // The expected size is the letter a plus 172 characters of three bytes each. The cut falls
    // between characters, never inside one.
    EXPECT_EQ(ReadGroup(dir / "account.txt").sendAccount.size(), 1 + 3 * 172u);

    CAddressEntry missing;
    missing.path = (dir / "none.txt").string();
    missing.members = {{"", "x", "y"}};
    // A missing file reads as false and clears the members the entry held before.
    EXPECT_FALSE(addressbook::ReadGroupList(missing, kDefaults));
    EXPECT_TRUE(missing.members.empty());
}

TEST(GroupListFile, MemberFieldsCannotAddLines) {
    TempDir dir;
    CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = (dir / "g.txt").string();
    // CR LF in the account and a tab, CR LF and LF in the member fields, each of which would start
    // a new field or line if written as is.
    group.sendAccount = "main\r\nx";
    group.members = {{"★\t", "a@x.jp\r\n\tevil@x.jp", "A\nB"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    const CAddressEntry back = ReadGroup(group.path);
    ASSERT_EQ(back.members.size(), 1u);
    // Breaks and tabs are dropped, not escaped. The second address joins the first, and the member
    // stays on one line with its mark intact.
    EXPECT_EQ(back.members[0], (GroupMember{"★", "a@x.jpevil@x.jp", "AB"}));
    EXPECT_EQ(back.sendAccount, "mainx");
}

TEST(GroupListFile, RecipientNamesThatCp932LacksComeBackWhole) {
    TempDir dir;
    CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = (dir / "g.txt").string();
    group.members = {
        {"", "k@example.kr", "김철수"}, {"★", "m@example.de", "Jürgen Müller 😀"}, {"", "t@x.jp", "山田"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    // A member CP932 holds keeps its line as it always was.
    EXPECT_NE(ReadFile(group.path).find("\r\n\tt@x.jp\t\x8E\x52\x93\x63\r\n"), std::string::npos);
    // The names outside CP932 read back equal, so they are stored in a form the reader decodes
    // back to the same text.
    EXPECT_EQ(ReadGroup(group.path).members, group.members);
}

TEST(GroupListFile, HeaderRewriteKeepsMembersAndReplacesTheNote) {
    // Each file has members and, in two rows, a blank line and an old note. members is what the
    // member part must be after the rewrite.
    const struct {
        const char* name;
        std::string file;
        std::string members;
    } cases[] = {
        {"CR LF", "2 1 0 0 old\r\n\ta@x.jp\tA\r\n\tb@x.jp\tB\r\n\r\nold note\r\n",
         "\ta@x.jp\tA\r\n\tb@x.jp\tB\r\n"},
        {"LF only", "2 1 0 0 old\n\ta@x.jp\tA\n\tb@x.jp\tB\n\nold note\n", "\ta@x.jp\tA\n\tb@x.jp\tB\n"},
        {"no note, no last line end", "1 1 0 0 old\r\n\ta@x.jp\tA", "\ta@x.jp\tA\r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir / "g.txt", row.file);
        CAddressEntry group = ReadGroup(dir / "g.txt");
        // The use counter of -4 is expected back as 0 in the rewritten header, beside mark 3 and
        // account new.
        group.useCounter = -4;
        group.mark = 3;
        group.sendAccount = "new";
        group.note = "new note\r\n";
        ASSERT_TRUE(addressbook::UpdateGroupListHeader(group));
        ASSERT_TRUE(addressbook::UpdateGroupListHeader(group)); // twice: the note stays single
        // Members keep their own line ends, LF in the second row, while header, blank line and
        // note are CR LF. A last member without a line end gains CR LF.
        EXPECT_EQ(ReadFile(group.path),
                  std::to_string(group.memberCount) + " 0 3 0 new\r\n" + row.members + "\r\nnew note\r\n");
    }
    TempDir dir;
    CAddressEntry missing;
    missing.path = (dir / "none.txt").string();
    // A missing list gives false, and no file is created for it.
    EXPECT_FALSE(addressbook::UpdateGroupListHeader(missing));
    EXPECT_FALSE(fs::exists(missing.path));
}

} // namespace
