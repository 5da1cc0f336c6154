// The folder tree built from a data folder: catalogue items, folders, web tabs, backup folders,
// and the expanded states kept across rebuilds.

#include "store/FolderTreeBuild.h"

#include <gtest/gtest.h>

#include "store/BackupTreeScan.h"
#include "store/FolderTreeRows.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::TreeItemStore;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Fixture that lays out a data folder with mail folders, one outside folder registered in
// Folder.txt, and a backup tree that mixes real month folders with ones that must be skipped, then
// rebuilds the folder table so each test starts from the same folders.
class FolderTreeBuildTest : public ::testing::Test {
protected:
    // Order matters: every directory and Folder.txt must exist before RebuildFolders reads them.
    // The paths are also set on m_lists, so later lookups such as the address list's folder path
    // resolve inside the temporary directory.
    FolderTreeBuildTest() {
        m_lists.paths().dataFolder = data();
        m_lists.paths().mailRoot = data() / "Mail";
        m_lists.paths().backupFolder = backup().string();
        // The two account names match Recv/main and Recv/work, which land under the receive
        // heading in the expected tree. Recv/Archive matches no account and lands under the
        // mail-folders heading instead.
        m_accounts[0].identName = "main";
        m_accounts[1].identName = "work";
        for (const char* folder : {"Recv/main", "Recv/work/Projects", "Recv/Archive", "Dust", "Spam"})
            fs::create_directories(data() / "Mail" / folder);
        fs::create_directories(data() / "Outside");
        // This single Folder.txt line names the Outside directory, which becomes the "Outside" row
        // with image 19 after Archive.
        WriteFile(data() / "Folder.txt", "0 0 0 0 0 0 0 0 |" + (data() / "Outside").string() + "\r\n");
        // Only 2008年/01月 and 2008年/02月 should become month rows: 2005 is before 2006, which the
        // tests treat as no backup, 13 is no month, and "notes" is no month name.
        for (const char* month : {"2005年/01月", "2008年/01月", "2008年/02月", "2008年/13月", "2008年/notes"})
            fs::create_directories(backup() / month);
        // list.txt makes January show image 9, while February has no list.txt and shows image 11.
        // The new-version test also expects this file to be removed.
        WriteFile(backup() / "2008年/01月/list.txt", "");
        // Of the files below, only a.eml and b.EML are counted, which gives January the expected
        // count of 2. The extension match ignores case. The empty file, the file named in .hidden,
        // the text file and the directory called dir.eml are all left out.
        WriteFile(backup() / "2008年/01月/a.eml", "mail");
        WriteFile(backup() / "2008年/01月/b.EML", "mail");
        WriteFile(backup() / "2008年/01月/empty.eml", "");
        WriteFile(backup() / "2008年/01月/hidden.eml", "mail");
        WriteFile(backup() / "2008年/01月/.hidden", "hidden.eml\n");
        WriteFile(backup() / "2008年/01月/note.txt", "text");
        fs::create_directories(backup() / "2008年/01月/dir.eml");
        WriteFile(backup() / "2008年/02月/c.eml", "mail");
        RebuildFolders();
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path backup() const { return m_dir / "Backup"; }

    // Reads the folder table back from disk with an empty set of registered outside slots. The
    // constructor calls it, and the expanded-state test calls it again after saving state, to act
    // like a restart.
    void RebuildFolders() {
        store::FolderRebuildInput input;
        input.dataFolder = data();
        input.mailRoot = data() / "Mail";
        store::OutsideFolderSlots registered;
        store::RebuildFolderTable(m_lists.folders(), m_accounts, input, registered);
    }

    // Archive is the current folder. There are three web tabs: one with no icon path, one whose
    // icon file never exists, and one whose icon exists only when a test writes 1.ico. loadFavicon
    // records each file name it is asked for and reports success.
    store::FolderTreeSource Source() {
        store::FolderTreeSource source(m_catalogue, m_lists, m_accounts);
        source.view.viewKind = store::kViewMailFolder;
        source.view.currentFolderListId = FolderId("Archive");
        source.webTabs = {
            {"ホーム", {}}, {"Web mail", m_dir / "missing.ico"}, {"With icon", m_dir / "1.ico"}};
        source.loadFavicon = [this](const fs::path& file) {
            m_favicons.push_back(file.filename().string());
            return true;
        };
        return source;
    }

    // Scans all kFolderCount slots for an in-use folder with that display name and returns its
    // list id. It returns 0 when no folder matches, so a misspelt name cannot equal a real id.
    int FolderId(const std::string& name) {
        for (int n = 0; n < store::kFolderCount; ++n)
            if (m_lists.folders().Entry(n).inUse && m_lists.folders().Entry(n).displayName == name)
                return m_lists.folders().Entry(n).listId;
        return 0;
    }

    // Every item as "level name image id kind count extra", shown items marked with "*".
    std::vector<std::string> Items() const {
        std::vector<std::string> lines;
        for (int item = 0; item < m_tree.ItemCount(); ++item) {
            // RowOfItem is negative for an item that has no row because one of its ancestors is
            // collapsed. Such items get a leading space instead of "*".
            std::string line = std::string(m_tree.RowOfItem(item) >= 0 ? "*" : " ") +
                               std::to_string(m_tree.GetItemLevel(item)) + " " + m_tree.GetItemText(item, 0) +
                               " " + std::to_string(m_tree.Item(item).image);
            // Cells 2, 3, 1 and 4 hold the id, kind, count and extra text, which gives the order
            // the comment above promises.
            for (int cell : {2, 3, 1, 4})
                line += " " + m_tree.GetItemText(item, cell);
            // Only trailing empty cells are trimmed. An empty count in the middle keeps its double
            // space, as in the web-tab lines "1633 0  0".
            while (line.back() == ' ')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // The names of the shown rows.
    std::vector<std::string> Shown() const {
        // Walks rows rather than items, so it lists only what is visible under expanded headings.
        std::vector<std::string> names;
        for (int row = 0; row < m_tree.RowCount(); ++row)
            names.push_back(m_tree.GetRowText(row, 0));
        return names;
    }

    // Clears the show flag of every catalogue entry in the folder-tree table. After this a test
    // switches single entries back on, such as entry 7 for the backup.
    void HideAllTreeItems() {
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n)
            m_catalogue.Entry(common::kFolderTreeTable, n).show = 0;
    }

    TempDir m_dir;
    common::DisplayItemCatalogue m_catalogue;
    common::AccountTable m_accounts;
    store::ListSet m_lists;
    TreeItemStore m_tree;
    // File names that loadFavicon was called with, in call order.
    std::vector<std::string> m_favicons;
};

} // namespace

TEST_F(FolderTreeBuildTest, BuildsEveryKindOfRowInCatalogueOrder) {
    // Only "With icon" gets an existing icon file. "Web mail" points at missing.ico and "ホーム" has
    // no path, so exactly one favicon load is expected.
    WriteFile(m_dir / "1.ico", "icon");
    store::FolderTreeSource source = Source();
    std::vector<std::string> otherProgramNames;
    // Stands in for the other program's tree. It inserts one level-1 item with image 17, the
    // other-node kind and id 40005, which is the last expected line.
    source.addOtherProgramTree = [&](TreeItemStore& tree, const std::string& name) {
        otherProgramNames.push_back(name);
        store::SetTreeRowData(tree, tree.InsertItem(name, 17, 1, false), store::kTreeKindOtherNode, -1,
                              40005);
    };
    const store::FolderTreeBuilt built = store::BuildFolderTree(m_tree, source);

    // The ids are read back from the rebuilt table because the rebuild assigns them, so the
    // expected lines cannot hard-code them.
    const int main = FolderId("main"), work = FolderId("work"), projects = FolderId("Projects"),
              archive = FolderId("Archive"), outside = FolderId("Outside");
    auto id = [](int listId) { return std::to_string(listId); };
    // Lines with a leading space are items hidden under collapsed parents: Projects under work,
    // the backup years and months, and the web tabs.
    const std::vector<std::string> expected = {
        "*0 Velmarquist 0 40000 9",
        "*1 受信ﾘｽﾄ 1 40001 5",
        "*2 main 9 " + id(main) + " 0",
        "*2 work 9 " + id(work) + " 0",
        " 3 Projects 9 " + id(projects) + " 0",
        "*1 ごみ箱 2 1030 0",
        "*1 未送信 3 1038 0",
        "*1 下書き 4 1033 0",
        "*1 送信済み 5 1034 0",
        "*1 宛先ﾘｽﾄ 6 1260 0",
        "*1 迷惑ﾒｰﾙ 7 1031 0",
        "*1 ﾊﾞｯｸｱｯﾌﾟ 13 40003 0 2",
        " 2 2008年 9 41000 0",
        " 3 01月 9 41000 0 2 131596289",
        " 3 02月 11 41000 0 1 131596290",
        "*1 同報ﾒｰﾙ 12 40004 0",
        "*1 Webﾒｰﾙ 14 1632 0 3",
        " 2 ホーム 15 1633 0  0",
        " 2 Web mail 16 1633 0  1",
        " 2 With icon 33 1633 0  2",
        "*1 ﾒｰﾙﾌｫﾙﾀﾞ 1 40002 3",
        "*2 Archive 9 " + id(archive) + " 0",
        "*2 Outside 19 " + id(outside) + " 0",
        "*1 Windows メール 17 40005 1",
    };
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(otherProgramNames, std::vector<std::string>{"Windows メール"});
    EXPECT_EQ(m_favicons, std::vector<std::string>{"1.ico"}) << "a missing icon file is not loaded";
    EXPECT_EQ(built.faviconCount, 1);
    // Counting items from 0 (root, receive heading, main, work, Projects, trash, 未送信), the drafts
    // row 下書き is item 7.
    EXPECT_EQ(built.draftsItem, 7);
    // Item 21 is Archive, the folder Source() makes current, so the build selects its row.
    EXPECT_EQ(built.selectRow, m_tree.RowOfItem(21)) << "the current folder's row";
    EXPECT_EQ(m_lists.FindList(store::kAddressListId)->folderPath, (data() / "Mail/Group").string());
    // Each item stores its own index in the item column. This matches item numbers even after
    // inserts from the other-program callback.
    for (int item = 0; item < m_tree.ItemCount(); ++item)
        EXPECT_EQ(m_tree.GetItemInt(item, store::kTreeColumnItem), item);
    EXPECT_FALSE(fs::exists(backup() / "2008年/01月/verup")) << "only a new version marks the months";
}

TEST_F(FolderTreeBuildTest, AFaviconThatFailsToLoadFallsBackToTheTabImage) {
    // The icon file exists, so the fallback below comes only from loadFavicon returning false.
    WriteFile(m_dir / "1.ico", "not an icon");
    store::FolderTreeSource source = Source();
    source.loadFavicon = [](const fs::path&) { return false; };
    const store::FolderTreeBuilt built = store::BuildFolderTree(m_tree, source);
    EXPECT_EQ(built.faviconCount, 0);
    // The three tabs follow the web-mail item, so +3 is "With icon", the tab whose icon failed to
    // load.
    EXPECT_EQ(m_tree.Item(store::FindTreeItem(m_tree, store::kTreeWebMailId) + 3).image,
              store::kTreeImageWebTab);
}

TEST_F(FolderTreeBuildTest, WithEveryCatalogueItemHiddenOnlyTheRootIsShown) {
    HideAllTreeItems();
    store::FolderTreeSource source = Source();
    store::BuildFolderTree(m_tree, source);
    // The root is always built, and its kind cell still reads 9 even with nothing below it.
    EXPECT_EQ(Items(), std::vector<std::string>{"*0 Velmarquist 0 40000 9"});
}

TEST_F(FolderTreeBuildTest, ANewVersionMarksEveryBackupMonthAndSwitchesTheOtherProgramOn) {
    HideAllTreeItems();
    m_catalogue.Entry(common::kFolderTreeTable, 7).show = 1; // backup
    store::FolderTreeSource source = Source();
    // Only this reason makes the build mark the backup months and switch the other-program entry
    // on. The first test, without it, expects no verup file.
    source.listRebuildReason = store::kRebuildReasonVersionUp;
    bool otherProgramAdded = false;
    source.addOtherProgramTree = [&](TreeItemStore&, const std::string&) { otherProgramAdded = true; };
    store::BuildFolderTree(m_tree, source);

    EXPECT_TRUE(otherProgramAdded);
    EXPECT_EQ(m_catalogue.IsTreeItemShown(store::kTreeOtherProgramsId), 1);
    // Each valid month gets an empty verup file and loses its list.txt. The out-of-range folders
    // checked below are untouched.
    for (const char* month : {"2008年/01月", "2008年/02月"}) {
        EXPECT_TRUE(fs::exists(backup() / month / "verup")) << month;
        EXPECT_FALSE(fs::exists(backup() / month / "list.txt")) << month;
    }
    EXPECT_FALSE(fs::exists(backup() / "2005年/01月/verup")) << "years before 2006 are no backup";
    EXPECT_FALSE(fs::exists(backup() / "2008年/13月/verup")) << "13 is no month";
    // The first item with the backup list id is the 2008年 year row, so +1 is its first month,
    // January.
    const int january = store::FindTreeItem(m_tree, store::kBackupListId) + 1;
    EXPECT_EQ(m_tree.Item(january).image, store::kTreeImageNoIndex) << "its list is to be rebuilt";
    // The stored count is still 2 because the empty verup file is not counted as mail.
    EXPECT_EQ(m_tree.GetItemInt(january, store::kTreeColumnStoredCount), 2) << "the verup file is empty";
}

TEST_F(FolderTreeBuildTest, ExpandedStatesSurviveARebuild) {
    store::FolderTreeSource source = Source();
    store::BuildFolderTree(m_tree, source);
    // Collapse the receive folders, expand "work" (hidden now) and the backup row.
    m_tree.CollapseItem(store::FindTreeItem(m_tree, store::kTreeReceiveGroupId));
    m_tree.ExpandItem(store::FindTreeItem(m_tree, FolderId("work")), false);
    m_tree.ExpandItem(store::FindTreeItem(m_tree, store::kTreeBackupId), false);
    const std::vector<std::string> before = Shown();

    // Saving writes the expanded state back: 1 for the collapsed receive heading, 2 for the
    // expanded backup row, and 1 for the trash leaf. A folder's own state goes into its collapsed
    // flag.
    store::SaveTreeState(m_tree, m_catalogue, m_lists.folders());
    EXPECT_EQ(m_catalogue.IsTreeItemShown(store::kTreeReceiveGroupId), 1);
    EXPECT_EQ(m_catalogue.IsTreeItemShown(store::kTreeBackupId), 2);
    EXPECT_EQ(m_catalogue.IsTreeItemShown(store::kTrashListId), 1);
    EXPECT_FALSE(m_lists.folders().FindInUseByListId(FolderId("work"))->collapsed);
    // The folder table is rebuilt before the tree so the folders' collapsed flags are read back,
    // as after a restart.
    RebuildFolders();
    store::BuildFolderTree(m_tree, source);
    EXPECT_EQ(Shown(), before);

    m_tree.ExpandItem(store::FindTreeItem(m_tree, store::kTreeReceiveGroupId), false);
    // work was expanded while hidden under the collapsed receive heading. Expanding the heading
    // therefore shows Projects without touching work.
    EXPECT_NE(std::find(Shown().begin(), Shown().end(), "Projects"), Shown().end())
        << "the folder kept its own state while its group was collapsed";

    m_tree.CollapseItem(0);
    store::SaveTreeState(m_tree, m_catalogue, m_lists.folders());
    // With the root collapsed, SaveTreeState leaves the earlier value 2 for the backup row in
    // place.
    EXPECT_EQ(m_catalogue.IsTreeItemShown(store::kTreeBackupId), 2) << "a collapsed root saves nothing";
}

TEST_F(FolderTreeBuildTest, TheRowOfTheShownViewIsSelected) {
    const struct {
        int viewKind;
        int currentOrdinal;
        const char* expected;
    } cases[] = {
        {store::kViewTrash, 0, "ごみ箱"},       {store::kViewBackup, 0, "ﾊﾞｯｸｱｯﾌﾟ"},
        {store::kViewWebMail, 0, "Webﾒｰﾙ"},     {store::kViewBroadcast, 0, "同報ﾒｰﾙ"},
        {store::kViewMailFolder, 0, "Archive"}, {store::kViewMailFolder, -1, ""},
    };
    // Each case builds afresh from Source(), whose current folder is Archive. An ordinal of -1 in
    // the folder view expects the selected row to read as empty text.
    for (const auto& c : cases) {
        store::FolderTreeSource source = Source();
        source.view.viewKind = c.viewKind;
        source.view.currentFolderOrdinal = c.currentOrdinal;
        const int row = store::BuildFolderTree(m_tree, source).selectRow;
        EXPECT_EQ(m_tree.GetRowText(row, 0), c.expected) << c.viewKind << " " << c.currentOrdinal;
    }
}

TEST(BackupTreeScan, MonthPathAndMissingFolder) {
    // The month is zero-padded to two digits, so 3 becomes "03月".
    EXPECT_EQ(store::BackupMonthPath("/b", 2024, 3), fs::path("/b/2024年/03月"));
    EXPECT_TRUE(store::ScanBackupFolders("/nonexistent/backup", true).empty());
    EXPECT_TRUE(store::ScanBackupFolders("", false).empty());
    EXPECT_EQ(store::CountVisibleFiles("/nonexistent", "eml"), 0);
}
