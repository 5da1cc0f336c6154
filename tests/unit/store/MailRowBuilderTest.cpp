/*
 * Checks how a mail header becomes a row of a list pane: which shown columns get text and in what
 * form, the sent-date fallback to the file's time, the sender and recipient forms, and the file
 * column of each list kind. MakePane builds a pane from the default catalogue with chosen columns
 * on or off, and CellOf finds a cell by item, so a hidden column reads as a marker string. SetUp
 * sets TZ to UTC before each test, so times built with timegm come out unchanged when the code
 * under test formats them in local time. AddMailRow is then checked for insertion by the pane's
 * sort column and direction, and for plain appending.
 */
#include "store/MailRowBuilder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace store;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// timegm reads the fields as UTC; this matches the formatted output only because SetUp sets the
// zone to UTC.
std::time_t UtcTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return ::timegm(&t);
}

// Formatted as a file time this reads " 9:05 03/07/2024", with the hour padded by a blank; as a
// deleted time it reads "09:05 03/07/2024".
const std::time_t kFileTime = UtcTime(2024, 3, 7, 9, 5);

// Sets access and modification time alike; a failing ASSERT here returns from this helper only,
// and the calling test goes on.
void SetFileTime(const fs::path& path, std::time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A pane of `listId` built from the default catalogue; `showAll` turns every column of its table on.
ListPane MakePane(int listId, bool showAll, int hiddenItem = -1) {
    // A fresh catalogue for each pane, so the changes below never reach another pane.
    common::DisplayItemCatalogue catalogue;
    const int table = CatalogueTableOf(listId);
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
        common::CDisplayItem& item = catalogue.Entry(table, n);
        // Entries with an empty short name stay hidden even when showAll is set.
        if (showAll && !item.shortName.empty())
            item.show = 1;
        // This runs after showAll, so the one hidden item wins over it; the default of -1 matches
        // no entry.
        if (n == hiddenItem)
            item.show = 0;
    }
    ListPane pane;
    pane.InitForList(listId, catalogue);
    return pane;
}

std::string_view CellOf(const ListPane& pane, const ListRow& row, int item) {
    int column = pane.columns.ColumnOf(item);
    // A missing column gives a marker text instead of an out-of-range Cell call, so the comparison
    // fails visibly.
    return column >= 0 && column < row.CellCount() ? row.Cell(column) : std::string_view("<no column>");
}

class MailRowBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    TempDir m_dir;
};

TEST_F(MailRowBuilderTest, FolderRowFillsEveryShownColumnFromTheHeader) {
    ListPane pane = MakePane(kFirstFolderListId, true);
    common::CMailHeader header;
    // These bits sum to 1 + 16384 + 16 = 16401, the decimal text the flag column shows below.
    header.flags = 0x1 | 0x4000 | 0x10; // read, own address in Cc, attachment
    header.replyState = 2;
    header.date = "10:20 01/02/2023";
    header.receivedDate = "11:00 01/02/2023";
    header.fromAddress = "a@example.jp";
    header.fromName = "山田 太郎";
    header.subject = "会議の件";
    header.size = 1234;
    header.toLine = "To:   b@example.jp, c@example.jp";
    header.mailer = "Mutt";
    header.filePath = (m_dir / "abc_12000000.eml").string();

    ListRow row = BuildMailRow(pane, header, {});
    EXPECT_EQ(row.image, 2);
    EXPECT_EQ(CellOf(pane, row, received::kState), "");
    EXPECT_EQ(CellOf(pane, row, received::kReply), "⇒");
    EXPECT_EQ(CellOf(pane, row, received::kMark), "○");
    EXPECT_EQ(CellOf(pane, row, received::kSentDate), "10:20 01/02/2023");
    EXPECT_EQ(CellOf(pane, row, received::kFromAddress), "a@example.jp");
    EXPECT_EQ(CellOf(pane, row, received::kFromName), "山田 太郎");
    EXPECT_EQ(CellOf(pane, row, received::kSubject), "会議の件");
    EXPECT_EQ(CellOf(pane, row, received::kSize), "1234");
    EXPECT_EQ(CellOf(pane, row, received::kReceivedDate), "11:00 01/02/2023");
    EXPECT_EQ(CellOf(pane, row, received::kTo), "b@example.jp, c@example.jp");
    EXPECT_EQ(CellOf(pane, row, received::kMailer), "Mutt");
    EXPECT_EQ(CellOf(pane, row, kFileColumnItem), "abc_12000000.eml");
    EXPECT_EQ(CellOf(pane, row, kFlagColumnItem), "16401");
    // A row holds exactly one cell for each column the pane shows, and nothing for the hidden
    // ones.
    EXPECT_EQ(row.CellCount(), pane.columns.Count());

    // Moving the texts out gives the same row.
    common::CMailHeader copy = header;
    // The header is moved from, so only the row's cells and image are compared, never the
    // moved-from copy.
    ListRow taken = TakeMailRow(pane, std::move(copy), {});
    EXPECT_EQ(taken.Cells(), row.Cells());
    EXPECT_EQ(taken.image, row.image);
}

