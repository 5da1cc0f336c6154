/*
 * Tests how GatherListPopup and GatherTreePopup collect the facts a popup menu needs into a
 * PopupContext. The fixture points a ListSet's paths at a temporary directory and fills folder
 * entry 2 with two rows, then passes it with AppSettings through Sources. The tests check the
 * facts drawn from the selected rows (counts, read state, mark) and the window options (receive
 * busy, folder count, a waiting copy list). They also check the folder facts (kind, nesting, view
 * mode, whether its directory exists, forwarding), how drafts and address rows are told apart by
 * their files, and how rows of the other program's store find their folder.
 */
#include "mainwnd/PopupGather.h"

#include <gtest/gtest.h>

#include "store/MailState.h"
#include "support/TempDir.h"

namespace mainwnd {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

class PopupGatherTest : public ::testing::Test {
protected:
    // Entry 2 is the only folder marked in use, which is why folderCount comes back as 1. Its
    // directory is created first, so directoryExists starts true.
    PopupGatherTest() {
        m_lists.paths().dataFolder = m_dir.path();
        m_lists.paths().mailRoot = m_dir / "Mail";
        fs::create_directories(m_dir / "Mail/Recv/box");
        store::ListPane& folder = m_lists.folders().Entry(2);
        folder.inUse = true;
        folder.folderKind = store::kFolderUser;
        folder.nestingLevel = 1;
        folder.ordinal = 4;
        folder.folderPath = (m_dir / "Mail/Recv/box").string();
        folder.settings.viewMode = 1;
        folder.settings.forwarding.forwardTo = "a@example.jp";
        // Expected back unchanged as forwardFlag, and the non-empty forwardTo gives forwardToSet.
        folder.settings.forwarding.options = 0x101;
        WithRowColumns(folder);
        // Cells follow WithRowColumns: file name, flag, mark. Row 0 has flag "0" and no mark,
        // while row 1 has flag "1" and a mark symbol.
        folder.rows.Append(store::ListRow{{"a_10000000.eml", "0", ""}});
        folder.rows.Append(store::ListRow{{"b_11000000.eml", "1", store::MarkSymbol(2).symbol}});
    }

    // Column indexes the gather code reads rows by; every list whose rows the tests fill must get
    // them first.
    static void WithRowColumns(store::ListPane& pane) {
        pane.columns.fileColumn = 0;
        pane.columns.flagColumn = 1;
        pane.markColumn = 2;
    }

    // Each gather call gets a fresh bundle of the fixture's list set and settings with the same
    // fixed values, under which receiveBusy is expected true.
    PopupSources Sources() { return {m_lists, m_settings, 0, true, false}; }

