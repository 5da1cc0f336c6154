/*
 * Tests how a mail's state is written into the eight-digit flag field of its file name and read
 * back. RenameMailFileFlags renames the file for the digits chosen by a mask, updates the header's
 * path, and when given a pane and row it also updates that row's icon, cells and the pane's shown
 * file. It answers the flag bits the resulting name codes, plus bits that no digit holds.
 * SetFileFlagsByPath finds the row whose mail a stored path names even after its digits have
 * changed. MailFlagsContext supplies the other program's store folder, the after-upgrade switch
 * and the rename callback.
 */
#include "store/MailFlagsUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/MailItem.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "support/TempDir.h"

using namespace store;
using common::CMailHeader;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Every mail gets the same bytes so a test can check that a rename never changes the content.
constexpr const char* kMailBytes = "From: a@example.jp\r\nSubject: x\r\n\r\nbody\r\n";

// A layout with the given catalogue entries in order, then the hidden file and "Flag" columns.
ColumnLayout Layout(int table, const std::vector<int>& items) {
    // Each catalogue item is recorded in columnOfItem before its column is pushed, so Count() at
    // that moment is the item's column index.
    ColumnLayout layout;
    layout.table = table;
    for (int item : items) {
        layout.columnOfItem[static_cast<size_t>(item)] = layout.Count();
        layout.columns.push_back({"", 50, 0, item});
    }
    layout.fileColumn = layout.Count();
    // The file and "Flag" columns go last, as the hidden columns whose indexes the rename code
    // writes to.
    layout.columns.push_back({"ﾌｧｲﾙ名", 0, 0, kFileColumnItem});
    layout.flagColumn = layout.Count();
    layout.columns.push_back({"Flag", 0, 0, kFlagColumnItem});
    return layout;
}

// A trash pane: kind, reply, mark, subject, file, Flag.
ListPane TrashPane() {
    ListPane pane;
    pane.listId = kTrashListId;
    // Trash columns: kind, reply, mark, subject, then file and Flag.
    pane.columns = Layout(common::kTrashTable, {trash::kKind, trash::kReply, trash::kMark, trash::kSubject});
    return pane;
}

// A folder pane with the state column hidden: reply, mark, subject, file, Flag.
ListPane FolderPane() {
    ListPane pane;
    pane.listId = kFirstFolderListId;
    // Without a state column, updates to a folder row show only through its icon, reply cell and
    // the file and Flag columns.
    pane.columns =
        Layout(common::kReceivedListTable, {received::kReply, received::kMark, received::kSubject});
    return pane;
}

int AddRow(ListPane& pane, const std::string& fileText, const std::string& flagText) {
    ListRow row;
    row.ResizeCells(pane.columns.Count());
    row.SetCell(pane.columns.fileColumn, fileText);
    row.SetCell(pane.columns.flagColumn, flagText);
    // Image 5 is a starting value a test can tell apart from what a rename writes.
    row.image = 5;
    return pane.rows.Append(row);
}

CMailHeader HeaderFor(const fs::path& path, uint32_t flags = 0, int replyState = 0, int mark = 0) {
    CMailHeader header;
    header.filePath = path.string();
    header.flags = flags;
    header.replyState = replyState;
    header.mark = mark;
    return header;
}

// Mail writes a message into the "Mail/Recv/acc" folder and answers its path; m_context starts
// with default settings.
class MailFlagsUpdateTest : public ::testing::Test {
protected:
    fs::path Mail(const std::string& name) {
        fs::path path = m_dir / "Mail/Recv/acc" / name;
        WriteFile(path, kMailBytes);
        return path;
    }
    fs::path Folder() const { return m_dir / "Mail/Recv/acc"; }

    TempDir m_dir;
    MailFlagsContext m_context;
};

} // namespace

