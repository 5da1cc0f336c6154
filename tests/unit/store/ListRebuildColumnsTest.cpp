// The column side of a list rebuild: saved widths put back on the columns and written from them,
// a column widened to fill the list, and the backup part a tree row asks to rebuild.

#include "store/ListRebuildColumns.h"

#include <gtest/gtest.h>

#include "store/ListIds.h"
#include "store/ListRebuildScope.h"
#include "store/PaneSettings.h"
#include "store/StartLists.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;

namespace {

// A pane with shown columns of these widths, then the hidden file and flag columns.
ListPane PaneOfWidths(const std::vector<int>& widths) {
    // The shown columns come first, then the file and flag columns with width 0. For widths {50,
    // 60} the pane holds 50, 60, 0, 0.
    ListPane pane;
    pane.listId = store::kFirstFolderListId;
    for (int width : widths)
        pane.columns.columns.push_back({"c", width});
    // Count() is read before each push, so the index stored is the one the next column takes. With
    // three shown columns fileColumn is 3 and flagColumn is 4.
    pane.columns.fileColumn = pane.columns.Count();
    pane.columns.columns.push_back({"ﾌｧｲﾙ名", 0});
    pane.columns.flagColumn = pane.columns.Count();
    pane.columns.columns.push_back({"Flag", 0});
    return pane;
}

// Gives the width of every column, hidden ones included, in column order, which is why each
// expected vector below ends in two zeros.
std::vector<int> Widths(const ListPane& pane) {
    return pane.columns.Widths();
}

} // namespace

TEST(ListRebuildColumns, SavedWidthsGoOnTheShownColumnsAndLeaveZerosAndTheHiddenColumnsAlone) {
    ListPane pane = PaneOfWidths({50, 60, 70});
    // Saved widths run in column order over all five columns. With shown widths {50, 60, 70}, 80
    // and 90 replace the first and third, the 0 leaves 60, and the 40 and 30 at the file and flag
    // indexes are not applied.
    pane.settings.columnWidths = {80, 0, 90, 40, 30};
    EXPECT_TRUE(store::ApplySavedColumnWidths(pane));
    EXPECT_EQ(Widths(pane), (std::vector<int>{80, 60, 90, 0, 0}))
        << "a 0 keeps the width; file and flag stay hidden";
    // A call that changes something also copies the resulting widths into pane.columnWidths.
    EXPECT_EQ(pane.columnWidths, Widths(pane));
    EXPECT_FALSE(store::ApplySavedColumnWidths(pane)) << "nothing left to change";
}

// Round trip through the settings file: the trash pane gets widths {50, 222} plus the two hidden
// columns, and it is saved through a SecretBox kept under the temporary data folder.
TEST(ListRebuildColumns, TheSettingsFileKeepsTheWidthsTheListShowsAndTheNextLoadPutsThemBack) {
    testsupport::TempDir dir;
    store::ListSet lists;
    common::DisplayItemCatalogue catalogue;
    store::InitListPanes(lists, catalogue);
    lists.paths().mailRoot = dir / "Mail";
    fs::create_directories(dir / "Mail/Dust");
    ListPane& trash = *lists.FindList(store::kTrashListId);
    trash.columns = PaneOfWidths({50, 60}).columns;
    trash.columns.columns[1].width = 222; // the user widened a column
    const common::SecretBox box(dir / "data");
    ASSERT_TRUE(store::SavePaneSettings(trash, lists, box));

    // The column is set back to 60 before loading, so only the load can bring 222 back; a load
    // that did nothing would leave 60.
    trash.columns.columns[1].width = 60;
    ASSERT_TRUE(store::LoadPaneSettings(trash, lists, common::AccountTable{}, box));
    EXPECT_EQ(Widths(trash), (std::vector<int>{50, 222, 0, 0}));
}

