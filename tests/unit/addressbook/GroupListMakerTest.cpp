// Making and renaming group lists: the bytes of a new list, names refused before any file is
// touched, names taken (also in another letter case), renames that never replace a file, and the
// members that a mail and chosen entries give.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/GroupListFile.h"
#include "addressbook/GroupListMaker.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CAddressEntry;
using addressbook::GroupListAnswer;
using addressbook::GroupMember;
using testsupport::FileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};
// The message expected when a name is taken.
const std::string kExists = "このグループリストは既に存在します。新しいグループリスト名を指定してください";
// The message expected when a name cannot be a file name.
const std::string kCreateFailed =
    "このグループリストの作成に失敗しました。不正な文字が含まれているかも知れません";

CAddressEntry ReadGroup(const fs::path& path) {
    CAddressEntry group;
    group.path = path.string();
    EXPECT_TRUE(addressbook::ReadGroupList(group, kDefaults));
    return group;
}

TEST(GroupListMaker, ANewListWithoutMembersIsItsHeaderAlone) {
    TempDir dir;
    // The second argument is the name, the account and the note. With no members and no note, the
    // file must equal the fixture.
    const GroupListAnswer answer = addressbook::CreateGroupList(dir.path(), {"友人", "本社", ""}, {});
    ASSERT_EQ(answer.outcome, GroupListAnswer::kDone) << answer.message;
    EXPECT_EQ(answer.path, dir / "友人.txt");
    EXPECT_EQ(ReadFile(answer.path), ReadFile(fs::path(VELM_FIXTURES) / "addressbook/golden-new-group.txt"));

    const GroupListAnswer noted = addressbook::CreateGroupList(dir.path(), {"noted", "main", "memo\r\n"}, {});
    ASSERT_EQ(noted.outcome, GroupListAnswer::kDone);
    // With a note, a blank line still separates it from the header, even with no members.
    EXPECT_EQ(ReadFile(noted.path), "0 0 -1 0 main\r\n\r\nmemo\r\n");

    const GroupListAnswer unnamed = addressbook::CreateGroupList(dir.path(), {"", "main", ""}, {});
    // An empty name keeps the dialog open, kStay, with a message of its own.
    EXPECT_EQ(unnamed.outcome, GroupListAnswer::kStay);
    EXPECT_EQ(unnamed.message, "グループリスト名を指定してください");
}

TEST(GroupListMaker, NamesThatCannotBeAFileNameInTheFolderAreRefusedBeforeAnyFileIsTouched) {
    // Wildcards, path separators, parent and dot names, a tab, a drive colon, quotes, angle
    // brackets, a pipe and a control character.
    const char* names[] = {"?",         "a*b", "../x",  "a/b", "a\\b", "..",      ".hidden",
                           "tab\tname", "c:d", "\"q\"", "<a>", "p|q",  "bell\x07"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TempDir dir;
        // The list folder sits one level down, so a name that escaped it, such as ../x, would
        // leave a file in dir where the last check would see it.
        fs::create_directories(dir / "book");
        WriteFile(dir / "book/old.txt", "0 0 -1 0 main\r\n");
        const GroupListAnswer made = addressbook::CreateGroupList(dir / "book", {name, "main", ""}, {});
        EXPECT_EQ(made.outcome, GroupListAnswer::kStay);
        EXPECT_EQ(made.message, kCreateFailed);
        const GroupListAnswer renamed =
            addressbook::ChangeGroupList(dir / "book", dir / "book/old.txt", {name, "main", ""}, kDefaults);
        EXPECT_EQ(renamed.outcome, GroupListAnswer::kStay);
        EXPECT_EQ(renamed.message, kCreateFailed);
        // The folder still holds only old.txt, and its parent holds no file. Neither call made,
        // moved or wrote a file.
        EXPECT_EQ(FileNamesIn(dir / "book"), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{});
    }
    // Spaces, parentheses, inner dots, digits and non-ASCII letters are accepted.
    EXPECT_TRUE(addressbook::IsAcceptableGroupListName("山田家 (2024).v2"));
}

TEST(GroupListMaker, ATakenNameIsRefusedInAnyLetterCase) {
    TempDir dir;
    WriteFile(dir / "Friends.txt", "1 0 -1 0 main\r\n\ta@example.jp\tA\r\n");
    // Both the exact name and the lower-case form are refused. The file already there stays byte
    // for byte.
    for (const char* name : {"Friends", "friends"}) {
        const GroupListAnswer answer = addressbook::CreateGroupList(dir.path(), {name, "main", ""}, {});
        EXPECT_EQ(answer.outcome, GroupListAnswer::kStay);
        EXPECT_EQ(answer.message, kExists);
    }
    EXPECT_EQ(ReadFile(dir / "Friends.txt"), "1 0 -1 0 main\r\n\ta@example.jp\tA\r\n");
}

