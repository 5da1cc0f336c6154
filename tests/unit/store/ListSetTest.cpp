/*
 * Checks how a ListSet maps list ids, folder paths and view states to list panes. The fixture
 * gives the set its store roots and puts entry 3 in use as a folder under the receive root. Each
 * test then asks FindList, FindFolderList, FindListByPath, GetCurrentListId or
 * IsShownListImapFolder and compares the answer with entries of the folder table. UseEntry is the
 * one shared helper for putting more entries in use.
 */
#include "store/ListSet.h"

#include <gtest/gtest.h>

using store::ListPane;
using store::ListSet;
using store::ListViewState;

namespace {

// Entry `i` in use as a folder at `path`.
ListPane& UseEntry(ListSet& lists, int i, const std::string& path, int ordinal) {
    // The entry comes back by reference so a test can go on setting its account or nesting level
    // on the same pane it just put in use.
    ListPane& entry = lists.folders().Entry(i);
    entry.inUse = true;
    entry.folderPath = path;
    entry.ordinal = ordinal;
    return entry;
}

class ListSetTest : public ::testing::Test {
protected:
    // The other-mirror root lies inside the mail root, yet the path cases expect a folder under it
    // to answer 42000 rather than a mail-root list.
    ListSetTest() {
        m_lists.paths().mailRoot = "/d/Mail";
        m_lists.paths().backupFolder = "/b/Backup/";
        m_lists.paths().otherStoreFolder = "/home/u/Store";
        m_lists.paths().otherMirrorRoot = "/d/Mail/WindowsMail";
        UseEntry(m_lists, 3, "/d/Mail/Recv/acct", 0);
    }

    ListSet m_lists;
};

TEST_F(ListSetTest, FindListFallsBackAsTheTableSays) {
    ListPane& first = m_lists.folders().Entry(0);
    ListPane& acct = m_lists.folders().Entry(3);
    // The fixture put entry 3 in use, and it is the pane expected for 21003.
    EXPECT_EQ(m_lists.FindList(21003), &acct);
    // No folder in use has 21007 (nor 21000): the first entry of the table, never null.
    EXPECT_EQ(m_lists.FindList(21007), &first);
    EXPECT_EQ(m_lists.FindFolderList(21007), &first);
    EXPECT_EQ(m_lists.FindList(store::kTreeReceiveGroupId), &first);
    // Both ids are expected to give the same pane, and that pane reports 42000.
    EXPECT_EQ(m_lists.FindList(43000), m_lists.FindList(42000));
    EXPECT_EQ(m_lists.FindList(42000)->listId, 42000);
    EXPECT_EQ(m_lists.FindList(1632), nullptr);
    EXPECT_EQ(m_lists.FindList(0), nullptr);
    for (int id : {1030, 1031, 1033, 1034, 1038, 1074, 1260, 1261, 41000})
        EXPECT_EQ(m_lists.FindList(id)->listId, id) << id;

    // Both ids give null until SetBroadcastPanes supplies panes. The panes are locals, so the set
    // holds their addresses only for the length of this test.
    EXPECT_EQ(m_lists.FindList(1817), nullptr);
    EXPECT_EQ(m_lists.FindList(1036), nullptr);
    ListPane roster, box;
    m_lists.SetBroadcastPanes(&roster, &box);
    EXPECT_EQ(m_lists.FindList(1817), &roster);
    EXPECT_EQ(m_lists.FindFolderList(1036), &box);
}

TEST_F(ListSetTest, FindListByPath) {
    const struct {
        const char* folder;
        int listId;
    } cases[] = {
        {"/D/MAIL/Recv/ACCT", 21003}, // a folder, without case
        {"/d/Mail/Dust/acct", 1030},    {"/d/Mail/dust", 1030},
        {"/d/Mail/Spam/acct", 1031},    {"/d/Mail/Send", 1034},
        {"/d/Mail/Resv", 1034}, // the sent list, not the pending list
        {"/d/Mail/Ysnd", 1033},         {"/b/Backup/2024年/05月", 41000},
        {"/home/u/Store/Inbox", 42000}, {"/d/Mail/WindowsMail/Inbox", 42000},
        {"/d/Mail/Dustbin", 21000}, // only whole folder names count
        {"/elsewhere", 21000},
    };
    // The first case is upper-cased against the fixture's path and still matches, so path lookups
    // ignore letter case.
    for (const auto& c : cases)
        EXPECT_EQ(m_lists.FindListByPath(c.folder).listId, c.listId) << c.folder;
}

TEST_F(ListSetTest, GetCurrentListId) {
    const struct {
        int viewKind;
        int currentFolderListId;
        int expected;
    } cases[] = {
        {store::kViewMailFolder, 21003, 21003},
        {store::kViewMailFolder, 21007, 21000}, // not in use: the first entry's id
        {store::kViewMailFolder, 0, 21000},
        {store::kViewTrash, 21003, 1030},
        {store::kViewBroadcast, 21003, 1817},
        {store::kViewWebMail, 21003, 0},
        {store::kViewOtherPrograms, 21003, 42000},
        {11, 21003, 21000},
        {-1, 21003, 21000},
    };
    // Every case passes ordinal 2; only the view kind and the current folder's id decide the
    // expected list.
    for (const auto& c : cases) {
        ListViewState view{c.viewKind, 2, c.currentFolderListId};
        EXPECT_EQ(m_lists.GetCurrentListId(view), c.expected) << c.viewKind << " " << c.currentFolderListId;
    }
    // GetCurrentListId writes to the view it is given: an ordinal of -1 comes back as 0, even for
    // the trash view.
    ListViewState unset{store::kViewTrash, -1, 21003};
    m_lists.GetCurrentListId(unset);
    EXPECT_EQ(unset.currentFolderOrdinal, 0);
}

TEST_F(ListSetTest, IsShownListImapFolder) {
    common::AccountTable accounts;
    accounts[4].identName = "imap";
    accounts[4].popPort = 993;
    accounts[5].identName = "pop";
    accounts[5].popPort = 995;
    // Entry 3 is the top folder. Entry 6 sits one level below it and uses account 4 throughout.
    ListPane& top = m_lists.folders().Entry(3);
    top.accountIndex = 4;
    ListPane& sub = UseEntry(m_lists, 6, "/d/Mail/Recv/acct/sub", 1);
    sub.accountIndex = 4;
    sub.nestingLevel = 1;

    ListViewState view{store::kViewMailFolder, 0, 21003};
    // With account 4 on the top folder the shown list counts as an IMAP folder.
    EXPECT_TRUE(m_lists.IsShownListImapFolder(view, accounts));
    top.accountIndex = 5;
    EXPECT_FALSE(m_lists.IsShownListImapFolder(view, accounts));
    // The sub entry still has account 4, yet it is expected false once the top folder has moved to
    // account 5.
    view.currentFolderListId = 21006;
    EXPECT_FALSE(m_lists.IsShownListImapFolder(view, accounts));
    // The trash view is never expected to count, whatever the current folder.
    view = ListViewState{store::kViewTrash, 0, 21003};
    EXPECT_FALSE(m_lists.IsShownListImapFolder(view, accounts));
}

} // namespace
