// The folder tree's rules over a tree built from hand-made folders: counts and images from the
// panes' rows, row colours, drop targets, selection of hidden folders and what a row opens.

#include "store/FolderTreeRules.h"

#include <gtest/gtest.h>

#include "store/FolderTreeBuild.h"
#include "store/FolderTreeCounts.h"
#include "store/FolderTreeOpen.h"
#include "store/FolderTreeRows.h"
#include "store/FolderTreeSelect.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::DropHit;
using store::TreeItemStore;
using store::TreeOpenAction;
using store::TreeRowPredicates;

namespace {

// List ids of the five hand-made folders. Each one is stored in the folder slot listId -
// kFirstFolderListId.
constexpr int kMain = 21000, kSub = 21001, kArchive = 21002, kFar = 21003, kNear = 21004;

// Fixture with one receiving account and five folders: main with its sub-folder sub, the user
// folder Archive, the outside folder Far whose directory is never made, and the start-drive
// outside folder Near whose directory exists. The trash, backup and other-program panes are set up
// so AddMail can append rows to them.
class FolderTreeRulesTest : public ::testing::Test {
protected:
    FolderTreeRulesTest() {
        m_accounts[0].identName = "main";
        // A later test clears this to switch receiving off and checks how the predicates change.
        m_accounts[0].options = common::kAccountReceives;
        // Only "near" is created, so Far's directory is missing and its count stays empty.
        fs::create_directories(m_dir / "near");
        for (int listId : {store::kTrashListId, store::kBackupListId, store::kOtherProgramsListId})
            Pane(listId).InitForList(listId, m_catalogue);
        AddFolder(kMain, "main", store::kFolderAccountReceive, 0, true);
        AddFolder(kSub, "sub", store::kFolderAccountReceive, 1, false);
        AddFolder(kArchive, "Archive", store::kFolderUser, 0, false);
        AddFolder(kFar, "Far", store::kFolderOutside, 0, false, (m_dir / "far").string());
        AddFolder(kNear, "Near", store::kFolderOutsideStartDrive, 0, false, (m_dir / "near").string());
        Build();
    }

    void AddFolder(int listId, const std::string& name, int kind, int nesting, bool hasSubFolders,
                   const std::string& path = {}) {
        // The pane is picked by slot number. Its ordinal and list id follow from listId, so
        // AddFolder must be called with ids from kFirstFolderListId upwards.
        store::ListPane& pane = m_lists.folders().Entry(listId - store::kFirstFolderListId);
        pane.InitForList(listId, m_catalogue);
        pane.inUse = true;
        pane.ordinal = listId - store::kFirstFolderListId;
        pane.displayName = name;
        pane.folderKind = kind;
        // Only receive folders belong to account 0. Every other kind gets kNoAccount, which the
        // double-click test relies on.
        pane.accountIndex = kind == store::kFolderAccountReceive ? 0 : store::kNoAccount;
        pane.nestingLevel = nesting;
        pane.hasSubFolders = hasSubFolders;
        pane.folderPath = path.empty() ? (m_dir / name).string() : path;
    }

    void Build() {
        store::FolderTreeSource source(m_catalogue, m_lists, m_accounts);
        // Two tabs without icons, so the web-mail row's count is expected to read "2".
        source.webTabs = {{"home", {}}, {"tab", {}}};
        store::BuildFolderTree(m_tree, source);
    }

    store::ListPane& Pane(int listId) { return *m_lists.FindList(listId); }

    // Appends a mail row whose flags word is `flags`.
    void AddMail(int listId, uint32_t flags) {
        store::ListPane& pane = Pane(listId);
        store::ListRow row;
        // The row is sized to the pane's columns first so the flag column exists before it is
        // written.
        row.ResizeCells(pane.columns.Count());
        row.SetCell(pane.columns.flagColumn, std::to_string(flags));
        pane.rows.Append(std::move(row));
    }

    int Row(int id) const { return store::FindTreeRow(m_tree, id); }
    std::string Count(int id) const { return m_tree.GetRowText(Row(id), store::kTreeColumnCount); }
    int Image(int id) const { return m_tree.Item(m_tree.ItemOfRow(Row(id))).image; }