TEST(GroupListMaker, RenamingNeverReplacesAListAndKeepsTheMembers) {
    TempDir dir;
    const std::string team = "2 3 1 0 main\r\n\ta@example.jp\tA\r\n★\tb@example.jp\tB\r\n\r\nold note\r\n";
    WriteFile(dir / "Team.txt", team);
    WriteFile(dir / "Other.txt", "0 0 -1 0 main\r\n");

    // A rename onto another list's name is refused, and neither file changes.
    GroupListAnswer answer = addressbook::ChangeGroupList(dir.path(), dir / "Team.txt",
                                                          {"Other", "main", "old note\r\n"}, kDefaults);
    EXPECT_EQ(answer.outcome, GroupListAnswer::kStay);
    EXPECT_EQ(answer.message, kExists);
    EXPECT_EQ(ReadFile(dir / "Team.txt"), team);
    EXPECT_EQ(ReadFile(dir / "Other.txt"), "0 0 -1 0 main\r\n");

    // The same name, account and note asks for nothing to be done, so the answer is kCancelled.
    answer = addressbook::ChangeGroupList(dir.path(), dir / "Team.txt", {"Team", "main", "old note\r\n"},
                                          kDefaults);
    EXPECT_EQ(answer.outcome, GroupListAnswer::kCancelled) << "nothing changed";

    // A new name alone moves the file, and the old name is gone.
    answer = addressbook::ChangeGroupList(dir.path(), dir / "Team.txt", {"チーム", "main", "old note\r\n"},
                                          kDefaults);
    ASSERT_EQ(answer.outcome, GroupListAnswer::kDone) << answer.message;
    EXPECT_EQ(answer.path, dir / "チーム.txt");
    EXPECT_EQ(ReadFile(answer.path), team) << "a rename alone moves the file as it is";
    EXPECT_FALSE(fs::exists(dir / "Team.txt"));

    answer = addressbook::ChangeGroupList(dir.path(), dir / "チーム.txt", {"team", "work", "new note\r\n"},
                                          kDefaults);
    ASSERT_EQ(answer.outcome, GroupListAnswer::kDone) << answer.message;
    EXPECT_EQ(ReadFile(dir / "team.txt"),
              "2 3 1 0 work\r\n\ta@example.jp\tA\r\n★\tb@example.jp\tB\r\n\r\nnew note\r\n");

    // The same name with a new account rewrites the header in place.
    answer = addressbook::ChangeGroupList(dir.path(), dir / "team.txt", {"team", "main", ""}, kDefaults);
    ASSERT_EQ(answer.outcome, GroupListAnswer::kDone);
    // The empty note also removes the blank line that came after the members.
    EXPECT_EQ(ReadFile(dir / "team.txt"), "2 3 1 0 main\r\n\ta@example.jp\tA\r\n★\tb@example.jp\tB\r\n");

    // A list gone meanwhile is reported; nothing is made.
    answer = addressbook::ChangeGroupList(dir.path(), dir / "gone.txt", {"new", "main", ""}, kDefaults);
    EXPECT_EQ(answer.outcome, GroupListAnswer::kStay);
    EXPECT_EQ(answer.message, "グループリストの名前を変更できませんでした");
    // Nothing was created for the missing list: the folder holds the same two files.
    EXPECT_EQ(FileNamesIn(dir.path()), (std::vector<std::string>{"Other.txt", "team.txt"}));
}

TEST(GroupListMaker, AMailGivesItsSenderAndRecipientsOnceEach) {
    common::CMailHeader header;
    header.fromAddress = "sender@example.jp";
    header.fromName = "差出人";
    // The To and Cc lines carry their header names, a quoted name with a comma, group syntax, an
    // empty item and a comment in parentheses.
    header.toLine = "To: \"Yamada, Taro\" <a@example.jp>, 山田 花子 <b@example.jp>; undisclosed-recipients:;";
    header.ccLine =
        "Cc: c@example.jp, \"Sender Again\" <sender@example.jp>,, d@example.jp (Dee), Team: e@example.jp;";
    // The sender comes first, then To and Cc in order. The empty group gives no one, and the Team
    // group gives e. The empty item is skipped, and the comment becomes the name. The sender,
    // repeated in Cc, is not added again.
    const std::vector<GroupMember> expected = {
        {"", "sender@example.jp", "差出人"}, {"", "a@example.jp", "Yamada, Taro"},
        {"", "b@example.jp", "山田 花子"},   {"", "c@example.jp", ""},
        {"", "d@example.jp", "Dee"},         {"", "e@example.jp", ""},
    };
    EXPECT_EQ(addressbook::MembersOfMail(header), expected);

    TempDir dir;
    // These six members, written to a new list and read back, come out the same and counted.
    const GroupListAnswer answer = addressbook::CreateGroupList(dir.path(), {"mail", "main", ""}, expected);
    ASSERT_EQ(answer.outcome, GroupListAnswer::kDone);
    const CAddressEntry back = ReadGroup(answer.path);
    EXPECT_EQ(back.members, expected);
    EXPECT_EQ(back.memberCount, 6);
}

TEST(GroupListMaker, ChosenEntriesGiveMembersWithTheirMarks) {
    // Entry 1 has no address, and entry 3 repeats entry 0's address. Both are left out, so two
    // members remain.
    std::vector<CAddressEntry> entries(4);
    entries[0].address = "a@example.jp";
    entries[0].recipientName = "A\r\nInjected: line";
    entries[0].mark = 1;
    entries[1].address = "";
    entries[2].address = "b@example.jp";
    entries[2].recipientName = "B";
    entries[3].address = "a@example.jp";
    TempDir dir;
    const GroupListAnswer answer =
        addressbook::MakeGroupFromEntries(dir.path(), {"chosen", "main", ""}, entries);
    ASSERT_EQ(answer.outcome, GroupListAnswer::kDone);
    const CAddressEntry back = ReadGroup(answer.path);
    ASSERT_EQ(back.members.size(), 2u);
    // The entry's mark 1 gives a non-empty mark symbol, and the name loses its CR LF.
    EXPECT_FALSE(back.members[0].markSymbol.empty());
    EXPECT_EQ(back.members[0].recipientName, "AInjected: line") << "one line per member";
    EXPECT_EQ(back.members[1], (GroupMember{"", "b@example.jp", "B"}));
}

} // namespace
