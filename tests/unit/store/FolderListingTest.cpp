/*
 * Exercises ListFolderMails, which fills a ListPane with one row per mail file in a directory and
 * returns a result with the added count, the skipped files with their reasons, and whether the
 * folder could be read. The tests cover the state read from file names, options for settings
 * written by another version and for hidden files, damaged or odd files, where the header ends,
 * thread-count independence and a missing folder. The mails are built from list-form dates, so the
 * expected rows can be given in list terms.
 */
#include "store/FolderListing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/DisplayItems.h"
#include "common/MailDate.h"
#include "store/ListIds.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace store;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The pane is set up for the first folder list id, so its columns exist before any row is added.
ListPane FolderPane() {
    common::DisplayItemCatalogue catalogue;
    ListPane pane;
    pane.InitForList(kFirstFolderListId, catalogue);
    return pane;
}

// The Date field of a list-form date "hh:mm MM/DD/YYYY", in Japan time as the list shows it.
std::string DateField(const std::string& listDate) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = std::stoi(listDate.substr(6, 2));
    return listDate.substr(9, 2) + " " + kMonths[month - 1] + " " + listDate.substr(12, 4) + " " +
           listDate.substr(0, 5) + ":00 +0900";
}

// Extra header lines go after Subject and before the empty line that ends the header.
std::string Mail(const std::string& date, const std::string& subject, const std::string& extra = "") {
    return "From: a@example.jp\r\nDate: " + DateField(date) + "\r\nSubject: " + subject + "\r\n" + extra +
           "\r\nbody\r\n";
}

std::string Cell(const ListPane& pane, int row, int item) {
    return std::string(pane.rows.Cell(row, pane.columns.ColumnOf(item)));
}

// The expected rows follow the mails' sent dates, not the file names. "c.EML" shows that the
// extension matches in any case, and note.txt is not listed.
TEST(FolderListingTest, ListsEveryMailFileWithItsStateFromTheName) {
    TempDir dir;
    WriteFile(dir / "a_10000000.eml", Mail("10:00 05/01/2024", "read"));
    WriteFile(dir / "b_02010000.eml", Mail("10:00 05/03/2024", "marked", "X-Priority: 1\r\n"));
    WriteFile(dir / "c.EML", Mail("10:00 05/02/2024", "no digits"));
    WriteFile(dir / "d_00000011.eml", Mail("10:00 05/04/2024", "html and attachment"));
    WriteFile(dir / "note.txt", Mail("10:00 05/05/2024", "not a mail"));

    struct Expected {
        const char* file;
        const char* subject;
        const char* reply;
        const char* mark;
        const char* flags;
        int image;
    };
    const Expected expected[] = {
        {"a_10000000.eml", "read", "", "", "1", 0},
        {"c.EML", "no digits", "", "", "0", 5},
        {"b_02010000.eml", "marked", "⇒", "★", "64", 5}, // the priority bit is the parser's, kept
        {"d_00000011.eml", "html and attachment", "", "", "48", 4},
    };
    for (bool otherVersion : {false, true}) {
        SCOPED_TRACE(otherVersion ? "other version wrote the settings" : "same version");
        ListPane pane = FolderPane();
        FolderListingOptions options;
        options.otherVersionWrote = otherVersion;
        FolderListingResult result = ListFolderMails(dir.path(), pane, options);
        EXPECT_TRUE(result.folderRead);
        EXPECT_TRUE(result.skipped.empty());
        ASSERT_EQ(result.added, 4);
        ASSERT_EQ(pane.rows.Count(), 4);
        for (int row = 0; row < 4; ++row) {
            const Expected& e = expected[row];
            SCOPED_TRACE(e.file);
            EXPECT_EQ(Cell(pane, row, kFileColumnItem), e.file);
            EXPECT_EQ(Cell(pane, row, received::kSubject), e.subject);
            EXPECT_EQ(Cell(pane, row, received::kReply), e.reply);
            EXPECT_EQ(Cell(pane, row, received::kMark), e.mark);
            EXPECT_EQ(Cell(pane, row, received::kSize), std::to_string(fs::file_size(dir / e.file)));
            // With otherVersionWrote set, the last two digits of d's name are not used, so it gets
            // the flag "0" and image 5 of a name without them.
            const bool ignoresDigits78 = otherVersion && std::string(e.file) == "d_00000011.eml";
            EXPECT_EQ(Cell(pane, row, kFlagColumnItem), ignoresDigits78 ? "0" : e.flags);
            EXPECT_EQ(pane.rows.Row(row).image, ignoresDigits78 ? 5 : e.image);
        }
    }
}

