// The rows of the copy-to-folder dialog and of the folder management table: what each offers,
// what a click toggles and what OK stores.

#include <gtest/gtest.h>

#include "store/CopyTargetRows.h"
#include "store/FolderSwitchTable.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;
using testsupport::TempDir;

namespace {

// Seven folders sit at entries 10 to 16; alpha receives and beta does not, and every folder but
// Gone has a real directory under the temporary one.
class FolderPickRowsTest : public ::testing::Test {
protected:
    // Ordinals: 0 acct "alpha", 1 its sub-folder, 2 acct "beta", 3 user "Work", 4 user "Gone" (no
    // directory), 5 outside, 6 outside on the start drive.
    FolderPickRowsTest() {
        // Only alpha gets kAccountReceives, so its rows show the on image and beta's the off
        // image.
        m_accounts[0].identName = "alpha";
        m_accounts[0].options = common::kAccountReceives;
        m_accounts[1].identName = "beta";
        add(0, "alpha", "Recv/alpha", store::kFolderAccountReceive, 0, 0);
        add(1, "sub", "Recv/alpha/sub", store::kFolderAccountReceive, 0, 1);
        add(2, "beta", "Recv/beta", store::kFolderAccountReceive, 1, 0);
        add(3, "Work", "Recv/Work", store::kFolderUser, store::kNoAccount, 0);
        add(4, "Gone", "", store::kFolderUser, store::kNoAccount, 0);
        add(5, "Outside", "out", store::kFolderOutside, store::kNoAccount, 0);
        add(6, "Stick", "stick", store::kFolderOutsideStartDrive, store::kNoAccount, 0);
    }

    // Entry 10 + ordinal holds the folder, so entry order and ordinal order differ.
    ListPane& add(int ordinal, const std::string& name, const std::string& dir, int kind, uint8_t account,
                  int level) {
        ListPane& entry = m_folders.Entry(10 + ordinal);
        entry.inUse = true;
        entry.ordinal = ordinal;
        entry.displayName = name;
        // An empty dir stands for a folder whose directory is missing: the path points under
        // m_dir/missing and nothing is created, so the tables leave Gone out.
        entry.folderPath = dir.empty() ? (m_dir / "missing" / name).string() : (m_dir / dir).string();
        if (!dir.empty())
            fs::create_directories(entry.folderPath);
        entry.folderKind = kind;
        entry.accountIndex = account;
        entry.nestingLevel = level;
        return entry;
    }
    // Lookup is by ordinal, not by entry, because entries start at 10; id gives the list id the
    // functions take as the source.
    ListPane& folder(int ordinal) { return *m_folders.FindFolderByOrdinal(ordinal); }
    int id(int ordinal) { return folder(ordinal).listId; }

    TempDir m_dir;
    store::FolderTable m_folders;
    common::AccountTable m_accounts;
};

// Joins each row's text and icon number, e.g. "sub:263", so a whole list compares in one
// expectation.
std::vector<std::string> Texts(const std::vector<store::CopyTargetRow>& rows) {
    std::vector<std::string> texts;
    for (const store::CopyTargetRow& row : rows)
        texts.push_back(row.text + ":" + std::to_string(row.icon));
    return texts;
}

TEST_F(FolderPickRowsTest, CopyTargetsAreEveryFolderInTreeOrderButTheSourceAndMissingDirectories) {
    using V = std::vector<std::string>;
    // The source and Gone are never offered; the rest come in ordinal order, and a sub-folder and
    // a user folder get the same icon number.
    EXPECT_EQ(Texts(store::CopyTargetRows(m_folders, m_accounts, id(3))),
              (V{"alpha:281", "sub:263", "beta:281", "Outside:492", "Stick:495"}));
    EXPECT_EQ(Texts(store::CopyTargetRows(m_folders, m_accounts, id(0))),
              (V{"sub:263", "beta:281", "Work:263", "Outside:492", "Stick:495"}));
    // 1030 excludes no folder, as the six rows (all but Gone) show; rows[1] and rows[3] carry the
    // directories of ordinals 1 and 3 because Gone comes after them.
    const std::vector<store::CopyTargetRow> rows = store::CopyTargetRows(m_folders, m_accounts, 1030);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].path, folder(1).folderPath);
    EXPECT_EQ(rows[3].path, folder(3).folderPath);

    // The folders stop at the first one without a display name.
    folder(5).displayName.clear();
    // Stick is dropped too, though its name is intact, because it comes after the nameless
    // Outside.
    EXPECT_EQ(Texts(store::CopyTargetRows(m_folders, m_accounts, 1030)),
              (V{"alpha:281", "sub:263", "beta:281", "Work:263"}));
    // A receive folder whose directory went away is not offered either.
    fs::remove_all(folder(2).folderPath);
    // Outside is still nameless here, so with alpha as source only sub and Work remain.
    EXPECT_EQ(Texts(store::CopyTargetRows(m_folders, m_accounts, id(0))), (V{"sub:263", "Work:263"}));
}