TEST_F(MailFlagsUpdateTest, EveryDigitRoundTripsThroughTheFileName) {
    struct Case {
        const char* name;
        uint32_t mask;
        uint32_t flags;
        int replyState;
        int mark;
        const char* digits;
    };
    // Each case sets one digit from its header value; "all" gives read 1, reply 3, sealed 1, mark
    // 8 and the four bit digits 1, so "13181111".
    const std::vector<Case> cases = {
        {"read", common::kDigitRead, 0x1, 0, 0, "10000000"},
        {"reply state", common::kDigitReplyState, 0, 5, 0, "05000000"},
        {"scrambled", common::kDigitScrambled, 0x8000, 0, 0, "00100000"},
        {"mark", common::kDigitMark, 0, 0, 7, "00070000"},
        {"backed up", common::kDigitBackedUp, 0x4000000, 0, 0, "00001000"},
        {"deleted on the server", common::kDigitDeletedOnServer, 0x40000, 0, 0, "00000100"},
        {"html", common::kDigitHtml, 0x20, 0, 0, "00000010"},
        {"attachment", common::kDigitAttachment, 0x10, 0, 0, "00000001"},
        {"html and attachment", 0x30, 0x30, 0, 0, "00000011"},
        {"all", common::kAllFlagDigits, 0x4048031, 3, 8, "13181111"},
        // Bits outside the mask stay as the name had them.
        {"only the masked digit", common::kDigitRead, 0x4048031, 3, 8, "10000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = Mail("m1_00000000.eml");
        CMailHeader header = HeaderFor(path, c.flags, c.replyState, c.mark);
        // A null pane and row -1 mean only the file and header change.
        RenameMailFileFlags(header, nullptr, -1, c.mask, m_context);
        const std::string expected = std::string("m1_") + c.digits + ".eml";
        EXPECT_EQ(header.filePath, (Folder() / expected).string());
        EXPECT_EQ(testsupport::FileNamesIn(Folder()), std::vector<std::string>{expected});

        int replyState = -1, mark = -1;
        uint32_t decoded = common::DecodeMailFileNameFlags(expected, 0, replyState, mark, false);
        // The flag bits share their values with the digit mask; 0x1000 and 0x8 are numbers.
        EXPECT_EQ(decoded, c.flags & c.mask & ~(common::kDigitReplyState | common::kDigitMark));
        EXPECT_EQ(replyState, (c.mask & common::kDigitReplyState) ? c.replyState : 0);
        EXPECT_EQ(mark, (c.mask & common::kDigitMark) ? c.mark : 0);
        // The file is removed so the next case's "m1_00000000.eml" starts alone in the folder.
        fs::remove(header.filePath);
    }
}

TEST_F(MailFlagsUpdateTest, EachStateChangeRenamesExactlyOneFileAndKeepsItsBytes) {
    Mail("neighbour_00000000.eml");
    fs::path path = Mail("uid42xy_00000000.eml");
    CMailHeader header = HeaderFor(path);
    // Every change must keep the bytes, keep exactly two files (the neighbour and this mail), and
    // leave the neighbour untouched.
    auto change = [&](uint32_t mask) {
        const std::string before = header.filePath;
        RenameMailFileFlags(header, nullptr, -1, mask, m_context);
        EXPECT_EQ(ReadFile(header.filePath), kMailBytes);
        std::vector<std::string> names = testsupport::FileNamesIn(Folder());
        EXPECT_EQ(names.size(), 2u);
        EXPECT_TRUE(std::find(names.begin(), names.end(), fs::path(header.filePath).filename()) !=
                    names.end());
        EXPECT_EQ(ReadFile(Folder() / "neighbour_00000000.eml"), kMailBytes);
    };
    for (uint32_t read : {1u, 0u}) {
        header.flags = read;
        change(common::kDigitRead);
        EXPECT_EQ(fs::path(header.filePath).filename(),
                  read ? "uid42xy_10000000.eml" : "uid42xy_00000000.eml");
    }
    for (int mark = 0; mark <= 8; ++mark) {
        header.mark = mark;
        change(common::kDigitMark);
        EXPECT_EQ(fs::path(header.filePath).filename(), "uid42xy_000" + std::to_string(mark) + "0000.eml");
    }
    header.mark = 0;
    // Resets the mark digit to 0 so the reply-state names below differ from "uid42xy_00000000" in
    // the second digit only.
    change(common::kDigitMark);
    for (int state = 0; state <= 6; ++state) {
        header.replyState = state;
        change(common::kDigitReplyState);
        EXPECT_EQ(fs::path(header.filePath).filename(), "uid42xy_0" + std::to_string(state) + "000000.eml");
    }
}

TEST_F(MailFlagsUpdateTest, AClashKeepsBothFilesAndTheReceivedId) {
    fs::path path = Mail("uid42xy_00000000.eml");
    WriteFile(Folder() / "uid42xy_10000000.eml", "another mail");
    CMailHeader header = HeaderFor(path, 0x1);
    // The answer still has the read bit, because the name it moved to codes read.
    EXPECT_EQ(RenameMailFileFlags(header, nullptr, -1, common::kDigitRead, m_context) & 0x1, 0x1u);
    // The clash with "uid42xy_10000000.eml" is resolved by replacing "xy" with "01", so the
    // "uid42" part of the name stays.
    EXPECT_EQ(header.filePath, (Folder() / "uid4201_10000000.eml").string());
    EXPECT_EQ(ReadFile(header.filePath), kMailBytes);
    EXPECT_EQ(ReadFile(Folder() / "uid42xy_10000000.eml"), "another mail");
    EXPECT_EQ(testsupport::FileNamesIn(Folder()).size(), 2u);
}

TEST_F(MailFlagsUpdateTest, HiddenStaysHiddenAndANameWithoutFlagsGetsTheField) {
    fs::path hidden = Mail("gone1_00000000.eml");
    ASSERT_TRUE(platform::SetFileHidden(hidden, false));
    CMailHeader header = HeaderFor(hidden, 0x1);
    RenameMailFileFlags(header, nullptr, -1, common::kDigitRead, m_context);
    // The new name is hidden and the old path no longer is, since the hidden entry moved with the
    // file.
    EXPECT_TRUE(platform::IsFileHidden(header.filePath));
    EXPECT_FALSE(platform::IsFileHidden(hidden));

    // Nothing of the old name is overwritten: the flag field is added before ".eml".
    fs::path plain = Mail("short.eml");
    CMailHeader plainHeader = HeaderFor(plain, 0, 0, 4);
    RenameMailFileFlags(plainHeader, nullptr, -1, common::kDigitMark, m_context);
    // "short" ends without "_", so the whole field "_00040000" is added after it instead of
    // replacing its last characters.
    EXPECT_EQ(plainHeader.filePath, (Folder() / "short_00040000.eml").string());
    EXPECT_EQ(ReadFile(plainHeader.filePath), kMailBytes);
}

TEST_F(MailFlagsUpdateTest, RowsOfATrashPaneAndAFolderPaneShowTheNewState) {
    // Trash: the row's file text is relative to the mail root and keeps its folder part.
    ListPane trashPane = TrashPane();
    fs::path inTrash = m_dir / "Mail/Dust/acc/t1_00000000.eml";
    WriteFile(inTrash, kMailBytes);
    // A trash row's file text is relative to the mail root, here "Dust/acc/...", and the rename
    // keeps that folder part.
    int trashRow = AddRow(trashPane, "Dust/acc/t1_00000000.eml", "0");
    trashPane.rows.modified = false;
    trashPane.shownMailFile = inTrash.string();
    // The parser's HTML and receipt bits are in the header; the name codes read, reply 2, mark 3.
    CMailHeader trashHeader = HeaderFor(inTrash, 0x1 | 0x20 | 0x800, 2, 3);
    // The mask asks for read, reply state and mark only; the header's HTML bit 0x20 is not a digit
    // written here.
    uint32_t flags = RenameMailFileFlags(trashHeader, &trashPane, trashRow, 0x1 | 0x1000 | 0x8, m_context);

    const std::string trashName = "t1_12030000.eml";
    EXPECT_EQ(trashHeader.filePath, (m_dir / "Mail/Dust/acc" / trashName).string());
    // The name has a 0 HTML digit, so 0x20 drops out; 0x800 has no digit and is kept. The Flag
    // cell shows 0x801 in decimal, "2049".
    EXPECT_EQ(flags, 0x1u | 0x800u) << "the HTML bit comes from the name, the receipt bit is kept";
    EXPECT_EQ(trashPane.rows.Row(trashRow).image, 0);
    EXPECT_EQ(trashPane.rows.Cell(trashRow, trashPane.columns.ColumnOf(trash::kReply)), "⇒");
    EXPECT_EQ(trashPane.rows.Cell(trashRow, trashPane.columns.ColumnOf(trash::kMark)), "＃");
    EXPECT_EQ(trashPane.rows.Cell(trashRow, trashPane.columns.flagColumn), "2049");
    EXPECT_EQ(trashPane.rows.Cell(trashRow, trashPane.columns.fileColumn), "Dust/acc/" + trashName);
    // The pane was showing this very mail, so its shown file follows the rename.
    EXPECT_EQ(trashPane.shownMailFile, trashHeader.filePath);
    EXPECT_TRUE(trashPane.rows.modified);

    // Folder: unread with an attachment, then the mark; the mark column is the mark command's.
    ListPane folderPane = FolderPane();
    fs::path inFolder = Mail("f1_10000000.eml");
    AddRow(folderPane, "other_00000000.eml", "0");
    int folderRow = AddRow(folderPane, "f1_10000000.eml", "1");
    folderPane.shownMailFile = (Folder() / "other_00000000.eml").string();
    folderPane.rows.SetCell(folderRow, folderPane.columns.ColumnOf(received::kMark), "kept");
    CMailHeader folderHeader = HeaderFor(inFolder, 0x10, 1, 5);
    // The mask covers read, attachment, reply and mark: read 0, reply 1, mark 5, attachment 1 give
    // "f1_01050001".
    RenameMailFileFlags(folderHeader, &folderPane, folderRow, 0x1 | 0x10 | 0x1000 | 0x8, m_context);

    EXPECT_EQ(folderHeader.filePath, (Folder() / "f1_01050001.eml").string());
    EXPECT_EQ(folderPane.rows.Row(folderRow).image, 1);
    EXPECT_EQ(folderPane.rows.Cell(folderRow, folderPane.columns.ColumnOf(received::kReply)), "→");
    EXPECT_EQ(folderPane.rows.Cell(folderRow, folderPane.columns.ColumnOf(received::kMark)), "kept");
    // The Flag cell is the decimal flags, 16 for the attachment bit alone.
    EXPECT_EQ(folderPane.rows.Cell(folderRow, folderPane.columns.flagColumn), "16");
    EXPECT_EQ(folderPane.rows.Cell(folderRow, folderPane.columns.fileColumn), "f1_01050001.eml");
    EXPECT_EQ(folderPane.rows.Cell(0, folderPane.columns.fileColumn), "other_00000000.eml");
    EXPECT_EQ(folderPane.shownMailFile, (Folder() / "other_00000000.eml").string())
        << "another mail's rename leaves the shown file alone";

    // A mark alone changes neither the icon nor the "Flag" column of a folder row.
    folderPane.rows.SetImage(folderRow, 99);
    folderHeader.mark = 0;
    RenameMailFileFlags(folderHeader, &folderPane, folderRow, 0x8, m_context);
    EXPECT_EQ(folderPane.rows.Row(folderRow).image, 99);
    // The mark digit goes back to 0 while the other digits stay as they were.
    EXPECT_EQ(fs::path(folderHeader.filePath).filename(), "f1_01000001.eml");
}

TEST_F(MailFlagsUpdateTest, TheOtherProgramsFileKeepsItsNameWhileItsRowChanges) {
    // The file lies under "Other/store" while the setting is "OTHER/Store"; it still counts as
    // inside the other program's store, so the folder match ignores letter case.
    m_context.otherStoreDir = (m_dir / "OTHER/Store").string();
    fs::path external = m_dir / "Other/store/Inbox/x9_00000000.eml";
    WriteFile(external, kMailBytes);
    ListPane pane = FolderPane();
    pane.listId = kOtherProgramsListId;
    int row = AddRow(pane, "x9_00000000.eml", "0");
    std::vector<std::string> renames;
    m_context.onRenamed = [&](const std::string& from, const std::string& to) {
        renames.push_back(from + ">" + to);
    };

    CMailHeader header = HeaderFor(external, 0x1);
    // The file keeps its name, but the row's Flag cell and icon are updated and the answer still
    // has the read bit.
    EXPECT_EQ(RenameMailFileFlags(header, &pane, row, 0x1, m_context), 0x1u);
    EXPECT_EQ(header.filePath, external.string());
    EXPECT_TRUE(fs::exists(external));
    EXPECT_EQ(pane.rows.Cell(row, pane.columns.flagColumn), "1");
    EXPECT_EQ(pane.rows.Row(row).image, 0);
    EXPECT_EQ(pane.rows.Cell(row, pane.columns.fileColumn), "x9_00000000.eml");
    EXPECT_TRUE(renames.empty());

    // A folder whose name only begins like the store's is not the store.
    fs::path beside = m_dir / "Other/StoreX/y1_00000000.eml";
    WriteFile(beside, kMailBytes);
    CMailHeader besideHeader = HeaderFor(beside, 0x1);
    RenameMailFileFlags(besideHeader, nullptr, -1, 0x1, m_context);
    EXPECT_EQ(besideHeader.filePath, (m_dir / "Other/StoreX/y1_10000000.eml").string());
    EXPECT_EQ(renames, std::vector<std::string>{beside.string() + ">" + besideHeader.filePath});
}

TEST_F(MailFlagsUpdateTest, AFailedRenameLeavesFileHeaderAndRowAlone) {
    ListPane pane = FolderPane();
    int row = AddRow(pane, "lost_10000000.eml", "1");
    pane.rows.modified = false;
    bool told = false;
    m_context.onRenamed = [&](const std::string&, const std::string&) { told = true; };

    fs::path missing = Folder() / "lost_10000000.eml";
    // 0x40 has no digit; 0x10 has one, but the unchanged name holds 0 there, so it is not in the
    // answer.
    CMailHeader header = HeaderFor(missing, 0x40 | 0x10, 0, 2);
    bool failed = false;
    // The last argument reports failure; the missing file makes the rename fail.
    uint32_t flags = RenameMailFileFlags(header, &pane, row, 0x1 | 0x8, m_context, &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(flags, 0x1u | 0x40u) << "what the unchanged name codes, with the kept bits";
    EXPECT_EQ(header.filePath, missing.string());
    EXPECT_EQ(header.flags, 0x50u);
    EXPECT_EQ(header.mark, 2);
    EXPECT_EQ(pane.rows.Cell(row, pane.columns.flagColumn), "1");
    EXPECT_EQ(pane.rows.Cell(row, pane.columns.fileColumn), "lost_10000000.eml");
    EXPECT_EQ(pane.rows.Row(row).image, 5);
    // Nothing is updated on failure: header, cells, icon and the modified mark all stay as they
    // were.
    EXPECT_FALSE(pane.rows.modified);
    EXPECT_FALSE(told);
}

TEST_F(MailFlagsUpdateTest, AfterAnUpgradeTheHtmlAndAttachmentDigitsJustWrittenCount) {
    // After an upgrade the HTML and attachment digits are written only when the mask asks for
    // them.
    m_context.otherVersionWrote = true;
    ListPane pane = FolderPane();
    fs::path path = Mail("u1_10000000.eml");
    int row = AddRow(pane, "u1_10000000.eml", "1");
    CMailHeader header = HeaderFor(path, 0x1 | 0x20);
    // Writing digits 7 and 8 gives "u1_10000010"; the answer is the read bit from the name plus
    // HTML, 0x21.
    EXPECT_EQ(RenameMailFileFlags(header, &pane, row, 0x30, m_context), 0x21u);
    EXPECT_EQ(fs::path(header.filePath).filename(), "u1_10000010.eml");
    EXPECT_EQ(pane.rows.Row(row).image, 3);

    // A change of another digit does not read 7 and 8 back.
    header.flags = 0x20;
    // A read-only change reads neither digit 7 nor digit 8 back, so with read 0 the answer is 0
    // although the header has 0x20.
    EXPECT_EQ(RenameMailFileFlags(header, &pane, row, 0x1, m_context), 0u);
}

TEST_F(MailFlagsUpdateTest, SetFileFlagsByPathFindsTheMailWhoseDigitsChanged) {
    ListPane pane = FolderPane();
    const std::vector<std::string> names = {"uid42_00000000.eml", "uid42ab_00000000.eml",
                                            "uid42_10300000.eml", "uid4_00000000.eml"};
    for (const std::string& name : names) {
        Mail(name);
        AddRow(pane, name, "0");
    }
    // Turns a row's file cell into the full path that SetFileFlagsByPath compares against.
    auto rowPath = [&](int row) {
        return (Folder() / pane.rows.Cell(row, pane.columns.fileColumn)).string();
    };

    // The sent answer names the mail as it was when the answer was written (digits since changed),
    // and the last matching row wins.
    std::string result =
        SetFileFlagsByPath(pane, (Folder() / "uid42_00000000.eml").string(), 9, rowPath, m_context);
    EXPECT_EQ(result, (Folder() / "uid42_14300000.eml").string());
    EXPECT_EQ(ReadFile(result), kMailBytes);
    EXPECT_EQ(pane.rows.Cell(2, pane.columns.ColumnOf(received::kReply)), "↓");
    EXPECT_EQ(pane.rows.Cell(2, pane.columns.fileColumn), "uid42_14300000.eml");
    for (const char* untouched : {"uid42_00000000.eml", "uid42ab_00000000.eml", "uid4_00000000.eml"})
        EXPECT_TRUE(fs::exists(Folder() / untouched)) << untouched;

    // A path without the flag field matches the name it would have got.
    Mail("plain_00000000.eml");
    AddRow(pane, "plain_00000000.eml", "0");
    EXPECT_EQ(SetFileFlagsByPath(pane, (Folder() / "plain.eml").string(), 1, rowPath, m_context),
              (Folder() / "plain_01000000.eml").string());

    // An empty string means no row matched, whether the title is unknown or the path is in another
    // folder.
    EXPECT_EQ(SetFileFlagsByPath(pane, (Folder() / "none_00000000.eml").string(), 1, rowPath, m_context), "");
    EXPECT_EQ(
        SetFileFlagsByPath(pane, (m_dir / "elsewhere/uid42_00000000.eml").string(), 1, rowPath, m_context),
        "");
}