// Every odd file either becomes a row or is reported in skipped with a reason; none stops the
// listing. A binary file and a header whose subject lies past the read cap are still listed, with
// empty subjects. A link to a good mail is listed, while a dangling link, a directory and a FIFO
// are skipped. The file named in .hidden is skipped only when skipHiddenFiles is set.
TEST(FolderListingTest, BadFilesAreListedOrSkippedNeverFatal) {
    TempDir dir;
    WriteFile(dir / "good_00000000.eml", Mail("10:00 05/01/2024", "good"));
    WriteFile(dir / "empty.eml", "");
    std::string binary;
    for (int i = 0; i < 40000; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    WriteFile(dir / "binary.eml", binary);
    WriteFile(dir / "noend.eml", "Subject: no end\r\nFrom: x@example.jp");
    WriteFile(dir / "lf.eml", "From: lf@example.jp\nSubject: lf only\n\nbody\n");
    WriteFile(dir / "long.eml",
              "X-Long: " + std::string(5 * 1024 * 1024, 'x') + "\r\nSubject: after\r\n\r\nbody");
    // 251 name characters plus ".eml" make 255, the longest single name the test creates.
    const std::string longName = std::string(251, 'n') + ".eml";
    ASSERT_EQ(longName.size(), 255u);
    WriteFile(dir / longName, Mail("10:00 05/02/2024", "long name"));
    fs::create_directory(dir / "x_00000000.eml");
    fs::create_symlink(dir / "nowhere.eml", dir / "dangling.eml");
    fs::create_symlink(dir / "good_00000000.eml", dir / "link_00000000.eml");
    ASSERT_EQ(::mkfifo((dir / "fifo.eml").c_str(), 0600), 0); // no writer: a blocking open would hang
    WriteFile(dir / "secret.eml", Mail("10:00 05/03/2024", "deleted"));
    WriteFile(dir / ".hidden", "secret.eml\n");

    for (bool outsideFolder : {false, true}) {
        SCOPED_TRACE(outsideFolder ? "outside folder" : "store folder");
        ListPane pane = FolderPane();
        FolderListingOptions options;
        options.skipHiddenFiles = outsideFolder;
        FolderListingResult result = ListFolderMails(dir.path(), pane, options);

        std::set<std::pair<std::string, std::string>> skipped;
        for (const SkippedMailFile& file : result.skipped)
            skipped.insert({file.name, file.reason});
        std::set<std::pair<std::string, std::string>> expectedSkipped = {
            {"empty.eml", "empty"},
            {"x_00000000.eml", "not a file"},
            {"dangling.eml", "unreadable"},
            {"fifo.eml", "not a file"},
        };
        if (outsideFolder)
            expectedSkipped.insert({"secret.eml", "hidden"});
        EXPECT_EQ(skipped, expectedSkipped);

        std::map<std::string, std::string> subjects; // file -> subject
        for (int row = 0; row < pane.rows.Count(); ++row)
            subjects[Cell(pane, row, kFileColumnItem)] = Cell(pane, row, received::kSubject);
        std::map<std::string, std::string> expectedRows = {
            {"good_00000000.eml", "good"}, {"binary.eml", ""}, {"noend.eml", "no end"},
            {"lf.eml", "lf only"},         {"long.eml", ""},   {longName, "long name"},
            {"link_00000000.eml", "good"},
        };
        if (!outsideFolder)
            expectedRows["secret.eml"] = "deleted";
        EXPECT_EQ(subjects, expectedRows);
        // Every row listed counts as added, so the two totals agree.
        EXPECT_EQ(result.added, pane.rows.Count());

        // A header without its empty line is read to its last byte, an LF-only one like any
        // other; "long.eml" has no subject above because its subject lies beyond the cap.
        std::map<std::string, std::string> senders; // file -> sender address
        for (int row = 0; row < pane.rows.Count(); ++row)
            senders[Cell(pane, row, kFileColumnItem)] = Cell(pane, row, received::kFromAddress);
        EXPECT_EQ(senders["noend.eml"], "x@example.jp");
        EXPECT_EQ(senders["lf.eml"], "lf@example.jp");
    }
}

// The result is the offset just past the first empty line, or 0 when there is none. For example,
// "A: 1\r\n\r\n" ends at 4 + 2 + 2 = 8. A bare CR counts as a line end, mixed line ends are
// accepted, a folded line is an ordinary line, and a CR as the last byte, as in "A: 1\r\n\r",
// still ends the header at 7.
TEST(FolderListingTest, HeaderEndIsTheFirstEmptyLine) {
    const std::pair<std::string_view, size_t> cases[] = {
        {"A: 1\r\n\r\nbody", 8},
        {"A: 1\n\nbody", 6},
        {"A: 1\r\rbody", 6},
        {"A: 1\n\r\nbody", 7},
        {"A: 1\r\n B: 2\r\n\r\n", 15},
        {"\r\nbody", 2},
        {"\nbody", 1},
        {"A: 1\r\nB: 2", 0},
        {"A: 1\r\n", 0},
        {"A: 1\r\n\r", 7},
        {"", 0},
    };
    for (const auto& [text, end] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(FindMailHeaderEnd(text), end);
    }
}

TEST(FolderListingTest, HeaderEndAcrossTheFirstReadIsFound) {
    // The empty line's CR LF is split by the end of the first read (16 KB), and a header longer
    // than one read is read on: both mails are listed with their subjects.
    TempDir dir;
    // start plus pad is firstRead - 3 bytes, and the first CR LF brings it to firstRead - 1. The
    // empty line's CR is then the last byte of the first read, and its LF is the first byte of the
    // next read.
    const size_t firstRead = 16 * 1024;
    std::string start = "Subject: long header\r\nX-Pad: ";
    std::string pad(firstRead - start.size() - 3, 'p'); // "...p\r\n" then "\r" as the read's last byte
    std::string head = start + pad + "\r\n\r\n";
    ASSERT_EQ(head[firstRead - 1], '\r');
    WriteFile(dir / "split.eml", head + "body\r\n");
    // A 40000-byte header line runs across several 16 KB reads, so the subject is found only if
    // reading goes on.
    std::string longer = "X-Pad: " + std::string(40000, 'q') + "\r\nSubject: far\r\n\r\n";
    WriteFile(dir / "longer.eml", longer + "body\r\n");

    ListPane pane = FolderPane();
    ASSERT_EQ(ListFolderMails(dir.path(), pane).added, 2);
    std::map<std::string, std::string> subjects; // file -> subject
    for (int row = 0; row < pane.rows.Count(); ++row)
        subjects[Cell(pane, row, kFileColumnItem)] = Cell(pane, row, received::kSubject);
    EXPECT_EQ(subjects,
              (std::map<std::string, std::string>{{"split.eml", "long header"}, {"longer.eml", "far"}}));
}

// 500 mails with varied dates are listed with 1 and with 8 threads. Unsorted, both give the same
// rows in the same order. Sorted, the sent dates never decrease from row to row.
TEST(FolderListingTest, RowsAreTheSameWhateverTheThreadCount) {
    TempDir dir;
    for (int i = 0; i < 500; ++i) {
        char date[32];
        // The hour, minute, month, day and year vary with the counter. Days stop at 28, so every
        // date is valid in every month.
        std::snprintf(date, sizeof date, "%02d:%02d %02d/%02d/20%02d", i % 24, i % 60, i % 12 + 1, i % 28 + 1,
                      10 + i % 13);
        // The first digit after the underscore alternates between 1 and 0, so half the names carry
        // a different state.
        WriteFile(dir / ("m" + std::to_string(i) + "_" + (i % 2 ? "1" : "0") + "0000000.eml"),
                  Mail(date, "subject " + std::to_string(i)));
    }
    auto list = [&](int threads, bool sort) {
        ListPane pane = FolderPane();
        FolderListingOptions options;
        options.threads = threads;
        options.sort = sort;
        EXPECT_EQ(ListFolderMails(dir.path(), pane, options).added, 500);
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < pane.rows.Count(); ++row)
            rows.push_back(pane.rows.Row(row).Cells());
        return rows;
    };
    EXPECT_EQ(list(1, false), list(8, false)); // the folder's order, not the threads'
    const auto sorted = list(8, true);
    ListPane pane = FolderPane();
    const int dateColumn = pane.columns.ColumnOf(received::kSentDate);
    for (size_t row = 1; row < sorted.size(); ++row)
        EXPECT_LE(common::ListDateToMinutes(sorted[row - 1][dateColumn]),
                  common::ListDateToMinutes(sorted[row][dateColumn]));
}

// A directory that does not exist reports folderRead as false and adds no rows.
TEST(FolderListingTest, MissingFolderListsNothing) {
    TempDir dir;
    ListPane pane = FolderPane();
    FolderListingResult result = ListFolderMails(dir / "gone", pane);
    EXPECT_FALSE(result.folderRead);
    EXPECT_EQ(pane.rows.Count(), 0);
}

} // namespace