    testsupport::TempDir m_dir;
    common::DisplayItemCatalogue m_catalogue;
    common::AccountTable m_accounts;
    store::ListSet m_lists;
    TreeItemStore m_tree;
};

// Appends a row with its data to a hand-made tree.
int AddRow(TreeItemStore& tree, const std::string& name, int level, bool children, int id,
           const std::string& extra = {}, int kind = store::kTreeKindPlain) {
    // Every hand-made row uses image 9. The returned item index lets tests address rows that are
    // hidden.
    const int item = tree.InsertItem(name, 9, level, children);
    store::SetTreeRowData(tree, item, kind, -1, id, extra);
    return item;
}

} // namespace

TEST_F(FolderTreeRulesTest, CountsAndImagesFollowThePanesRows) {
    // Rows with flag bit 0x1 count as read: main holds two of them and shows the plain folder
    // image. Archive's 0x0 row and Near's 0x10 row have no 0x1 bit, so they show the unread
    // images.
    AddMail(kMain, 0x1);
    AddMail(kMain, 0x1);
    AddMail(kArchive, 0x0);
    AddMail(kNear, 0x10);
    AddMail(kFar, 0x0);
    AddMail(store::kTrashListId, 0x0);
    // -1 means no selected row, so only counts that do not depend on selection are refreshed.
    store::RefreshTreeCounts(m_tree, m_lists, m_accounts, -1);
    EXPECT_EQ(Count(kMain), "2");
    EXPECT_EQ(Image(kMain), store::kTreeImageFolder) << "every mail read";
    EXPECT_EQ(Image(kArchive), store::kTreeImageFolderUnread);
    // For outside folders, +1 is the variant used while an unread row exists. Near drops back to
    // the base image once its row is removed.
    EXPECT_EQ(Image(kNear), store::kTreeImageOutsideStart + 1);
    EXPECT_EQ(Count(kFar), "") << "an outside folder whose directory is missing shows no count";
    EXPECT_EQ(m_tree.GetRowInt(Row(kFar), store::kTreeColumnStoredCount), -1);
    EXPECT_EQ(Image(kFar), store::kTreeImageOutside + 1);
    EXPECT_EQ(Count(store::kTrashListId), "1");
    EXPECT_EQ(Count(store::kTreeWebMailId), "2") << "the web-mail row keeps its tab count";
    EXPECT_EQ(Count(store::kTreeRootId), "");

    // Rows change: the images follow the counts the rows keep.
    Pane(kArchive).rows.SetCell(0, Pane(kArchive).columns.flagColumn, "1");
    AddMail(kMain, 0x0);
    Pane(kNear).rows.Remove(0);
    store::RefreshTreeCounts(m_tree, m_lists, m_accounts, -1);
    EXPECT_EQ(Image(kArchive), store::kTreeImageFolder);
    EXPECT_EQ(Image(kMain), store::kTreeImageFolderUnread);
    EXPECT_EQ(Count(kMain), "3");
    EXPECT_EQ(Image(kNear), store::kTreeImageOutsideStart);
    EXPECT_EQ(Count(kNear), "0");
}