TEST_F(MailRowBuilderTest, HiddenColumnsAreNotFilledAndTheMarkShowsItsSymbol) {
    ListPane pane = MakePane(kFirstFolderListId, false); // received date, To and mailer hidden
    common::CMailHeader header;
    header.mark = 1;
    header.flags = 0x4000; // the mark wins over the own-address sign
    header.subject = "s";
    ListRow row = BuildMailRow(pane, header, {});
    // The hidden To column has no index at all, not an empty cell.
    EXPECT_EQ(pane.columns.ColumnOf(received::kTo), -1);
    EXPECT_EQ(CellOf(pane, row, received::kMark), "★");
    EXPECT_EQ(CellOf(pane, row, received::kSubject), "s");
    EXPECT_EQ(row.image, 5); // unread, nothing else
}

// The file time stands in only when date, sender address and sender name are all empty; a time
// from the caller is used in place of the file's own time, even for a missing file, and a missing
// file or a folder leaves the date empty.
TEST_F(MailRowBuilderTest, SentDateFallsBackToTheFileTimeOnlyWithoutDateAndSender) {
    const fs::path file = m_dir / "m_00000000.eml";
    WriteFile(file, "x");
    SetFileTime(file, kFileTime);
    struct Case {
        const char* name;
        std::string date, address, senderName;
        fs::path path;
        std::optional<std::time_t> fileTime;
        std::string expected;
    } cases[] = {
        {"no date, no sender", "", "", "", file, std::nullopt, " 9:05 03/07/2024"},
        {"time given by the caller", "", "", "", m_dir / "gone.eml", UtcTime(2023, 12, 31, 23, 59),
         "23:59 12/31/2023"},
        {"sender address only", "", "a@example.jp", "", file, std::nullopt, ""},
        {"sender name only", "", "", "Taro", file, std::nullopt, ""},
        {"own date", "01:02 03/04/2020", "", "", file, std::nullopt, "01:02 03/04/2020"},
        {"file missing", "", "", "", m_dir / "gone.eml", std::nullopt, ""},
        {"a folder is no file", "", "", "", m_dir.path(), std::nullopt, ""},
    };
    ListPane pane = MakePane(kFirstFolderListId, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::CMailHeader header;
        header.date = c.date;
        header.fromAddress = c.address;
        header.fromName = c.senderName;
        header.filePath = c.path.string();
        // The header is not const, since the chosen date is written back into it.
        ListRow row = BuildMailRow(pane, header, {}, c.fileTime);
        EXPECT_EQ(CellOf(pane, row, received::kSentDate), c.expected);
        EXPECT_EQ(header.date, c.expected); // kept in the header too
    }
}

// The name column shows the address only while the address column is hidden and the name is empty;
// a real name is shown in any case.
TEST_F(MailRowBuilderTest, SenderNameShowsTheAddressOnlyWhileTheAddressColumnIsHidden) {
    common::CMailHeader header;
    header.fromAddress = "a@example.jp";
    ListPane withAddress = MakePane(kFirstFolderListId, false);
    EXPECT_EQ(CellOf(withAddress, BuildMailRow(withAddress, header, {}), received::kFromName), "");

    ListPane withoutAddress = MakePane(kFirstFolderListId, false, received::kFromAddress);
    ASSERT_EQ(withoutAddress.columns.ColumnOf(received::kFromAddress), -1);
    EXPECT_EQ(CellOf(withoutAddress, BuildMailRow(withoutAddress, header, {}), received::kFromName),
              "a@example.jp");
    header.fromName = "Taro";
    EXPECT_EQ(CellOf(withoutAddress, BuildMailRow(withoutAddress, header, {}), received::kFromName), "Taro");

    // The trash lists show the name as it is.
    ListPane trashPane = MakePane(kTrashListId, false, trash::kFromAddress);
    // In the trash list the same empty name stays empty even with its address column hidden.
    header.fromName.clear();
    EXPECT_EQ(CellOf(trashPane, BuildMailRow(trashPane, header, {}), trash::kFromName), "");
}