    TempDir m_dir;
    store::ListSet m_lists;
    common::AppSettings m_settings;
};

TEST_F(PopupGatherTest, FolderEntryAndFirstSelectedRow) {
    // Folder list ids count from kFirstFolderListId, so this id names entry 2 built in the
    // constructor.
    const int id = store::kFirstFolderListId + 2;
    // Selection {1, 0} puts row 1 first. read and hasMark come from that first row's flag "1" and
    // mark, while both rows count as selected.
    PopupContext context = GatherListPopup(Sources(), id, {1, 0});
    EXPECT_EQ(context.listId, id);
    EXPECT_EQ(context.selection.rowCount, 2);
    EXPECT_EQ(context.selection.selectedCount, 2);
    EXPECT_TRUE(context.selection.read);
    EXPECT_TRUE(context.selection.hasMark);
    EXPECT_TRUE(context.options.receiveBusy);
    EXPECT_EQ(context.options.folderCount, 1);
    EXPECT_FALSE(context.options.copyListPending);
    ASSERT_TRUE(context.folder.has_value());
    EXPECT_EQ(context.folder->kind, store::kFolderUser);
    EXPECT_EQ(context.folder->nestingLevel, 1);
    EXPECT_EQ(context.folder->viewMode, 1);
    EXPECT_TRUE(context.folder->directoryExists);
    EXPECT_TRUE(context.folder->forwardToSet);
    EXPECT_EQ(context.folder->forwardFlag, 0x101u);

    // With only row 0 selected, its flag "0" and empty mark make both facts false.
    context = GatherListPopup(Sources(), id, {0});
    EXPECT_FALSE(context.selection.read);
    EXPECT_FALSE(context.selection.hasMark);

    // A copy list waiting and the folder's directory gone.
    WriteFile(m_dir / "copyf.txt", "x\r\n");
    // The folder entry still names the directory, but it is gone now, so directoryExists turns
    // false.
    fs::remove(m_dir / "Mail/Recv/box");
    context = GatherTreePopup(Sources(), id, 3, "");
    EXPECT_TRUE(context.options.copyListPending);
    EXPECT_FALSE(context.folder->directoryExists);
    EXPECT_EQ(context.treeLevel, 3);
    // A free entry has no folder.
    EXPECT_FALSE(GatherTreePopup(Sources(), store::kFirstFolderListId + 9, 2, "").folder.has_value());
}

TEST_F(PopupGatherTest, DraftsAndAddressRowsAreToldApartByTheirFiles) {
    // In the drafts list the file name alone decides: "N0001.txt" is not a template while
    // "L0002.txt" is.
    store::ListPane& drafts = *m_lists.FindList(store::kDraftsListId);
    WithRowColumns(drafts);
    drafts.rows.Append(store::ListRow{{"N0001.txt"}});
    drafts.rows.Append(store::ListRow{{"L0002.txt"}});
    EXPECT_FALSE(GatherListPopup(Sources(), store::kDraftsListId, {0}).selection.isTemplate);
    EXPECT_TRUE(GatherListPopup(Sources(), store::kDraftsListId, {1}).selection.isTemplate);

    store::ListPane& addresses = *m_lists.FindList(store::kAddressListId);
    WithRowColumns(addresses);
    addresses.folderPath = (m_dir / "Group").string();
    // Only team.txt exists under the list's folder path. That row counts as a group list, while
    // someone.vcf, with no file on disk, does not.
    WriteFile(m_dir / "Group/team.txt", "x");
    addresses.rows.Append(store::ListRow{{"team.txt"}});
    addresses.rows.Append(store::ListRow{{"someone.vcf"}});
    EXPECT_TRUE(GatherListPopup(Sources(), store::kAddressListId, {0}).selection.isGroupList);
    EXPECT_FALSE(GatherListPopup(Sources(), store::kAddressListId, {1}).selection.isGroupList);
}

// A row of the other program's store offers its imports for a folder of it: a directory of a
// store of mail folders, any path below a ".dbx" store (its folders are no directories).
TEST_F(PopupGatherTest, AnOtherProgramRowHasItsFolderInEitherKindOfStore) {
    const std::string store = (m_dir / "store").string();
    fs::create_directories(m_dir / "store/Inbox");
    // The store starts out as plain folders, so a row needs an existing directory below it: Inbox
    // exists, the other name does not.
    m_lists.paths().otherStoreFolder = store;
    const auto hasIndex = [&](const std::string& column4) {
        return GatherTreePopup(Sources(), store::kOtherProgramsListId, 2, column4).options.treeRowHasIndex;
    };
    EXPECT_TRUE(hasIndex(store + "/Inbox"));
    EXPECT_FALSE(hasIndex(store + "/受信トレイ"));
    // Once the store is not plain folders, any path below it counts even without a directory, but
    // a path outside it still does not.
    m_lists.paths().otherStoreIsPlainFolders = false;
    EXPECT_TRUE(hasIndex(store + "/受信トレイ"));
    EXPECT_FALSE(hasIndex((m_dir / "elsewhere").string()));
    EXPECT_TRUE(GatherTreePopup(Sources(), store::kOtherProgramsListId, 2, store + "/下書き")
                    .options.externalDraftsFolder);
}

// The path must lie below the store, and a drafts folder or anything beneath it counts. An empty
// store path matches nothing.
TEST(PopupGatherRulesTest, ExternalDraftsFolderIsJudgedBelowTheStore) {
    EXPECT_TRUE(IsExternalDraftsFolder("/st", "/st/下書き"));
    EXPECT_TRUE(IsExternalDraftsFolder("/st", "/st/Drafts/sub"));
    EXPECT_FALSE(IsExternalDraftsFolder("/st", "/st/Inbox"));
    EXPECT_FALSE(IsExternalDraftsFolder("/st", "/other/Drafts"));
    EXPECT_FALSE(IsExternalDraftsFolder("", "/st/Drafts"));
}

} // namespace
} // namespace mainwnd