// A table whose one folder is also the source yields no rows.
TEST_F(FolderPickRowsTest, TheSourceAsTheOnlyFolderLeavesNoTarget) {
    store::FolderTable alone;
    ListPane& only = alone.Entry(0);
    only.inUse = true;
    only.ordinal = 0;
    only.displayName = "Work";
    only.folderKind = store::kFolderUser;
    only.folderPath = (m_dir / "Recv/Work").string();
    EXPECT_TRUE(store::CopyTargetRows(alone, common::AccountTable{}, only.listId).empty());
}

// CheckCopyTarget takes the target folder and the source mail's path; its same-folder check
// ignores letter case, so /m/Recv/A counts as the folder of /m/Recv/a/x.eml. An empty subject gets
// a fixed placeholder text, any other is kept.
TEST(CopyTargetCheckTest, RefusesNoTargetAndTheSourceFolder) {
    EXPECT_EQ(store::CheckCopyTarget("", "/m/Recv/a/x.eml"), store::kNoCopyTargetText);
    EXPECT_EQ(store::CheckCopyTarget("/m/Recv/A", "/m/Recv/a/x.eml"), store::kSameCopyTargetText);
    EXPECT_EQ(store::CheckCopyTarget("/m/Recv/b", "/m/Recv/a/x.eml"), std::nullopt);
    EXPECT_EQ(store::CopySourceRowText(""), "件名なし");
    EXPECT_EQ(store::CopySourceRowText("件名"), "件名");
}

TEST_F(FolderPickRowsTest, SwitchRowsShowTheStoredSwitches) {
    folder(0).settings.inBulkBackup = true;
    folder(0).settings.forwarding.options = 1;
    folder(1).settings.sorting.kind = 2;
    folder(3).settings.broadcastRoster = true;
    folder(3).settings.sorting.kind = 1;

    // As the tests use them, the two flags say whether the pending list is shown and whether the
    // mail folders are shown.
    const auto rows = store::BuildFolderSwitchRows(m_folders, m_accounts, true, true);
    ASSERT_EQ(rows.size(), 6u) << "the folder without a directory is left out";
    using A = std::array<std::string, 4>;
    // A top account row shows "-" for sorting and broadcast; in other rows the third cell follows
    // sorting.kind, on for kinds 1 and 2, and the fourth follows broadcastRoster.
    EXPECT_EQ(rows[0].cells, (A{"有効", "有効", "-", "-"}));
    EXPECT_EQ(rows[0].image, store::kAccountOnImage);
    // One leading blank marks nesting level 1.
    EXPECT_EQ(rows[1].name, " sub");
    EXPECT_EQ(rows[1].cells, (A{"無効", "無効", "有効", "無効"}));
    EXPECT_EQ(rows[1].image, store::kFolderImage);
    EXPECT_EQ(rows[2].image, store::kAccountOffImage);
    EXPECT_EQ(rows[3].cells, (A{"無効", "無効", "有効", "有効"}));

    // With both flags false only the three receive folders remain, and forwarding shows 無効
    // although its options are 1.
    const auto hidden = store::BuildFolderSwitchRows(m_folders, m_accounts, false, false);
    ASSERT_EQ(hidden.size(), 3u) << "only the receive folders while the mail folders are hidden";
    EXPECT_EQ(hidden[0].Cell(store::kForwardColumn), "無効") << "forwarding needs the pending list shown";
}