// The "To:" label is stripped whatever its case, with any blanks right after it; the same holds in
// the trash list's own To column.
TEST_F(MailRowBuilderTest, RecipientLosesItsLabelAndLeadingBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"To: a@example.jp", "a@example.jp"},
        {"To:     a@example.jp", "a@example.jp"},
        {"TO:b@example.jp", "b@example.jp"}, // no blank after the label: nothing of the address is lost
        {"To: 山田 <y@example.jp>", "山田 <y@example.jp>"},
        {"To:", ""},
        {"", ""},
    };
    ListPane pane = MakePane(kFirstFolderListId, true);
    ListPane trashPane = MakePane(kTrashListId, true);
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        common::CMailHeader header;
        header.toLine = line;
        EXPECT_EQ(CellOf(pane, BuildMailRow(pane, header, {}), received::kTo), expected);
        EXPECT_EQ(CellOf(trashPane, BuildMailRow(trashPane, header, {}), trash::kTo), expected);
    }
}

TEST_F(MailRowBuilderTest, TrashRowShowsDeletedDateFolderAndPathBelowTheMailRoot) {
    const fs::path mailRoot = m_dir / "Mail";
    const fs::path file = mailRoot / "Dust" / "Recv" / "acc" / "x_01000000.eml";
    WriteFile(file, "x");
    SetFileTime(file, kFileTime);
    MailRowContext context;
    context.mailRoot = mailRoot;

    ListPane pane = MakePane(kTrashListId, true);
    common::CMailHeader header;
    header.filePath = file.string();
    header.replyState = 1;
    header.flags = 0x1;
    header.receivedDate = "11:00 01/02/2023";
    header.subject = "消した";
    header.size = 99;
    ListRow row = BuildMailRow(pane, header, context);
    EXPECT_EQ(CellOf(pane, row, trash::kKind), "");
    EXPECT_EQ(CellOf(pane, row, trash::kReply), "→");
    // The deleted date comes from the file's modification time, with a zero-padded hour.
    EXPECT_EQ(CellOf(pane, row, trash::kDeletedDate), "09:05 03/07/2024");
    EXPECT_EQ(CellOf(pane, row, trash::kReceivedDate), "11:00 01/02/2023");
    EXPECT_EQ(CellOf(pane, row, trash::kSubject), "消した");
    EXPECT_EQ(CellOf(pane, row, trash::kSize), "99");
    // The folder column holds the name of the directory just above the file.
    EXPECT_EQ(CellOf(pane, row, trash::kFolder), "acc");
    // The file column holds the path below the mail root, not the whole path.
    EXPECT_EQ(CellOf(pane, row, kFileColumnItem), "Dust/Recv/acc/x_01000000.eml");
    EXPECT_EQ(CellOf(pane, row, kFlagColumnItem), "1");
    EXPECT_EQ(header.date, ""); // the trash has no sent date to fall back

    // A mail of the other program's mirror shows its folder path below the mirror.
    context.otherStoreMirror = m_dir / "Mirror";
    header.filePath = (m_dir / "Mirror" / "Inbox" / "Work" / "m.eml").string();
    // Below the mirror the folder column holds the whole folder path without the file name.
    EXPECT_EQ(CellOf(pane, BuildMailRow(pane, header, context, kFileTime), trash::kFolder), "Inbox/Work");
}