TEST_F(FolderTreeRulesTest, BackupAndOtherProgramRowsCountTheirListWhenSelected) {
    TreeItemStore tree;
    // A hand-made tree with one backup year holding two months, and one other-program node holding
    // one folder.
    AddRow(tree, "root", 0, true, store::kTreeRootId);
    AddRow(tree, "backup", 1, true, store::kTreeBackupId);
    AddRow(tree, "2008年", 2, true, store::kBackupListId);
    const int january = AddRow(tree, "01月", 3, false, store::kBackupListId, "131596289");
    const int february = AddRow(tree, "02月", 3, false, store::kBackupListId, "131596290");
    AddRow(tree, "other", 1, true, store::kTreeOtherProgramsId, {}, store::kTreeKindOtherNode);
    const int inbox = AddRow(tree, "inbox", 2, false, store::kOtherProgramsListId, "/store/inbox");
    tree.ExpandItem(0, true);
    // February keeps 7 as its last known count. The refresh below must not overwrite it while
    // January is selected.
    store::SetTreeItemCount(tree, february, 7);
    for (int n = 0; n < 4; ++n)
        AddMail(store::kBackupListId, 0);
    AddMail(store::kOtherProgramsListId, 0);

    // Only the selected row takes the backup pane's row count. Here that is January, with the 4
    // rows added above.
    store::RefreshTreeCounts(tree, m_lists, m_accounts, tree.RowOfItem(january));
    EXPECT_EQ(tree.GetItemText(january, store::kTreeColumnCount), "4");
    EXPECT_EQ(tree.GetItemText(february, store::kTreeColumnCount), "7") << "the count found when last shown";
    EXPECT_EQ(tree.GetItemText(inbox, store::kTreeColumnCount), "");
    EXPECT_EQ(tree.GetItemText(2, store::kTreeColumnCount), "") << "a year row has no count";

    // Selecting inbox counts the other-program pane's single row. January keeps the 4 written
    // earlier.
    store::RefreshTreeCounts(tree, m_lists, m_accounts, tree.RowOfItem(inbox));
    EXPECT_EQ(tree.GetItemText(inbox, store::kTreeColumnCount), "1");
    EXPECT_EQ(tree.GetItemText(january, store::kTreeColumnCount), "4");

    tree.SetItemImage(february, store::kTreeImageNoIndex);
    // The view kind is trash, not backup, so nothing is written.
    store::SetTreeRowCount(tree, store::kBackupListId, 3, tree.RowOfItem(february), store::kViewTrash);
    EXPECT_EQ(tree.GetItemText(february, store::kTreeColumnCount), "7") << "only while the backup is shown";
    store::SetTreeRowCount(tree, store::kBackupListId, 3, tree.RowOfItem(february), store::kViewBackup);
    EXPECT_EQ(tree.GetItemText(february, store::kTreeColumnCount), "3");
    // Writing a count while the backup is shown also replaces the NoIndex image with the plain
    // folder image.
    EXPECT_EQ(tree.Item(february).image, store::kTreeImageFolder) << "its list exists now";
    // Finds the month row by year and month instead of by row, and writes only its stored count.
    store::SetBackupTreeRowCount(tree, 2008, 1, 12);
    EXPECT_EQ(tree.GetItemInt(january, store::kTreeColumnStoredCount), 12);
    store::SetTreeRowCount(tree, store::kOtherProgramsListId, 5, -1, store::kViewOtherPrograms);
    EXPECT_EQ(tree.GetItemText(inbox, store::kTreeColumnCount), "1") << "no row selected: nothing written";
}

TEST(FolderTreeRules, ColourOfTheFirstPredicateThatHolds) {
    const struct {
        const char* name;
        TreeRowPredicates predicates;
        std::optional<uint32_t> expected;
    } cases[] = {
        {"plain row", {}, std::nullopt},
        {"forwarding before all", {true, true, true, false, false}, 0x008000},
        {"display filter before unread", {false, true, true, false, true}, 0xC80000},
        {"unread before grey", {false, false, true, false, false}, 0x000089},
        {"unusable", {false, false, false, false, true}, 0x898989},
        {"without index", {false, false, false, true, false}, 0x898989},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::TreeRowColor(c.predicates), c.expected) << c.name;
}

TEST_F(FolderTreeRulesTest, RowPredicatesReadTheFoldersAndTheirSettings) {
    // Forwarding needs both an address and option bit 0x1. The checks below clear the option, and
    // separately hide the pending list, to show each is required.
    Pane(kMain).settings.forwarding.forwardTo = "a@example.com";
    Pane(kMain).settings.forwarding.options = 0x1;
    // View mode 1 makes the second predicate hold for Archive.
    Pane(kArchive).settings.viewMode = 1;
    AddMail(kNear, 0);
    m_accounts[0].options = 0; // receiving switched off
    store::TreeRowContext context(m_lists, m_accounts, m_catalogue);
    auto predicates = [&](int id) { return store::EvaluateTreeRow(m_tree, Row(id), context); };

    EXPECT_EQ(predicates(kMain), (TreeRowPredicates{true, false, false, false, true}));
    EXPECT_EQ(predicates(kArchive), (TreeRowPredicates{false, true, false, true, true}));
    EXPECT_EQ(predicates(kNear), (TreeRowPredicates{false, false, true, true, true}));
    EXPECT_EQ(predicates(kFar), (TreeRowPredicates{false, false, false, false, true}))
        << "its directory is missing";
    EXPECT_EQ(predicates(store::kTrashListId), TreeRowPredicates{});
    // A row of -1 gives all predicates false instead of failing.
    EXPECT_EQ(store::EvaluateTreeRow(m_tree, -1, context), TreeRowPredicates{});

    // Catalogue entry 2 is the pending list.
    m_catalogue.Entry(common::kFolderTreeTable, 2).show = 0; // the pending list is off
    EXPECT_FALSE(predicates(kMain).forwardsMail) << "nothing is forwarded without the pending list";
    Pane(kMain).settings.forwarding.options = 0;
    m_catalogue.Entry(common::kFolderTreeTable, 2).show = 1;
    EXPECT_FALSE(predicates(kMain).forwardsMail) << "forwarding switched off";
}

