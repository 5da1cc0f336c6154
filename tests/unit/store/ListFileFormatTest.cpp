/*
 * Checks the text form of list files and where they live. A UTF-8 cell becomes one CP932 cell, and
 * a row becomes a tab-separated line with an icon cell and a selection mark. Lines and cells are
 * split back out of the bytes. Each list is mapped to its file path, and file names read from a
 * list file are either kept or refused. The ListFileTest fixture supplies a data folder with the
 * special lists and two mail folders (inbox at entry 0, work at entry 1); tests that need no
 * folder use a bare ListPane.
 */
#include "store/ListFileFormat.h"

#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "store/ListFileNames.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "unit/store/ListFileFixture.h"

namespace fs = std::filesystem;
using listfiletest::ListFileTest;
using store::ListPane;

namespace {

// Builds count copies of a kanji that takes two bytes in CP932, used to push cells past the cut
// length.
std::string Kanji(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "表";
    return text;
}

// EncodeListFileCell turns tab, CR and LF into blanks, converts to CP932 and cuts to at most 259
// bytes without splitting a two-byte character. For example, 130 kanji make 260 bytes, one too
// many, so the last whole character goes and 129 remain (258 bytes). With an "A" in front, 1 + 258
// = 259 fits exactly.
TEST(ListFileCellTest, CellsBecomeOneCutCp932Cell) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp932;
    };
    const std::string sjisKanji = platform::Utf8ToCp932("表"); // 0x95 0x5C
    std::string kanji129;
    for (int i = 0; i < 129; ++i)
        kanji129 += sjisKanji;
    const Case cases[] = {
        {"tab, CR and LF become blanks", "a\tb\rc\nd", "a b c d"},
        {"259 bytes stay", std::string(259, 'x'), std::string(259, 'x')},
        {"260 bytes are cut to 259", std::string(260, 'x'), std::string(259, 'x')},
        {"a cut never splits a character", Kanji(130), kanji129},
        {"259 bytes with a single byte first", "A" + Kanji(129), "A" + kanji129},
        {"half-width kana are one byte", "ｱｲ", "\xB1\xB2"},
        {"a character CP932 lacks is a question mark", "a😀b", "a?b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::EncodeListFileCell(c.utf8), c.cp932);
    }
}

// A bare pane with three columns and the file column at 2 shows the line shape. The first cell
// carries the row image, led by "F" for a selected row or a blank otherwise. Column 0's own text
// is not written, and every written cell, the last included, is followed by a tab before CRLF.
TEST(ListFileLineTest, IconCellSelectionAndColumnsUpToTheLastHiddenOne) {
    ListPane pane;
    pane.listId = store::kDraftsListId;
    pane.columns.columns.resize(3);
    pane.columns.fileColumn = 2;
    pane.rows.Append(store::ListRow{{"ignored", "A", "B"}, 3});
    pane.rows.Append(store::ListRow{{"", "x\ty", "z.txt"}, 12});

    EXPECT_EQ(store::ListFileLastColumn(pane), 2);
    EXPECT_EQ(store::FormatListFileLine(pane, 0, true), "F3\tA\tB\t\r\n");
    EXPECT_EQ(store::FormatListFileLine(pane, 0, false), " 3\tA\tB\t\r\n");
    // FormatListRow writes an unselected line and blanks the tab inside a cell so it cannot be
    // read as a separator.
    EXPECT_EQ(store::FormatListRow(pane, 1), " 12\tx y\tz.txt\t\r\n");
}

// Where the written cells stop depends on the list. Folder and trash lists write up to Flag, their
// last column, while sent and address lists stop at the file column. Junk senders write up to
// column 1, and the group list reports -1.
TEST_F(ListFileTest, ColumnCountsFollowTheListsColumns) {
    const ListPane& folder = Pane(21000);
    EXPECT_EQ(store::ListFileLastColumn(folder), folder.columns.flagColumn);
    EXPECT_EQ(folder.columns.flagColumn, folder.columns.Count() - 1);
    const ListPane& trash = Pane(store::kTrashListId);
    EXPECT_EQ(store::ListFileLastColumn(trash), trash.columns.flagColumn);
    const ListPane& sent = Pane(store::kSentListId);
    EXPECT_EQ(store::ListFileLastColumn(sent), sent.columns.fileColumn);
    EXPECT_EQ(store::ListFileLastColumn(Pane(store::kAddressListId)),
              Pane(store::kAddressListId).columns.fileColumn);
    EXPECT_EQ(store::ListFileLastColumn(Pane(store::kJunkSenderListId)), 1);
    EXPECT_EQ(store::ListFileLastColumn(Pane(store::kGroupListId)), -1);
}

