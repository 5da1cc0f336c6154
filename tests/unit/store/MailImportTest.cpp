// Mail files brought into a folder (the import and the copy list's paste), and which files the
// copy list may paste at all.

#include "store/MailImport.h"

#include <gtest/gtest.h>

#include <regex>

#include "common/DataFolder.h"
#include "common/DisplayItems.h"
#include "common/MailItem.h"
#include "store/ListIds.h"
#include "support/TempDir.h"

using namespace store;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

std::string Mail(const std::string& subject) {
    return "From: =?UTF-8?B?w4lsb8Ovc2Ug8J+Yig==?= <eloise@example.org>\r\n"
           "Subject: " +
           subject + "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\n\r\nbody of " + subject + "\r\n";
}

std::vector<std::string> Subjects(const std::vector<ArrivedMail>& mails) {
    std::vector<std::string> subjects;
    for (const ArrivedMail& mail : mails)
        subjects.push_back(mail.header.subject);
    return subjects;
}

class MailImportTest : public ::testing::Test {
protected:
    fs::path box() const { return m_dir / "data/Mail/Recv/box"; }
    TempDir m_dir;
};

} // namespace

// Names with flag characters keep them; names other programs gave become new unread mails; each
// copy is read for its row; the originals stay untouched.
TEST_F(MailImportTest, CopiesKeepFlagsOrBecomeNewMailsAndAreRead) {
    fs::create_directories(box());
    WriteFile(m_dir / "in/abc3f_10030000.eml", Mail("flagged"));
    WriteFile(m_dir / "in/1700000000.M1P1.host:2,S", Mail("maildir"));
    WriteFile(m_dir / "in/Re_ 会議 (2).eml", Mail("saved"));
    WriteFile(box() / "abc3f0_10030000.eml", "taken");
    common::SequenceCounter sequence(0x3e);
    MailImportOptions options;
    options.sequence = &sequence;

    MailImportResult result = ImportMailFiles({(m_dir / "in/abc3f_10030000.eml").string(),
                                               (m_dir / "in/1700000000.M1P1.host:2,S").string(),
                                               (m_dir / "in/Re_ 会議 (2).eml").string()},
                                              box(), options);

    EXPECT_TRUE(result.failedFile.empty());
    ASSERT_EQ(Subjects(result.mails), (std::vector<std::string>{"flagged", "maildir", "saved"}));
    EXPECT_EQ(result.mails[0].header.filePath, (box() / "abc3f1_10030000.eml").string());
    EXPECT_EQ(result.mails[0].header.flags & 0x1, 0x1u);
    EXPECT_EQ(result.mails[0].header.mark, 3);
    EXPECT_EQ(result.mails[1].header.filePath, (box() / "1700000000.M1P13f_00000000.eml").string());
    EXPECT_EQ(result.mails[2].header.filePath, (box() / "Re_ 会議 (2)40_00000000.eml").string());
    EXPECT_EQ(result.mails[1].header.flags & 0x1, 0u);
    for (const ArrivedMail& mail : result.mails)
        EXPECT_EQ(ReadFile(mail.header.filePath), Mail(mail.header.subject));
    EXPECT_EQ(ReadFile(box() / "abc3f0_10030000.eml"), "taken");
    EXPECT_EQ(ReadFile(m_dir / "in/abc3f_10030000.eml"), Mail("flagged"));
}

// The first file that cannot come in stops the import; those before it stay, none after it is
// copied, and an empty file leaves no unlisted copy behind.
TEST_F(MailImportTest, FirstFailureStopsTheImport) {
    fs::create_directories(box());
    WriteFile(m_dir / "in/a.eml", Mail("first"));
    WriteFile(m_dir / "in/empty.eml", "");
    WriteFile(m_dir / "in/c.eml", Mail("third"));
    for (const char* bad : {"missing.eml", "empty.eml"}) {
        SCOPED_TRACE(bad);
        fs::remove_all(box());
        fs::create_directories(box());
        MailImportResult result = ImportMailFiles(
            {(m_dir / "in/a.eml").string(), (m_dir / "in" / bad).string(), (m_dir / "in/c.eml").string()},
            box(), {});
        EXPECT_EQ(Subjects(result.mails), std::vector<std::string>{"first"});
        EXPECT_EQ(result.failedFile, (m_dir / "in" / bad).string());
        EXPECT_EQ(std::distance(fs::directory_iterator(box()), fs::directory_iterator()), 1);
    }
}