TEST_F(FolderPickRowsTest, ClicksToggleCellsAndTheAccountsReceiving) {
    folder(3).settings.sorting.kind = 1;
    auto rows = store::BuildFolderSwitchRows(m_folders, m_accounts, true, true);
    const int receiveRows = m_folders.CountServerFolders();
    // Clicks change the built rows and write account receiving straight into m_accounts;
    // receiveRows, the count of server folders, is passed on each click.
    auto click = [&](int row, int column, bool shift = false) {
        return store::ClickFolderSwitch(rows, row, column, shift, receiveRows, m_folders, m_accounts);
    };
    using store::SwitchClick;
    EXPECT_EQ(click(3, store::kBackupColumn), SwitchClick::kToggled);
    EXPECT_EQ(rows[3].Cell(store::kBackupColumn), "有効");
    EXPECT_EQ(click(3, store::kBackupColumn, true), SwitchClick::kNone) << "nothing while Shift is held";
    EXPECT_EQ(click(3, store::kSortingColumn), SwitchClick::kToggled);
    EXPECT_EQ(rows[3].Cell(store::kSortingColumn), "無効");
    // An on sorting cell can be switched off but an off one not switched on, so this second click
    // changes nothing.
    EXPECT_EQ(click(3, store::kSortingColumn), SwitchClick::kRefused) << "sorting is only switched off here";
    EXPECT_EQ(rows[3].Cell(store::kSortingColumn), "無効");
    EXPECT_EQ(click(0, store::kSortingColumn), SwitchClick::kNone) << "a \"-\" cell stays";
    EXPECT_EQ(click(0, store::kSwitchNameColumn), SwitchClick::kNone);

    // The image column switches the account's receiving: alpha's row clears kAccountReceives, its
    // sub-folder's row sets it again and updates the account row too, and a user folder has no
    // account to switch.
    EXPECT_EQ(click(0, store::kSwitchImageColumn), SwitchClick::kToggled);
    EXPECT_EQ(rows[0].image, store::kAccountOffImage);
    EXPECT_EQ(m_accounts[0].options & common::kAccountReceives, 0u);
    EXPECT_EQ(click(1, store::kSwitchImageColumn), SwitchClick::kToggled) << "a sub-folder row switches on";
    EXPECT_EQ(rows[1].image, store::kAccountOnImage);
    EXPECT_EQ(rows[0].image, store::kAccountOnImage) << "the account's own row follows";
    EXPECT_NE(m_accounts[0].options & common::kAccountReceives, 0u);
    EXPECT_EQ(click(3, store::kSwitchImageColumn), SwitchClick::kNone) << "no account behind a user folder";
}

// StoreFolderSwitches writes a row's cells back and reports a change; forwarding shown off only
// because the pending list is hidden must keep its stored bits, and a sorting kind not shown as on
// must stay.
TEST_F(FolderPickRowsTest, OkStoresOnlyTheSwitchesTheUserChanged) {
    // Forwarding on everywhere, shown as off because the pending list is hidden.
    for (int ordinal : {0, 1, 3})
        folder(ordinal).settings.forwarding.options = 0x3;
    folder(3).settings.sorting.kind = 7; // a kind this table does not show as on
    auto rows = store::BuildFolderSwitchRows(m_folders, m_accounts, false, true);
    const int receiveRows = m_folders.CountServerFolders();
    // Row 3 is Work: backup and broadcast go from off to on, the only real change.
    store::ClickFolderSwitch(rows, 3, store::kBackupColumn, false, receiveRows, m_folders, m_accounts);
    store::ClickFolderSwitch(rows, 3, store::kBroadcastColumn, false, receiveRows, m_folders, m_accounts);
    // Row 1: forwarding toggled on and off again: untouched.
    store::ClickFolderSwitch(rows, 1, store::kForwardColumn, false, receiveRows, m_folders, m_accounts);
    store::ClickFolderSwitch(rows, 1, store::kForwardColumn, false, receiveRows, m_folders, m_accounts);

    std::vector<bool> changed;
    for (const store::FolderSwitchRow& row : rows)
        changed.push_back(store::StoreFolderSwitches(row, *m_folders.FindInUseByListId(row.listId)));
    EXPECT_EQ(changed, (std::vector<bool>{false, false, false, true, false, false}));
    for (int ordinal : {0, 1, 3})
        EXPECT_EQ(folder(ordinal).settings.forwarding.options, 0x3u) << ordinal;
    EXPECT_EQ(folder(3).settings.sorting.kind, 7);
    EXPECT_TRUE(folder(3).settings.inBulkBackup);
    EXPECT_TRUE(folder(3).settings.broadcastRoster);

    // Switching forwarding on where it was shown off sets bit 0 only; sorting off sets kind 0.
    folder(5).settings.forwarding.options = 0x2;
    folder(5).settings.sorting.kind = 2;
    rows = store::BuildFolderSwitchRows(m_folders, m_accounts, true, true);
    store::ClickFolderSwitch(rows, 4, store::kForwardColumn, false, receiveRows, m_folders, m_accounts);
    store::ClickFolderSwitch(rows, 4, store::kSortingColumn, false, receiveRows, m_folders, m_accounts);
    EXPECT_TRUE(store::StoreFolderSwitches(rows[4], folder(5)));
    EXPECT_EQ(folder(5).settings.forwarding.options, 0x3u);
    EXPECT_EQ(folder(5).settings.sorting.kind, 0);
}

} // namespace
