/*
 * Loads and saves list files against a temporary data folder, checking byte-exact round trips,
 * sorting and selection on load, and folders read together or deferred at start. It also covers
 * filtered views, very long lines, refused file names, result statuses and messages, failed
 * writes, and the order of a save-all run. The Load and Save helpers call LoadListFile and
 * SaveListFile with the fixture's list set, accounts and secret box. A load marks the pane's rows
 * loaded and unmodified, and a save writes when the rows are changed or were loaded; otherwise it
 * reports kNotDue. Most tests follow the same order: write a file, load, change rows or settings,
 * save, then compare bytes on disk.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "store/FolderSettings.h"
#include "store/ListFileLoad.h"
#include "store/ListFileSave.h"
#include "store/ListFilesReadTogether.h"
#include "store/ListIds.h"
#include "unit/store/ListFileFixture.h"

namespace fs = std::filesystem;
using listfiletest::Fixture;
using store::ListFileStatus;
using store::ListPane;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class ListFileLoadSaveTest : public listfiletest::ListFileTest {
protected:
    // Both helpers pass the fixture's state, so each test only names the list; selected lists the
    // rows to be written with an F mark.
    store::ListFileLoadResult Load(int listId) {
        return store::LoadListFile(m_lists, listId, m_accounts, m_box);
    }
    store::ListFileResult Save(int listId, const std::vector<int>& selected = {}) {
        return store::SaveListFile(m_lists, listId, selected, m_box);
    }
};

// The stale row added before loading does not survive: only the file's three rows remain. The F
// marks come back as selectedRows, and saving with them reproduces the fixture byte for byte and
// writes the folder's settings file too.
TEST_F(ListFileLoadSaveTest, FolderListRoundTripsByteForByte) {
    const std::string golden = Fixture("folder-list.txt");
    WriteFile(inbox() / "list.txt", golden);
    ListPane& pane = Pane(21000);
    AddRow(pane, {"", "", "", "", "", "", "stale row"});

    const store::ListFileLoadResult loaded = Load(21000);
    ASSERT_TRUE(loaded.read());
    ASSERT_EQ(pane.rows.Count(), 3);
    EXPECT_EQ(pane.rows.Row(1).image, 5);
    EXPECT_EQ(pane.rows.Cell(1, pane.columns.fileColumn), "kato_03000010.eml");
    EXPECT_EQ(pane.rows.Cell(1, pane.columns.flagColumn), "0");
    EXPECT_EQ(pane.rows.Cell(0, 6), "表示の確認");
    EXPECT_EQ(loaded.selectedRows, (std::vector<int>{0, 2}));
    EXPECT_EQ(loaded.scrollRow, 0);
    EXPECT_TRUE(pane.rows.loaded);
    EXPECT_FALSE(pane.rows.modified);

    // The file is removed first because a save whose bytes equal the file on disk leaves that file
    // untouched, so otherwise the comparison would not test the writer.
    fs::remove(inbox() / "list.txt");
    const store::ListFileResult saved = Save(21000, loaded.selectedRows);
    EXPECT_EQ(saved.status, ListFileStatus::kDone);
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), golden);
    EXPECT_TRUE(fs::exists(inbox() / "custom.txt")); // the settings file goes with it
}

// After sorting, the selections follow their rows, so marked rows a and c land at 2 and 0. The
// scroll row is where a, the first marked line in the file, ended up: 2.
TEST_F(ListFileLoadSaveTest, RowsComeInSortedAndTheFirstMarkedRowInTheFileIsScrolledTo) {
    // Sorted by subject (column 6) descending: "b" "a" "c" in the file come as c, b, a.
    WriteFile(inbox() / "custom.txt", "ListView=6 0\r\n");
    WriteFile(inbox() / "list.txt", " 5\t\t\t\t\t\tb\t\tb.eml\t1\t\r\n"
                                    "F5\t\t\t\t\t\ta\t\ta.eml\t1\t\r\n"
                                    "F5\t\t\t\t\t\tc\t\tc.eml\t1\t\r\n");
    const store::ListFileLoadResult loaded = Load(21000);
    const ListPane& pane = Pane(21000);
    ASSERT_EQ(pane.rows.Count(), 3);
    EXPECT_EQ(pane.rows.Cell(0, 6), "c");
    EXPECT_EQ(pane.rows.Cell(2, 6), "a");
    EXPECT_EQ(loaded.selectedRows, (std::vector<int>{0, 2}));
    EXPECT_EQ(loaded.scrollRow, 2);
}

// ReadPaneListFiles returns one result per pane, in the order the panes were given, and
// TakeListFileRows moves each result into its pane. Folder i has i + 1 rows with only the first
// marked, so one selected row is expected. A plain Load afterwards must give the same rows as the
// joint read.
TEST_F(ListFileLoadSaveTest, ListFilesReadTogetherComeBackInTheirPanesOrderAsOneByOne) {
    // Many folders, so several readers run; every third folder has no list file.
    constexpr int kFolders = 24;
    std::vector<const ListPane*> panes;
    for (int i = 0; i < kFolders; ++i) {
        const fs::path folder = root() / "Recv" / ("f" + std::to_string(i));
        ListPane& pane = Folder(i, folder);
        std::string bytes;
        for (int row = 0; row <= i; ++row)
            bytes += (row == 0 ? "F5" : " 5") + std::string("\t\t\t\t\t\tsubject ") + std::to_string(row) +
                     "\t\tm" + std::to_string(row) + "_00000000.eml\t1\t\r\n";
        // i % 3 == 2 leaves folders 2, 5, 8 and so on without a file; these must come back neither
        // opened nor read.
        if (i % 3 != 2)
            WriteFile(folder / "list.txt", bytes);
        panes.push_back(&pane);
    }
    std::vector<store::ListFileRead> read = store::ReadPaneListFiles(m_lists, panes);
    ASSERT_EQ(read.size(), panes.size());
    for (int i = 0; i < kFolders; ++i) {
        SCOPED_TRACE(i);
        ListPane& pane = m_lists.folders().Entry(i);
        const bool hasFile = i % 3 != 2;
        EXPECT_EQ(read[static_cast<size_t>(i)].opened, hasFile);
        // read[i] is moved from here and is not used again.
        const store::ListFileLoadResult taken =
            store::TakeListFileRows(m_lists, pane, m_accounts, std::move(read[static_cast<size_t>(i)]));
        EXPECT_EQ(taken.read(), hasFile);
        if (!hasFile)
            continue;
        EXPECT_EQ(pane.rows.Count(), i + 1);
        EXPECT_EQ(taken.selectedRows.size(), 1u);
        const std::vector<std::string> together = pane.rows.Row(0).Cells();
        ASSERT_TRUE(Load(pane.listId).read());
        EXPECT_EQ(pane.rows.Count(), i + 1);
        EXPECT_EQ(pane.rows.Row(0).Cells(), together);
    }
}

TEST_F(ListFileLoadSaveTest, FolderCountedAtStartReadsLaterAsALoadWouldAndIsNotWrittenUnread) {
    // Four rows, one naming a file outside the folder (dropped), one unread of the three kept;
    // sorted by subject ascending: the file's order is not the list's.
    const std::string bytes = " 5\t\t\t\t\t\tc\t\tc_00000000.eml\t1\t\r\n"
                              "F5\t\t\t\t\t\ta\t\ta_00000000.eml\t0\t\r\n"
                              " 5\t\t\t\t\t\tx\t\t../x.eml\t1\t\r\n"
                              " 5\t\t\t\t\t\tb\t\tb_00000000.eml\t1\t\r\n";
    WriteFile(inbox() / "custom.txt", "ListView=6 1\r\n");
    WriteFile(inbox() / "list.txt", bytes);
    ASSERT_TRUE(Load(21000).read());
    ListPane& pane = Pane(21000);
    const int unread = pane.UnreadRowCount();
    std::vector<std::vector<std::string>> loaded;
    for (int i = 0; i < pane.rows.Count(); ++i)
        loaded.push_back(pane.rows.Row(i).Cells());
    ASSERT_EQ(loaded.size(), 3u);

    // The flags match the panes one to one; false means the pane is not wanted at once, so its
    // file is only tallied here.
    const std::vector<store::StartListFile> read = store::ReadStartListFiles(m_lists, {&pane}, {false});
    ASSERT_EQ(read.size(), 1u);
    ASSERT_TRUE(read[0].tallied);
    // The tally already leaves out the row naming ../x.eml, giving 3, the same count the full load
    // kept.
    EXPECT_EQ(read[0].tally.rows, 3);
    // DeferPaneListFile gives the pane a known count and unread count without any rows in memory.
    store::DeferPaneListFile(m_lists, pane, read[0].tally);
    EXPECT_TRUE(pane.rows.deferred());
    EXPECT_EQ(pane.rows.KnownCount(), 3);
    EXPECT_EQ(pane.UnreadRowCount(), unread);

    // The end of a run leaves the file as it is while its rows were never wanted.
    WriteFile(inbox() / "list.txt", bytes + " 5\t\t\t\t\t\td\t\td_00000000.eml\t1\t\r\n");
    // Saving a deferred pane reports kNotDue and keeps it deferred, so the extra line d appended
    // above stays in the file. The original bytes are then put back for the later read.
    EXPECT_EQ(Save(21000).status, ListFileStatus::kNotDue);
    EXPECT_TRUE(pane.rows.deferred());
    WriteFile(inbox() / "list.txt", bytes);

    // Renamed before its rows are wanted: they are read at the folder's new place.
    const fs::path moved = root() / "Recv/renamed";
    fs::rename(inbox(), moved);
    pane.folderPath = moved.string();
    // Count() performs the deferred read, which must find the file at the pane's updated
    // folderPath.
    ASSERT_EQ(pane.rows.Count(), 3);
    EXPECT_FALSE(pane.rows.deferred());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pane.rows.Row(i).Cells(), loaded[static_cast<size_t>(i)]) << i;
    // The ascending subject sort puts a first, as Load did, and the deferred read leaves the rows
    // unmodified.
    EXPECT_EQ(pane.rows.Cell(0, 6), "a");
    EXPECT_EQ(pane.UnreadRowCount(), unread);
    EXPECT_FALSE(pane.rows.modified);
}

// The shown folder (flag true) and a folder marked unsettled are both read in full at start
// instead of tallied, and the unsettled state is carried in the read result.
TEST_F(ListFileLoadSaveTest, StartReadsTheRowsOfTheShownFolderAndOfAnUnsettledFileAtOnce) {
    const fs::path work = root() / "Recv/work";
    const std::string line = " 5\t\t\t\t\t\ts\t\tm_00000000.eml\t1\t\r\n";
    WriteFile(inbox() / "list.txt", line);
    WriteFile(work / "list.txt", line);
    ASSERT_TRUE(store::MarkListsUnsettled({work}));
    const std::vector<store::StartListFile> read =
        store::ReadStartListFiles(m_lists, {&Pane(21000), &Pane(21001)}, {true, false});
    for (const store::StartListFile& file : read) {
        EXPECT_FALSE(file.tallied);
        EXPECT_TRUE(file.read.opened);
        EXPECT_EQ(file.read.rows.rows.size(), 1u);
    }
    EXPECT_TRUE(read[1].read.unsettled);
}

// ViewMode=1 makes the folder load listx.txt, so the shown row is the unread one. On save,
// listx.txt gets the shown rows, while list.txt keeps the row hidden by the filter and also takes
// the new row.
TEST_F(ListFileLoadSaveTest, FilteredFolderUsesItsOwnListFile) {
    WriteFile(inbox() / "custom.txt", "ViewMode=1\r\n");
    WriteFile(inbox() / "list.txt", " 5\t\t\t\t\t\tall\t\tall.eml\t1\t\r\n");
    WriteFile(inbox() / "listx.txt", " 5\t\t\t\t\t\tunread\t\tunread.eml\t0\t\r\n");
    ASSERT_TRUE(Load(21000).read());
    EXPECT_EQ(Pane(21000).rows.Cell(0, 6), "unread");

    // The shown rows go to "listx.txt"; the full list keeps the hidden row and takes the new one.
    for (const char* mail : {"all.eml", "unread.eml", "new.eml"})
        WriteFile(inbox() / mail, "Subject: x\r\n\r\nbody\r\n");
    AddRow(Pane(21000), {"", "", "", "", "", "", "new", "", "new.eml", "0"});
    ASSERT_EQ(Save(21000).status, ListFileStatus::kDone);
    EXPECT_EQ(ReadFile(inbox() / "listx.txt"), " 5\t\t\t\t\t\tunread\t\tunread.eml\t0\t\r\n"
                                               " 5\t\t\t\t\t\tnew\t\tnew.eml\t0\t\r\n");
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), " 5\t\t\t\t\t\tall\t\tall.eml\t1\t\r\n"
                                              " 5\t\t\t\t\t\tunread\t\tunread.eml\t0\t\r\n"
                                              " 5\t\t\t\t\t\tnew\t\tnew.eml\t0\t\r\n");
}

// Every entry with a short name is shown, giving at least 13 columns. Each 300-byte cell is cut to
// 259 bytes, so one line runs past 2600 bytes. After a reload, the 242 + 13 = 255-byte file name
// stays whole, and the 200-kanji cell keeps 129 characters. Saving the reloaded rows reproduces
// the first file exactly.
TEST_F(ListFileLoadSaveTest, RowsAtTheFullCellLimitLoadAsOneRowEach) {
    // Every column shown and every cell at 259 bytes: lines longer than any fixed line buffer the
    // writers ever used.
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
        common::CDisplayItem& item = m_catalogue.Entry(common::kReceivedListTable, n);
        if (!item.shortName.empty())
            item.show = 1;
    }
    ListPane& pane = Pane(21000);
    // InitForList rebuilds the columns from the changed catalogue but also resets inUse and
    // ordinal, which is why Folder is called again for entry 0.
    pane.InitForList(21000, m_catalogue);
    Folder(0, inbox());
    ASSERT_GE(pane.columns.Count(), 13);
    std::vector<std::string> cells(static_cast<size_t>(pane.columns.Count()));
    for (std::string& cell : cells)
        cell = std::string(300, 'w');
    cells[static_cast<size_t>(pane.columns.fileColumn)] = std::string(242, 'f') + "_00000000.eml";
    cells[static_cast<size_t>(pane.columns.flagColumn)] = "1";
    AddRow(pane, cells);
    std::vector<std::string> wide = cells;
    wide[6] = "件名" + std::string(400, 'x') + "表";
    wide[1] = std::string(130, 'x');
    wide[2].clear();
    for (int i = 0; i < 200; ++i)
        wide[2] += "表";
    AddRow(pane, wide);
    ASSERT_EQ(Save(21000).status, ListFileStatus::kDone);
    const std::string written = ReadFile(inbox() / "list.txt");
    // find gives the end of the first line, so that line alone is longer than 2600 bytes.
    ASSERT_GT(written.find("\r\n"), 2600u);

    pane.rows.Clear();
    ASSERT_TRUE(Load(21000).read());
    ASSERT_EQ(pane.rows.Count(), 2);
    EXPECT_EQ(pane.rows.Cell(0, 1), std::string(259, 'w'));
    EXPECT_EQ(pane.rows.Cell(0, pane.columns.fileColumn),
              cells[static_cast<size_t>(pane.columns.fileColumn)]);
    EXPECT_EQ(pane.rows.Cell(1, 2).size(), 129u * 3); // 258 bytes of CP932, never half a character
    EXPECT_EQ(pane.rows.Cell(1, pane.columns.flagColumn), "1");
    EXPECT_EQ(store::SaveListFile(m_lists, 21000, {}, m_box).status, ListFileStatus::kDone);
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), written);

    // A longer line than the writer makes (another program's) is still one row.
    WriteFile(inbox() / "list.txt", " 5\t\t\t\t\t\t" + std::string(4000, 'L') + "\t\tlong.eml\t1\t\r\n");
    ASSERT_TRUE(Load(21000).read());
    ASSERT_EQ(pane.rows.Count(), 1);
    EXPECT_EQ(pane.rows.Cell(0, 6).size(), 4000u);
}

// Four of the fixture's rows name files outside the folder; they are dropped and counted in
// droppedRows, leaving only the good row.
TEST_F(ListFileLoadSaveTest, RowsNamingFilesOutsideTheFolderAreDropped) {
    WriteFile(inbox() / "list.txt", Fixture("escaping-names.txt"));
    const store::ListFileLoadResult loaded = Load(21000);
    ASSERT_TRUE(loaded.read());
    EXPECT_EQ(loaded.droppedRows, 4);
    ASSERT_EQ(Pane(21000).rows.Count(), 1);
    EXPECT_EQ(Pane(21000).rows.Cell(0, Pane(21000).columns.fileColumn), "good_00000000.eml");
}

// Junk senders are kept in lst_spamd.txt under the mail root, not in a folder, and a line's second
// cell loads into column 1.
TEST_F(ListFileLoadSaveTest, JunkSenderListRoundTrips) {
    WriteFile(root() / "lst_spamd.txt", Fixture("junk-senders.txt"));
    ASSERT_TRUE(Load(store::kJunkSenderListId).read());
    const ListPane& senders = Pane(store::kJunkSenderListId);
    ASSERT_EQ(senders.rows.Count(), 2);
    EXPECT_EQ(senders.rows.Cell(1, 0), "spam@example.com");
    EXPECT_EQ(senders.rows.Cell(1, 1), "迷惑");
    fs::remove(root() / "lst_spamd.txt");
    ASSERT_EQ(Save(store::kJunkSenderListId).status, ListFileStatus::kDone);
    // The fixture marks no row: the junk senders have no "F".
    EXPECT_EQ(ReadFile(root() / "lst_spamd.txt"), Fixture("junk-senders.txt"));
}

// A missing file reports kFailed, yet existing rows stay and are marked loaded and unmodified.
// Lists that have no list file, such as the group list, and unknown ids report kUnknownList.
TEST_F(ListFileLoadSaveTest, MissingFileLeavesTheRowsAndStillMarksThemLoaded) {
    ListPane& pane = Pane(21000);
    AddRow(pane, {"", "", "", "", "", "", "kept"});
    const store::ListFileLoadResult loaded = Load(21000);
    EXPECT_EQ(loaded.status, ListFileStatus::kFailed);
    EXPECT_EQ(pane.rows.Count(), 1);
    EXPECT_TRUE(pane.rows.loaded);
    EXPECT_FALSE(pane.rows.modified);

    EXPECT_EQ(Load(store::kGroupListId).status, ListFileStatus::kUnknownList);
    EXPECT_EQ(Load(12345).status, ListFileStatus::kUnknownList);
}

// The cases share one fixture and run in order, so each arrange sees what earlier cases left;
// mailRoot, for one, stays cleared through the last case. Only the no-mail-root case yields the
// failure message, and every other status maps to an empty message.
TEST_F(ListFileLoadSaveTest, SaveResultsAndTheirMessages) {
    struct Case {
        const char* name;
        int listId;
        std::function<void()> arrange;
        ListFileStatus status;
        bool message;
    };
    const Case cases[] = {
        {"unchanged and not loaded", 21000, [&] { Pane(21000).rows.modified = false; },
         ListFileStatus::kNotDue, false},
        {"changed", 21000, [&] { Pane(21000).rows.modified = true; }, ListFileStatus::kDone, false},
        {"loaded", 21000,
         [&] {
             Pane(21000).rows.modified = false;
             Pane(21000).rows.loaded = true;
         },
         ListFileStatus::kDone, false},
        {"unknown list", 12345, [] {}, ListFileStatus::kUnknownList, false},
        {"group list", store::kGroupListId, [] {}, ListFileStatus::kUnknownList, false},
        {"backup without a folder", store::kBackupListId, [] {}, ListFileStatus::kNoListFile, false},
        {"no mail root", store::kTrashListId, [&] { m_lists.paths().mailRoot.clear(); },
         ListFileStatus::kNoPath, true},
        {"removed folder", 21001, [&] { fs::remove_all(root() / "Recv/work"); },
         ListFileStatus::kFolderMissing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const store::ListFileResult result = Save(c.listId);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(store::ListFileMessage(result), c.message ? store::kListFileFailedMessage : "");
    }
    // Saving the removed folder does not recreate it.
    EXPECT_FALSE(fs::exists(root() / "Recv/work"));
}

// Files may grow to `bytes` at most while it lives, so a write past that fails.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that going past RLIMIT_FSIZE makes the write fail with an error
    // instead of ending the test process. The old limit and handler are kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no write in between can exceed the limit while
    // the default signal action is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A replaced file gets a new inode, so comparing inodes shows whether a save rewrote list.txt.
TEST_F(ListFileLoadSaveTest, AnUnchangedListLeavesItsFileInPlaceAndAChangedOneReplacesIt) {
    WriteFile(inbox() / "list.txt", Fixture("folder-list.txt"));
    const store::ListFileLoadResult loaded = Load(21000);
    ASSERT_TRUE(loaded.read());
    const auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(::stat((inbox() / "list.txt").c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();
    EXPECT_EQ(Save(21000, loaded.selectedRows).status, ListFileStatus::kDone);
    EXPECT_EQ(inode(), before) << "the same bytes: the file is not written again";

    EXPECT_EQ(Save(21000, {}).status, ListFileStatus::kDone); // the marks go: the bytes differ
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ReadFile(inbox() / "list.txt").find("F5"), std::string::npos);

    // An empty list over an empty file: nothing to write either.
    Pane(21000).rows.Clear();
    EXPECT_EQ(Save(21000).status, ListFileStatus::kDone);
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), "");
    const auto empty = inode();
    EXPECT_EQ(Save(21000).status, ListFileStatus::kDone);
    EXPECT_EQ(inode(), empty);
}

// The 20 long rows cannot fit under a 1000-byte size limit, so the save fails with the failure
// message. list.txt keeps its old bytes and the rows stay modified for a later try. No temporary
// file is left in the folder.
TEST_F(ListFileLoadSaveTest, FailedWriteLeavesTheOldFile) {
    const std::string old = Fixture("folder-list.txt");
    WriteFile(inbox() / "list.txt", old);
    ListPane& pane = Pane(21000);
    for (int i = 0; i < 20; ++i)
        AddRow(pane, {"", "", "", "", "", "", std::string(200, 's'), "", "m.eml", "0"});
    store::ListFileResult result;
    {
        // The inner scope lifts the limit before anything is read back or checked.
        FileSizeLimit limit(1000);
        result = Save(21000);
    }
    EXPECT_EQ(result.status, ListFileStatus::kFailed);
    EXPECT_EQ(store::ListFileMessage(result), store::kListFileFailedMessage);
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), old);
    EXPECT_TRUE(pane.rows.modified);
    EXPECT_EQ(testsupport::FileNamesIn(inbox()), (std::vector<std::string>{"list.txt"}));
}

// SaveAllListFiles asks the callback once per list for its selected rows and saves the lists in a
// fixed order. The work folder has a changed row but was never loaded, so its file is not written.
// The loaded inbox gets its one selected row written with F.
TEST_F(ListFileLoadSaveTest, SaveAllWritesEveryListAndOnlyLoadedFolders) {
    Pane(21000).rows.loaded = true;
    AddRow(Pane(21000), {"", "", "", "", "", "", "s", "", "m.eml", "0"});
    AddRow(Pane(21001), {"", "", "", "", "", "", "s", "", "w.eml", "0"}); // changed, not loaded
    fs::create_directories(root() / "Dust");
    // The trash row's file cell (column 12) holds a path relative to the mail root, and its Flag
    // is 1.
    AddRow(Pane(store::kTrashListId),
           {"", "", "", "", "", "", "", "", "", "", "", "", "Dust/inbox/t.eml", "1"});
    std::vector<int> asked;
    const auto results = store::SaveAllListFiles(
        m_lists,
        [&](const ListPane& pane) {
            asked.push_back(pane.listId);
            return pane.listId == 21000 ? std::vector<int>{0} : std::vector<int>{};
        },
        m_box, false);
    std::vector<int> ids;
    for (const store::ListFileResult& result : results)
        ids.push_back(result.listId);
    // The callback saw exactly these ids in this same order; only 21000 was given a selected row.
    EXPECT_EQ(ids, (std::vector<int>{1260, 1030, 1031, 1074, 1034, 1033, 1038, 41000, 21000}));
    EXPECT_EQ(ids, asked);
    EXPECT_EQ(ReadFile(inbox() / "list.txt").substr(0, 3), "F5\t");
    EXPECT_FALSE(fs::exists(root() / "Recv/work/list.txt"));
    EXPECT_TRUE(fs::exists(root() / "Dust/list.txt"));
    // A save-all run also writes cus_meibol.txt under the mail root.
    EXPECT_TRUE(fs::exists(root() / "cus_meibol.txt"));
}

} // namespace