// The expected bytes are the junk-senders fixture: two text cells per line and no image cell. The
// rows' image 4 therefore must not appear in the output.
TEST_F(ListFileTest, JunkSenderLineHasTwoTextCellsAndNoImage) {
    ListPane& senders = Pane(store::kJunkSenderListId);
    senders.rows.Append(store::ListRow{{"ads@example.net"}, 4});
    senders.rows.Append(store::ListRow{{"spam@example.com", "迷惑"}, 4});
    EXPECT_EQ(store::FormatListFileLine(senders, 0, true) + store::FormatListFileLine(senders, 1, false),
              listfiletest::Fixture("junk-senders.txt"));
}

// NextListFileLine moves pos through the bytes and yields lines of any length, ending at CRLF or
// LF, plus a final piece with no line end. SplitListFileLine takes a cell only where a tab closes
// it, so "no tab" yields no cells and "last\t" yields one.
TEST(ListFileLineTest, LinesOfAnyLengthAndTheirCells) {
    const std::string longCell(5000, 'q');
    const std::string bytes = "a\tb\t\r\n" + longCell + "\tend\t\r\nno tab\nlast\t";
    std::size_t pos = 0;
    std::string_view line;
    std::vector<std::vector<std::string>> lines;
    auto split = [](std::string_view text) {
        store::ListRow row;
        store::SplitListFileLine(text, row);
        return row.Cells();
    };
    while (store::NextListFileLine(bytes, pos, line))
        lines.push_back(split(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{longCell, "end"}));
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(lines[3], (std::vector<std::string>{"last"}));
    // "表" ends in the byte of "\": the cell stays whole.
    EXPECT_EQ(split(platform::Utf8ToCp932("表示\t")), (std::vector<std::string>{"表示"}));
}

// GetListFilePath maps list ids to list files. Folders map to list.txt in their folder, or
// listx.txt when viewMode is set, and special lists to fixed folders or files under the mail root.
// The backup list maps into its backupSubfolder, and the other-programs list into the mirror root
// at the path below otherStoreFolder. Group, broadcast and unknown ids get an empty path.
TEST_F(ListFileTest, ListFilePathOfEveryList) {
    store::StorePaths& paths = m_lists.paths();
    paths.backupFolder = (m_dir / "backup").string();
    paths.otherStoreFolder = "/store/Mail";
    paths.otherMirrorRoot = (m_dir / "mirror").string();
    Pane(store::kBackupListId).backupSubfolder = (m_dir / "backup/2024年/03月").string();
    Pane(store::kOtherProgramsListId).outsideFolder = "/store/Mail/Inbox/Sub";
    // This viewMode is what points 21001 at listx.txt in the cases below.
    Pane(21001).settings.viewMode = 2;
    struct Case {
        int listId;
        fs::path path;
    };
    const Case cases[] = {
        {21000, inbox() / "list.txt"},
        {21001, root() / "Recv/work/listx.txt"},
        {21002, root() / "Recv/inbox/list.txt"}, // a free entry: the first folder's
        {store::kTrashListId, root() / "Dust/list.txt"},
        {store::kJunkListId, root() / "Spam/list.txt"},
        {store::kDraftsListId, root() / "Ysnd/list.txt"},
        {store::kSentListId, root() / "Send/list.txt"},
        {store::kPendingListId, root() / "Resv/list.txt"},
        {store::kJunkSenderListId, root() / "lst_spamd.txt"},
        {store::kAddressListId, root() / "listm.txt"},
        {store::kBackupListId, m_dir / "backup/2024年/03月/list.txt"},
        {store::kOtherProgramsListId, m_dir / "mirror/Inbox/Sub/list.txt"},
        {store::kGroupListId, {}},
        {store::kBroadcastBoxListId, {}},
        {store::kOtherProgramsListId2, {}},
        {12345, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listId);
        EXPECT_EQ(store::GetListFilePath(m_lists, c.listId), c.path);
    }
    // Asked with the free entry itself instead of an id, PaneListFilePath gives no path.
    EXPECT_EQ(store::PaneListFilePath(m_lists, m_lists.folders().Entry(2)), fs::path());

    // A filter shows its rows through "listx.txt"; the full list stays in "list.txt", for the
    // junk list as for a folder.
    Pane(store::kJunkListId).settings.viewMode = 1;
    EXPECT_EQ(store::GetListFilePath(m_lists, store::kJunkListId), root() / "Spam/listx.txt");
    EXPECT_EQ(store::FullListFilePath(m_lists, Pane(store::kJunkListId)), root() / "Spam/list.txt");
    EXPECT_EQ(store::FullListFilePath(m_lists, Pane(21001)), root() / "Recv/work/list.txt");
    // FullListFilePath gives the trash list no path.
    EXPECT_EQ(store::FullListFilePath(m_lists, Pane(store::kTrashListId)), fs::path());
    Pane(store::kJunkListId).settings.viewMode = 0;

    // Each missing or refused input below leads to an empty path: an empty backupSubfolder, an
    // outside folder not under otherStoreFolder, and a cleared mail root. The refused outside
    // folders include one that climbs out through .. and one that only shares a name prefix.
    Pane(store::kBackupListId).backupSubfolder.clear();
    EXPECT_EQ(store::GetListFilePath(m_lists, store::kBackupListId), fs::path());
    for (const char* outside : {"/elsewhere/Inbox", "/store/Mail/../../etc", "/store/MailX/Inbox"}) {
        SCOPED_TRACE(outside);
        Pane(store::kOtherProgramsListId).outsideFolder = outside;
        EXPECT_EQ(store::GetListFilePath(m_lists, store::kOtherProgramsListId), fs::path());
    }
    paths.mailRoot.clear();
    EXPECT_EQ(store::GetListFilePath(m_lists, store::kTrashListId), fs::path());
}