TEST_F(FolderTreeRulesTest, ABackupMonthWithoutItsListIsGrey) {
    m_lists.paths().backupFolder = (m_dir / "Backup").string();
    // Only January has list.txt, so only January is expected to have an index.
    testsupport::WriteFile(m_dir / "Backup/2008年/01月/list.txt", "");
    TreeItemStore tree;
    AddRow(tree, "2008年", 0, true, store::kBackupListId);
    AddRow(tree, "01月", 3, false, store::kBackupListId, "131596289");
    AddRow(tree, "02月", 3, false, store::kBackupListId, "131596290");
    // A non-recursive expand is enough here: rows 0, 1 and 2 are the year, January and February.
    tree.ExpandItem(0, false);
    store::TreeRowContext context(m_lists, m_accounts, m_catalogue);
    EXPECT_TRUE(store::EvaluateTreeRow(tree, 1, context).hasIndex);
    EXPECT_FALSE(store::EvaluateTreeRow(tree, 2, context).hasIndex);
    EXPECT_TRUE(store::EvaluateTreeRow(tree, 0, context).hasIndex) << "a year row has no index to miss";
}

TEST(FolderTreeRules, WhereListRowsMayBeDropped) {
    // The third argument to FolderTreeHitTest is 2, so ids 21000 and 21001 are receive folders and
    // 21002 is a user folder.
    constexpr int kReceive = 21000, kUser = 21002; // two receive folders
    const struct {
        const char* name;
        int source;
        int target;
        DropHit expected;
    } cases[] = {
        {"trash on trash", 1030, 1030, {}},
        {"no row under the point", 21000, 0, {}},
        {"sent on the trash", 1034, 1030, {1030, 1}},
        {"drafts on the junk senders", 1033, 1074, {1074, 1}},
        {"pending on a user folder", 1038, kUser, {kUser, 0}},
        {"sent on a receive folder", 1034, kReceive, {}},
        {"sent on the address list", 1034, 1260, {}},
        {"address list on the trash", 1260, 1030, {1030, 1}},
        {"address list on a folder", 1260, kUser, {}},
        {"trash on the junk list", 1030, 1031, {1031, 1}},
        {"trash on a receive folder", 1030, kReceive, {kReceive, 1}},
        {"trash on the backup", 1030, 41000, {41000, 1}},
        {"trash on the address list", 1030, 1260, {1260, 2}},
        {"trash on the drafts", 1030, 1033, {}},
        {"other program on a folder", 42000, kReceive, {kReceive, 2}},
        {"other program on the trash", 42000, 1030, {}},
        {"folder on another folder", kReceive, kUser, {kUser, 0}},
        {"folder on the trash", kUser, 1030, {1030, 1}},
        {"junk on the address list", 1031, 1260, {1260, 2}},
        {"folder on the junk list", kUser, 1031, {1031, 2}},
        {"folder on the sent list", kUser, 1034, {}},
        {"folder on a heading", kUser, 40002, {}},
        {"backup on a folder", 41000, kUser, {kUser, 0}},
        {"a list that drops nothing", 1261, kUser, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::FolderTreeHitTest(c.source, c.target, 2), c.expected) << c.name;
}

TEST_F(FolderTreeRulesTest, DoubleClickAndSelectedAccountNeedAReceiveFolder) {
    // main is a top-level receive folder of account 0, so both calls return that account.
    EXPECT_EQ(store::DoubleClickReceiveAccount(m_tree, Row(kMain), m_lists.folders()), 0);
    EXPECT_EQ(store::GetSelectedFolderAccount(m_tree, Row(kMain), m_lists.folders()), 0);
    // sub has no row until main is expanded.
    m_tree.ExpandItem(m_tree.ItemOfRow(Row(kMain)), false);
    EXPECT_EQ(store::DoubleClickReceiveAccount(m_tree, Row(kSub), m_lists.folders()), std::nullopt)
        << "a sub-folder receives nothing";
    EXPECT_EQ(store::GetSelectedFolderAccount(m_tree, Row(kSub), m_lists.folders()), 0);
    // A user folder, the trash, -1 and an out-of-range row 999 all give nullopt from both calls.
    for (int row : {Row(kArchive), Row(store::kTrashListId), -1, 999}) {
        EXPECT_EQ(store::DoubleClickReceiveAccount(m_tree, row, m_lists.folders()), std::nullopt) << row;
        EXPECT_EQ(store::GetSelectedFolderAccount(m_tree, row, m_lists.folders()), std::nullopt) << row;
    }
}

TEST_F(FolderTreeRulesTest, AFolderInACollapsedBranchIsShownAndSelected) {
    m_tree.CollapseItem(0);
    ASSERT_EQ(m_tree.RowCount(), 1);
    // The root is collapsed, so sub has no row. Selecting it expands its ancestors and returns the
    // new row, which sits directly after main.
    const int row = store::SelectTreeRowForList(m_tree, m_lists.folders(), kSub);
    EXPECT_EQ(m_tree.GetRowText(row, 0), "sub");
    EXPECT_EQ(m_tree.GetRowText(row - 1, 0), "main");
    EXPECT_FALSE(m_tree.IsItemCollapsed(0));

    EXPECT_EQ(store::SelectTreeRowForList(m_tree, m_lists.folders(), store::kTrashListId),
              Row(store::kTrashListId));
    // An id with no in-use folder returns -1 and leaves the tree as it is.
    EXPECT_EQ(store::SelectTreeRowForList(m_tree, m_lists.folders(), 21040), -1) << "no such folder";

    // With the mail folders hidden their folders have no rows: the heading of the group instead.
    m_catalogue.Entry(common::kFolderTreeTable, 10).show = 0;
    m_catalogue.Entry(common::kFolderTreeTable, 0).show = 1;
    Build();
    EXPECT_EQ(store::SelectTreeRowForList(m_tree, m_lists.folders(), kArchive), -1)
        << "no mail-folder heading";
    const int sub = store::SelectTreeRowForList(m_tree, m_lists.folders(), kSub);
    EXPECT_EQ(m_tree.GetRowText(sub, 0), "sub");
}

TEST(FolderTreeOpen, WhatARowOpens) {
    TreeItemStore tree;
    // One row of each kind the open rules distinguish. The extra texts carry the web tab number
    // and the other program's folder path.
    AddRow(tree, "root", 0, true, store::kTreeRootId, {}, store::kTreeKindRoot);
    const int receive =
        AddRow(tree, "recv", 1, true, store::kTreeReceiveGroupId, {}, store::kTreeKindReceiveGroup);
    AddRow(tree, "main", 2, false, 21000);
    AddRow(tree, "trash", 1, false, store::kTrashListId);
    AddRow(tree, "backup", 1, true, store::kTreeBackupId);
    AddRow(tree, "2008年", 2, true, store::kBackupListId);
    AddRow(tree, "01月", 3, false, store::kBackupListId, "131596289");
    AddRow(tree, "web", 1, true, store::kTreeWebMailId);
    AddRow(tree, "tab", 2, false, store::kTreeWebTabId, "3");
    AddRow(tree, "other", 1, true, store::kTreeOtherProgramsId, "/store", store::kTreeKindOtherNode);
    AddRow(tree, "inbox", 2, false, store::kOtherProgramsListId, "/store/inbox");
    AddRow(tree, "folders", 1, true, store::kTreeFolderGroupId, {}, store::kTreeKindFolderGroup);
    AddRow(tree, "Archive", 2, false, 21002);
    AddRow(tree, "broadcast", 1, false, store::kTreeBroadcastId);
    tree.ExpandItem(0, true);
    // The same context as the lambda's default, except that the view is the mail folder view.
    const store::TreeOpenContext folderView{store::kViewMailFolder, 0, 2, 1, 4};

    auto open = [&](const std::string& name, const store::TreeOpenContext& context = {0, 0, 2, 1, 4}) {
        // Returns the decision for the first visible row with that name, or an empty decision when
        // no row matches.
        for (int row = 0; row < tree.RowCount(); ++row)
            if (tree.GetRowText(row, 0) == name)
                return store::DecideTreeOpen(tree, row, context);
        return store::TreeOpenDecision{};
    };
    EXPECT_EQ(open("root").action, TreeOpenAction::kShowAbout);
    EXPECT_EQ(open("backup").action, TreeOpenAction::kNothing);
    EXPECT_EQ(open("2008年").action, TreeOpenAction::kNothing);
    EXPECT_EQ(open("other").action, TreeOpenAction::kNothing) << "a heading";
    // An expanded heading opens nothing. Only collapsed headings move the current folder, as the
    // cases below show.
    EXPECT_EQ(open("recv", folderView).action, TreeOpenAction::kNothing) << "an expanded heading";

    const store::TreeOpenDecision trash = open("trash");
    EXPECT_EQ(trash.action, TreeOpenAction::kOpenList);
    EXPECT_EQ(trash.viewKind, store::kViewTrash);
    const store::TreeOpenDecision month = open("01月");
    EXPECT_EQ(month.viewKind, store::kViewBackup);
    EXPECT_EQ(month.backupSubfolder, "2008年/01月");
    // The tab's extra text "3" becomes the web tab number. The web heading itself gives -1.
    EXPECT_EQ(open("tab").webTab, 3);
    EXPECT_EQ(open("tab").viewKind, store::kViewWebMail);
    EXPECT_EQ(open("web").webTab, -1);
    EXPECT_EQ(open("inbox").otherProgramFolder, "/store/inbox");
    EXPECT_EQ(open("inbox").viewKind, store::kViewOtherPrograms);
    EXPECT_EQ(open("broadcast").viewKind, store::kViewBroadcast);
    const store::TreeOpenDecision folder = open("Archive");
    EXPECT_EQ(folder.viewKind, store::kViewMailFolder);
    EXPECT_TRUE(folder.selectFolder);
    EXPECT_EQ(folder.listId, 21002);

    // Collapsed headings move the current folder into their group.
    tree.CollapseItem(receive);
    tree.CollapseItem(store::FindTreeItem(tree, store::kTreeFolderGroupId));
    // The ordinal moved to is 1 for the receive heading and 4 for the folder heading, the same
    // numbers as the last two context values. The move is skipped when the current ordinal already
    // lies in that heading's group, and the folder heading never moves it outside the folder view.
    const struct {
        const char* name;
        const char* heading;
        store::TreeOpenContext context;
        int expectedOrdinal; // -1: nothing happens
    } cases[] = {
        {"receive heading outside the folder view", "recv", {store::kViewTrash, 3, 2, 1, 4}, 1},
        {"receive heading while a user folder is current", "recv", {0, 3, 2, 1, 4}, 1},
        {"receive heading while a receive folder is current", "recv", {0, 0, 2, 1, 4}, -1},
        {"folder heading while a receive folder is current", "folders", {0, 0, 2, 1, 4}, 4},
        {"folder heading while a user folder is current", "folders", {0, 3, 2, 1, 4}, -1},
        {"folder heading outside the folder view", "folders", {store::kViewTrash, 0, 2, 1, 4}, -1},
    };
    for (const auto& c : cases) {
        const store::TreeOpenDecision decision = open(c.heading, c.context);
        EXPECT_EQ(decision.action,
                  c.expectedOrdinal < 0 ? TreeOpenAction::kNothing : TreeOpenAction::kMoveCurrentFolder)
            << c.name;
        EXPECT_EQ(decision.currentFolderOrdinal, c.expectedOrdinal) << c.name;
    }
}