TEST(ListRebuildColumns, StretchFillsTheListWidthAndOnlyGrowsUnlessExact) {
    struct Case {
        const char* name;
        std::vector<int> widths;
        int column, lastColumn, clientWidth;
        bool exact;
        std::vector<int> expected;
    };
    // In the first case the other columns up to lastColumn take 50 + 30 = 80, so column 1 becomes
    // 400 - 80 = 320. With lastColumn 1 only the 50 counts, giving 350. A column already wider is
    // kept unless exact asks for the fitting width. When the others take 300 + 200 = 500 of 400
    // there is no room, so nothing changes even with exact.
    const Case cases[] = {
        {"grows to fill", {50, 100, 30}, 1, 2, 400, false, {50, 320, 30, 0, 0}},
        {"columns past the last are not counted", {50, 100, 30}, 1, 1, 400, false, {50, 350, 30, 0, 0}},
        {"already wide enough: kept", {50, 400, 30}, 1, 2, 400, false, {50, 400, 30, 0, 0}},
        {"exact: shrinks to fit", {50, 400, 30}, 1, 2, 400, true, {50, 320, 30, 0, 0}},
        {"no room left: kept", {300, 100, 200}, 1, 2, 400, true, {300, 100, 200, 0, 0}},
        {"a list of no width: kept", {50, 100}, 1, 1, 0, false, {50, 100, 0, 0}},
        {"no such column: kept", {50, 100}, 7, 1, 400, false, {50, 100, 0, 0}},
    };
    // Each case builds a fresh pane, so no width carries over from the case before.
    for (const Case& c : cases) {
        ListPane pane = PaneOfWidths(c.widths);
        store::StretchListColumn(pane, c.column, c.lastColumn, c.clientWidth, c.exact);
        EXPECT_EQ(Widths(pane), c.expected) << c.name;
    }
}

TEST(ListRebuildScope, TheTreeRowPicksAllYearsOneYearOrOneMonth) {
    store::TreeItemStore tree;
    // Rows are inserted in order, so they get indexes 0 to 4: the folder root, the backup row, a
    // year, a month and a folder list row. Each row stores its id in the tree id column, and both
    // the year and the month carry the backup list id.
    auto add = [&](const std::string& text, int level, int id) {
        const int item = tree.InsertItem(text, 0, level, level < 3);
        tree.StoreItemInt(item, store::kTreeColumnId, id);
    };
    add("フォルダ", 0, 40000);
    add("バックアップ", 1, store::kTreeBackupId);
    add("2024年", 2, store::kBackupListId);
    add("03月", 3, store::kBackupListId);
    add("受信箱", 1, store::kFirstFolderListId);
    tree.ExpandItem(0, true);
    const fs::path backup = "/b";
    const std::string shown = "/b/2023年/12月";

    struct Case {
        const char* name;
        int row;
        fs::path backupFolder;
        store::BackupScope scope;
        fs::path path;
        std::string shownName;
    };
    // The backup row gives the whole backup folder and a year row gives its own folder. A month
    // row gives year/month, with the month as the shown name. Row 4 is not a backup row, and both
    // it and row -1 fall back to the shown month, whose name is its last path part. An empty
    // backup folder gives kNone even for the backup row.
    const Case cases[] = {
        {"the backup root: every year", 1, backup, store::BackupScope::kAll, "/b", ""},
        {"a year row", 2, backup, store::BackupScope::kYear, "/b/2024年", ""},
        {"a month row", 3, backup, store::BackupScope::kMonth, "/b/2024年/03月", "03月"},
        {"another row: the shown month", 4, backup, store::BackupScope::kMonth, shown, "12月"},
        {"no row: the shown month", -1, backup, store::BackupScope::kMonth, shown, "12月"},
        {"no backup folder", 1, "", store::BackupScope::kNone, "", ""},
    };
    for (const Case& c : cases) {
        const store::BackupRebuildTarget target =
            store::BackupRebuildTargetOfRow(tree, c.row, c.backupFolder, shown);
        EXPECT_EQ(target.scope, c.scope) << c.name;
        EXPECT_EQ(target.path, c.path) << c.name;
        EXPECT_EQ(target.shownName, c.shownName) << c.name;
    }
    EXPECT_EQ(store::BackupRebuildTargetOfRow(tree, 4, backup, "").scope, store::BackupScope::kNone)
        << "nothing shown and no backup row";
}