// With mail stored sealed, the copy is sealed, its name carries the sealed flag, and its row
// shows what the plain mail says.
TEST_F(MailImportTest, SealedStoreSealsTheCopy) {
    fs::create_directories(box());
    WriteFile(m_dir / "in/plain.eml", Mail("secret plans"));
    const common::SecretBox secrets(m_dir / "data");
    MailImportOptions options;
    options.sealWith = &secrets;

    MailImportResult result = ImportMailFiles({(m_dir / "in/plain.eml").string()}, box(), options);

    ASSERT_EQ(result.mails.size(), 1u);
    const common::CMailHeader& header = result.mails[0].header;
    EXPECT_EQ(header.subject, "secret plans");
    EXPECT_TRUE(header.flags & common::kDigitScrambled);
    EXPECT_TRUE(std::regex_match(fs::path(header.filePath).filename().string(),
                                 std::regex("plain[0-9a-f]{2}_00100000\\.eml")));
    const std::string stored = ReadFile(header.filePath);
    EXPECT_TRUE(common::SecretBox::IsScrambledText(stored));
    EXPECT_EQ(secrets.UnscrambleText(stored), Mail("secret plans"));
    EXPECT_EQ(std::distance(fs::directory_iterator(box()), fs::directory_iterator()), 1);
}

// The rows go in at their places in the list's order; the answer is the last mail's row.
TEST_F(MailImportTest, ArrivedRowsTakeTheirPlaceInTheSortOrder) {
    ListPane pane;
    pane.InitForList(kFirstFolderListId, common::DisplayItemCatalogue());
    const int subjectColumn = MailColumnOf(pane.columns, MailDatum::kSubject);
    ASSERT_GE(subjectColumn, 0);
    pane.settings.sortColumn = subjectColumn;
    pane.settings.sortDirection = 1;
    std::vector<ArrivedMail> mails(3);
    const std::vector<std::string> subjects{"b", "c", "a"};
    for (std::size_t i = 0; i < mails.size(); ++i) {
        mails[i].header.subject = subjects[i];
        mails[i].header.filePath = (box() / (subjects[i] + "00_00000000.eml")).string();
    }

    EXPECT_EQ(AddArrivedRows(pane, mails, {}), 0);
    ASSERT_EQ(pane.rows.Count(), 3);
    EXPECT_EQ(pane.rows.Cell(2, subjectColumn), "c");
    EXPECT_EQ(pane.rows.Cell(0, pane.columns.fileColumn), "a00_00000000.eml");
}

// The list holds one path a line ended by CR LF; a new list drops the second list, an empty one
// does not; a path that would break into two lines is left out.
TEST_F(MailImportTest, CopyListWritesOnePathALine) {
    const fs::path data = m_dir / "data";
    fs::create_directories(data);
    const fs::path second = common::GetCopyListPath(data, 0);
    WriteFile(second, "old\r\n");

    EXPECT_TRUE(WriteCopyList(data, {}));
    EXPECT_EQ(ReadFile(common::GetCopyListPath(data, 1)), "");
    EXPECT_TRUE(fs::exists(second));

    EXPECT_TRUE(WriteCopyList(data, {"/m/a_00000000.eml", "/m/evil\n/etc/passwd", "/m/会議_00000000.eml"}));
    EXPECT_EQ(ReadFile(common::GetCopyListPath(data, 1)), "/m/a_00000000.eml\r\n/m/会議_00000000.eml\r\n");
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(ReadCopyList(data), (std::vector<std::string>{"/m/a_00000000.eml", "/m/会議_00000000.eml"}));

    fs::remove_all(data);
    EXPECT_FALSE(WriteCopyList(data, {"/m/a_00000000.eml"}));
    EXPECT_TRUE(ReadCopyList(data).empty());
}