// Folder and backup lists show the file name alone; trash shows the path below the mail root and
// junk the path below its Spam folder, while any other path stays whole.
TEST_F(MailRowBuilderTest, FileColumnFollowsTheListsForm) {
    const fs::path root = "/data/Mail";
    MailRowContext context;
    context.mailRoot = root;
    context.isExternalFolder = [](const fs::path& folder) { return folder == "/outside/box"; };
    struct Case {
        int listId;
        const char* path;
        const char* expected;
    } cases[] = {
        {kFirstFolderListId, "/data/Mail/Recv/acc/a_00000000.eml", "a_00000000.eml"},
        {kBackupListId, "/backup/2024/03月/b_00000000.eml", "b_00000000.eml"},
        {kTrashListId, "/data/Mail/Dust/acc/c_00000000.eml", "Dust/acc/c_00000000.eml"},
        {kTrashListId, "/outside/box/d_00000000.eml", "/outside/box/d_00000000.eml"},
        {kTrashListId, "/elsewhere/e_00000000.eml", "/elsewhere/e_00000000.eml"},
        {kTrashListId, "/data/Mail2/f.eml", "/data/Mail2/f.eml"},
        {kJunkListId, "/data/Mail/Spam/acc/g_00000000.eml", "acc/g_00000000.eml"},
        {kJunkListId, "/data/Mail/Dust/h.eml", "/data/Mail/Dust/h.eml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MailRowFileText(c.listId, c.path, context), c.expected);
    }
    // Without a mail root every trash path stays whole.
    EXPECT_EQ(MailRowFileText(kTrashListId, "/data/Mail/Dust/x.eml", {}), "/data/Mail/Dust/x.eml");
}

TEST_F(MailRowBuilderTest, FileTimeForms) {
    const fs::path file = m_dir / "t.eml";
    WriteFile(file, "x");
    SetFileTime(file, kFileTime);
    // The file time pads a one-digit hour with a blank, and a missing path or a folder gives an
    // empty text.
    EXPECT_EQ(FormatFileTime(file), " 9:05 03/07/2024");
    EXPECT_EQ(FormatFileTime(m_dir / "missing.eml"), "");
    EXPECT_EQ(FormatFileTime(m_dir.path()), "");
    EXPECT_EQ(FormatFileTime(UtcTime(2023, 12, 31, 23, 59)), "23:59 12/31/2023");
    // The deleted time pads the same hour with a zero instead.
    EXPECT_EQ(FormatDeletedTime(kFileTime), "09:05 03/07/2024");
}

TEST_F(MailRowBuilderTest, AddMailRowInsertsInSortOrderOrAppends) {
    auto dated = [](const char* date, const char* subject) {
        common::CMailHeader header;
        header.date = date;
        header.fromAddress = "a@example.jp";
        header.subject = subject;
        return header;
    };
    auto subjects = [](const ListPane& pane) {
        std::vector<std::string> out;
        int column = pane.columns.ColumnOf(received::kSubject);
        for (int row = 0; row < pane.rows.Count(); ++row)
            out.emplace_back(pane.rows.Cell(row, column));
        return out;
    };
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        ListPane pane = MakePane(kFirstFolderListId, false);
        // A fresh folder pane sorts by sent date unless told otherwise.
        ASSERT_EQ(pane.sortColumn(), pane.columns.ColumnOf(received::kSentDate));
        pane.settings.sortDirection = ascending ? 1 : 0;
        for (auto [date, subject] :
             {std::pair{"10:00 05/02/2024", "b"}, {"10:00 05/01/2024", "a"}, {"10:00 05/03/2024", "c"}}) {
            common::CMailHeader header = dated(date, subject);
            AddMailRow(pane, header, true, {});
        }
        // A mail without date and sender sorts by its file time.
        common::CMailHeader undated;
        undated.subject = "file";
        pane.lastSelectedRow = 2;
        // With no date and no sender the row sorts by the time given, 12:00 on 05/02, which falls
        // between "b" (10:00 that day) and "c" in either direction, so it gets index 2 ascending
        // and 1 descending.
        int index = AddMailRow(pane, undated, true, {}, UtcTime(2024, 5, 2, 12, 0));
        // Adding a row clears the remembered selection to -1.
        EXPECT_EQ(pane.lastSelectedRow, -1);
        if (ascending) {
            EXPECT_EQ(index, 2);
            EXPECT_EQ(subjects(pane), (std::vector<std::string>{"a", "b", "file", "c"}));
        } else {
            EXPECT_EQ(index, 1);
            EXPECT_EQ(subjects(pane), (std::vector<std::string>{"c", "file", "b", "a"}));
        }
        common::CMailHeader last = dated("10:00 01/01/2000", "unsorted");
        // With sorting off the row is appended, and four rows already there give index 4.
        EXPECT_EQ(AddMailRow(pane, last, false, {}), 4);
    }
}

} // namespace
