/*
 * Builds the list panes of a temporary data folder the way program start does and checks which
 * mail files end up as rows. The fixture lays out an account receive folder and a Folder.txt line
 * that registers an outside folder. Build then initialises the panes, rebuilds the folder table
 * from those files and fills every list, so a test must write its mail files before calling it.
 * Rows are compared as sets of file names, which ignores row order. A second fill, or a fill of
 * named lists, runs against the lists the start left.
 */
#include "store/StartLists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Smallest mail the fill reads: CRLF header lines, a blank line, then the body, with only the
// subject varying between files.
std::string Mail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject + "\r\n\r\nbody\r\n";
}

// A data folder with account "acct" and a registered outside folder, its lists built as a start
// builds them.
class StartListsTest : public ::testing::Test {
protected:
    // Everything the fill reads comes from disk under the temporary folder, so the constructor
    // lays out the folder tree before any test writes mail. The outside folder lies outside the
    // data folder and is known to the store only through its Folder.txt line.
    StartListsTest() {
        m_accounts[0].identName = "acct";
        fs::create_directories(mailRoot() / common::kRecvFolder / "acct");
        // One folder record: eight numeric fields, a bar, then the folder's absolute path, ended
        // by CRLF.
        WriteFile(m_dir / "data/Folder.txt", "0 0 0 0 0 0 0 0 |" + outside().string() + "\r\n");
        fs::create_directories(outside());
        m_lists.paths().dataFolder = m_dir / "data";
        m_lists.paths().mailRoot = mailRoot();
    }

    fs::path mailRoot() const { return m_dir / "data/Mail"; }
    fs::path outside() const { return m_dir / "outside/box"; }

    // Order matters: the panes must exist before the folder table is rebuilt into them, and the
    // table must list the folders before FillStartLists can fill them. The `registered` slots
    // start empty.
    void Build() {
        store::InitListPanes(m_lists, m_catalogue);
        store::FolderRebuildInput input;
        input.dataFolder = m_dir / "data";
        input.mailRoot = mailRoot();
        input.catalogue = &m_catalogue;
        store::OutsideFolderSlots registered;
        store::RebuildFolderTable(m_lists.folders(), m_accounts, input, registered);
        Fill();
    }
    void Fill() { store::FillStartLists(m_lists, m_accounts); }

    // The names of the files under the rows of `pane`.
    std::set<std::string> FilesOf(const ListPane& pane) const {
        std::set<std::string> names;
        for (int row = 0; row < pane.rows.Count(); ++row)
            names.insert(fs::path(store::GetListRowFilePath(m_lists, m_accounts, pane, row)).filename());
        return names;
    }
    // When the path has no pane, the EXPECT records the failure and the first folder entry is
    // returned instead, so the test goes on without dereferencing null.
    const ListPane& Folder(const fs::path& path) {
        const ListPane* pane = m_lists.folders().FindFolderByPath(path.string());
        EXPECT_NE(pane, nullptr) << path;
        return pane ? *pane : m_lists.folders().Entry(0);
    }

    TempDir m_dir;
    common::DisplayItemCatalogue m_catalogue;
    common::AccountTable m_accounts;
    store::ListSet m_lists;
};

// Covers every source the start reads: both receive mails, and the outside folder minus the names
// its .hidden file lists. It also covers the trash gathered from the top of Dust, the account
// folder and its sub-folder, and the junk list from Spam. Each special list must also have columns
// after the start.
TEST_F(StartListsTest, FillsEveryFolderTheTrashAndTheJunkListFromTheirMailFiles) {
    const fs::path recv = mailRoot() / common::kRecvFolder / "acct";
    WriteFile(recv / "a00_00000000.eml", Mail("first"));
    WriteFile(recv / "b00_10000000.eml", Mail("second"));
    WriteFile(outside() / "o1_00000000.eml", Mail("outside"));
    WriteFile(outside() / "o2_00000000.eml", Mail("deleted outside"));
    WriteFile(outside() / ".hidden", "o2_00000000.eml\n");
    const fs::path dust = mailRoot() / common::kDustFolder;
    WriteFile(dust / "d1_00000000.eml", Mail("trash at the top"));
    WriteFile(dust / "acct/d2_00000000.eml", Mail("trash of the account"));
    WriteFile(dust / "acct/.hidden", "d2_00000000.eml\n"); // the trash hides its files; still listed
    WriteFile(dust / "acct/sub/d3_00000000.eml", Mail("trash of a sub-folder"));
    WriteFile(mailRoot() / common::kSpamFolder / "acct/j1_00000000.eml", Mail("junk"));

    Build();

    EXPECT_EQ(FilesOf(Folder(recv)), (std::set<std::string>{"a00_00000000.eml", "b00_10000000.eml"}));
    EXPECT_EQ(FilesOf(Folder(outside())), std::set<std::string>{"o1_00000000.eml"})
        << "the hidden files of an outside folder are its deleted mails";
    EXPECT_EQ(FilesOf(*m_lists.FindList(store::kTrashListId)),
              (std::set<std::string>{"d1_00000000.eml", "d2_00000000.eml", "d3_00000000.eml"}));
    EXPECT_EQ(FilesOf(*m_lists.FindList(store::kJunkListId)), std::set<std::string>{"j1_00000000.eml"});
    for (int listId : store::kSpecialListIds)
        EXPECT_GT(m_lists.FindList(listId)->columns.Count(), 0) << listId;
}