// Only mail files inside the store or a registered folder may be pasted, whatever the list says.
TEST_F(MailImportTest, OnlyMailFilesOfTheStoreAndRegisteredFoldersPaste) {
    const fs::path root = m_dir / "data/Mail";
    const fs::path outside = m_dir / "outside";
    WriteFile(root / "Recv/box/a_00000000.eml", "x");
    WriteFile(root / "Dust/home/d_00000000.eml", "x");
    WriteFile(root / "Recv/box/notes.txt", "x");
    WriteFile(outside / "o_00000000.eml", "x");
    WriteFile(m_dir / "data/Mail2/n_00000000.eml", "x");
    WriteFile(m_dir / "secret.eml", "x");
    fs::create_symlink(m_dir / "secret.eml", root / "Recv/box/link_00000000.eml");
    fs::create_directory_symlink(m_dir.path(), root / "Recv/escape");
    const std::vector<fs::path> folders{root, outside};

    struct Case {
        const char* name;
        fs::path path;
        bool pastable;
    };
    const Case cases[] = {
        {"mail of a folder", root / "Recv/box/a_00000000.eml", true},
        {"mail in the trash", root / "Dust/home/d_00000000.eml", true},
        {"mail of a registered folder", outside / "o_00000000.eml", true},
        {"not a mail file", root / "Recv/box/notes.txt", false},
        {"a folder beside the root", m_dir / "data/Mail2/n_00000000.eml", false},
        {"outside every folder", m_dir / "secret.eml", false},
        {"a link out of the store", root / "Recv/box/link_00000000.eml", false},
        {"dot-dot out of the store", root / "Recv/box/../../../secret.eml", false},
        {"a folder link out of the store", root / "Recv/escape/secret.eml", false},
        {"a folder", root / "Recv", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPastableMailFile(c.path, folders), c.pastable) << c.name;
}

// Pasting into another folder copies the listed mails under their names (state digits too) and
// leaves the list; pasting into the folder they came from tells each taken name and adds nothing.
// Lines naming gone files are passed over; lines naming other files are counted as skipped.
TEST_F(MailImportTest, PasteCopiesListedMailsOnceAndTellsEachTakenName) {
    const fs::path root = m_dir / "data/Mail";
    const fs::path from = root / "Recv/from";
    const fs::path to = root / "Recv/to";
    fs::create_directories(to);
    WriteFile(from / "a1_00010000.eml", Mail("one"));
    WriteFile(from / "b2_00000000.eml", Mail("two"));
    WriteFile(m_dir / "elsewhere.eml", Mail("foreign"));
    const std::vector<std::string> lines{(from / "a1_00010000.eml").string(),
                                         (from / "gone_00000000.eml").string(),
                                         (m_dir / "elsewhere.eml").string(),
                                         "relative.eml",
                                         "",
                                         (from / "b2_00000000.eml").string()};
    CopyListPasteOptions options;
    options.mailFolders = {root};
    std::vector<fs::path> told;
    options.onNameTaken = [&told](const fs::path& taken) { told.push_back(taken); };

    CopyListPasteResult pasted = PasteCopyList(lines, to, options);
    EXPECT_EQ(Subjects(pasted.mails), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(pasted.mails[0].header.filePath, (to / "a1_00010000.eml").string());
    EXPECT_EQ(pasted.mails[0].header.mark, 1);
    EXPECT_EQ(ReadFile(to / "b2_00000000.eml"), Mail("two"));
    EXPECT_EQ(pasted.skipped, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(fs::exists(to / "elsewhere.eml"));

    CopyListPasteResult again = PasteCopyList(lines, from, options);
    EXPECT_TRUE(again.mails.empty());
    EXPECT_EQ(again.nameTaken, 2);
    EXPECT_EQ(told, (std::vector<fs::path>{from / "a1_00010000.eml", from / "b2_00000000.eml"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(from), fs::directory_iterator()), 2);
}