// CheckListFileName returns the name to keep, or nullopt to drop the row. Folder, sent and address
// lists accept only a plain name inside the folder itself, and an empty name is kept as empty.
// Trash names are relative to the mail root, with backslashes turned into slashes, or absolute
// paths inside a mail folder. Junk names are relative to Spam, and a name that climbs out with ..,
// even through a folder path, is refused.
TEST_F(ListFileTest, FileNamesReadFromAListFileStayInsideTheirFolders) {
    struct Case {
        const char* name;
        int listId;
        std::string text;
        std::optional<std::string> kept;
    };
    const std::string outsideFolderMail = inbox().string() + "/a_00000000.eml";
    const Case cases[] = {
        {"plain name", 21000, "a_10000000.eml", "a_10000000.eml"},
        {"empty", 21000, "", ""},
        {"parent path", 21000, "../../x.eml", std::nullopt},
        {"sub-folder", 21000, "sub/x.eml", std::nullopt},
        {"absolute", 21000, "/etc/passwd", std::nullopt},
        {"backslash", 21000, "..\\x.eml", std::nullopt},
        {"dot dot", store::kSentListId, "..", std::nullopt},
        {"control character", store::kAddressListId, "a\x01.vcf", std::nullopt},
        {"trash below the root", store::kTrashListId, "Dust/inbox/a.eml", "Dust/inbox/a.eml"},
        {"trash written on Windows", store::kTrashListId, "Dust\\inbox\\a.eml", "Dust/inbox/a.eml"},
        {"trash climbing out", store::kTrashListId, "Dust/../../x.eml", std::nullopt},
        {"trash mail of a folder", store::kTrashListId, outsideFolderMail, outsideFolderMail},
        {"trash mail elsewhere", store::kTrashListId, "/etc/passwd", std::nullopt},
        {"trash through a folder", store::kTrashListId, inbox().string() + "/../x.eml", std::nullopt},
        {"junk below Spam", store::kJunkListId, "inbox/b.eml", "inbox/b.eml"},
        {"junk climbing out", store::kJunkListId, "../list.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::CheckListFileName(m_lists, Pane(c.listId), c.text), c.kept);
    }
}

// MailFileNameBase accepts a base, an underscore, exactly eight digits and .eml or .EML, and
// returns the base with any path. A seven-digit or non-digit number, a hyphen, another extension
// or an empty base gives nullopt.
TEST(ListFileNamesTest, BaseOfAMailFileName) {
    struct Case {
        const char* name;
        std::optional<std::string_view> base;
    };
    const Case cases[] = {
        {"mail01_10000000.eml", "mail01"},     {"a_b_00000000.EML", "a_b"},
        {"sub/x_12345678.eml", "sub/x"},       {"mail01_1000000.eml", std::nullopt},
        {"mail01_1000000x.eml", std::nullopt}, {"mail01-10000000.eml", std::nullopt},
        {"mail01_10000000.txt", std::nullopt}, {"_10000000.eml", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::MailFileNameBase(c.name), c.base);
    }
}

} // namespace