TEST_F(StartListsTest, AFillAgainReplacesTheRowsAndTheTrashEndsInItsSortOrder) {
    // The mail at the top of "Dust" is listed first and is neither the newest nor the oldest, so
    // only a sort after the whole tree puts it in its place, whichever way the list sorts.
    const fs::path dust = mailRoot() / common::kDustFolder;
    const auto now = fs::file_time_type::clock::now();
    const std::pair<fs::path, int> mails[] = {{dust / "d1_00000000.eml", 2},
                                              {dust / "acct/d2_00000000.eml", 1},
                                              {dust / "acct/sub/d3_00000000.eml", 3}};
    // Listing order is d1 (2 h ago), d2 (1 h), d3 (3 h). By time the order is d3, d1, d2 or its
    // reverse, never the listing order.
    for (const auto& [path, hoursAgo] : mails) {
        WriteFile(path, Mail(path.filename()));
        fs::last_write_time(path, now - std::chrono::hours(hoursAgo));
    }
    Build();
    // A second fill on the same lists; three rows afterwards, not six, shows that it replaces rows
    // rather than appending them.
    Fill();

    const ListPane& trash = *m_lists.FindList(store::kTrashListId);
    ASSERT_EQ(trash.rows.Count(), 3);
    ASSERT_GE(trash.sortColumn(), 0);
    // Each neighbouring pair is checked against the pane's own sort column through CompareRows, so
    // the expectation holds whichever column and direction the list sorts by.
    for (int row = 0; row + 1 < trash.rows.Count(); ++row)
        EXPECT_EQ(store::CompareRows(trash, row, row + 1), 0) << "rows " << row << " and " << row + 1;
    // No receive mails were written here, so the account folder is expected empty after both
    // fills.
    EXPECT_EQ(FilesOf(Folder(mailRoot() / common::kRecvFolder / "acct")).size(), 0u);
}

TEST_F(StartListsTest, FillingNamedListsLeavesEveryOtherListAsItWas) {
    const fs::path recv = mailRoot() / common::kRecvFolder / "acct";
    WriteFile(recv / "a00_00000000.eml", Mail("first"));
    WriteFile(outside() / "o1_00000000.eml", Mail("outside"));
    WriteFile(mailRoot() / common::kDustFolder / "d1_00000000.eml", Mail("trash"));
    Build();
    // Mails that came after the start: only the list named sees its new one.
    WriteFile(recv / "b00_10000000.eml", Mail("second"));
    WriteFile(outside() / "o2_00000000.eml", Mail("outside, later"));
    WriteFile(mailRoot() / common::kDustFolder / "d2_00000000.eml", Mail("trash, later"));

    // FillListsFromListFiles takes a box built on the data folder; none of the lists has a list
    // file here.
    const common::SecretBox box(m_dir / "data");
    const int recvId = Folder(recv).listId;
    // The result names the lists filled from their mail files; here that is just the receive
    // folder asked for.
    EXPECT_EQ(store::FillListsFromListFiles(m_lists, {recvId}, m_accounts, box), std::vector<int>{recvId})
        << "without a list file the folder is read from its mail files";

    EXPECT_EQ(FilesOf(Folder(recv)), (std::set<std::string>{"a00_00000000.eml", "b00_10000000.eml"}));
    // The outside folder and the trash keep the one row each had at the start, although a second
    // file now exists in each.
    EXPECT_EQ(FilesOf(Folder(outside())), std::set<std::string>{"o1_00000000.eml"});
    EXPECT_EQ(FilesOf(*m_lists.FindList(store::kTrashListId)), std::set<std::string>{"d1_00000000.eml"});
}

} // namespace
