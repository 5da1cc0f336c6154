/*
 * Tests mail export against real files in a temporary folder. ExportMailFile writes one stored
 * mail to a chosen path and answers an empty string on success or a message on failure. ExportRows
 * writes a list of sources into a folder under names made from their subjects, and reports a
 * count, failures and cancellation. ExportSourcesOfRows turns chosen trash rows into those
 * sources. Sealed mails are made with the fixture's SecretBox, whose key lives under the temporary
 * folder, so each test has a key of its own.
 */
#include "store/MailExport.h"

#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/TrashItemRow.h"

#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/TempDir.h"

using namespace store;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// The fixture mail is read as the expected bytes and as the reference for the Python comparison;
// the export never writes to it.
const fs::path kFixture = fs::path(VELM_FIXTURES) / "save/jis-attachments.eml";

// Members are built in declaration order, so m_dir exists before m_secrets is built on its path.
class MailExportTest : public ::testing::Test {
protected:
    TempDir m_dir;
    // A box under another folder, as the failure test makes, scrambles under a different key, so
    // its text cannot be unsealed here.
    common::SecretBox m_secrets{m_dir.path()};
};

} // namespace

// A plain mail goes out byte for byte and a sealed one as its plain text; a mail reader finds
// the original's headers and body in both.
TEST_F(MailExportTest, PlainAndSealedMailsGoOutAsTheOriginal) {
    const std::string original = ReadFile(kFixture);
    const fs::path plain = m_dir.path() / "Box/p00_00000000.eml";
    // The third flag digit "1" in "00100000" marks a sealed mail, so the export must unseal this
    // file rather than copy it.
    const fs::path sealed = m_dir.path() / "Box/s00_00100000.eml";
    WriteFile(plain, original);
    WriteFile(sealed, m_secrets.ScrambleText(original));
    // Without this check a scramble that changed nothing would let the sealed case pass as a plain
    // copy.
    ASSERT_NE(ReadFile(sealed), original);

    const fs::path script = m_dir.path() / "same.py";
    // The script parses both files with Python's email package and exits 0 only if the header
    // lists and every leaf part's type, file name and decoded content match, a check that does not
    // depend on the exporter.
    WriteFile(script,
              "import email, email.policy, sys\n"
              "def read(p):\n"
              "    m = email.message_from_bytes(open(p, 'rb').read(), policy=email.policy.default)\n"
              "    parts = [(p.get_content_type(), p.get_filename(), p.get_content()) for p in m.walk()\n"
              "             if not p.is_multipart()]\n"
              "    return list(m.items()), parts\n"
              "sys.exit(0 if read(sys.argv[1]) == read(sys.argv[2]) else 1)\n");
    for (const fs::path& mail : {plain, sealed}) {
        SCOPED_TRACE(mail.filename().string());
        const fs::path out = m_dir.path() / "Desktop" / (mail.stem().string() + ".eml");
        fs::create_directories(out.parent_path());
        // An empty answer means success; any text is the reason for failure.
        EXPECT_EQ(ExportMailFile(mail, out, m_secrets), "");
        EXPECT_EQ(ReadFile(out), original);
        const testsupport::ProcessRun run =
            testsupport::RunProcess({"/usr/bin/python3", script.string(), kFixture.string(), out.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

// Each failing call must give a non-empty reason and must not replace or truncate the existing
// target.
TEST_F(MailExportTest, FailuresLeaveTheOldTargetAndSayWhy) {
    const fs::path out = m_dir.path() / "out.eml";
    WriteFile(out, "old");
    // A sealed text under another key does not open: nothing plain to write.
    const fs::path foreign = m_dir.path() / "other";
    fs::create_directories(foreign);
    const fs::path sealed = m_dir.path() / "x00_00100000.eml";
    // The sealed-looking name "x00_00100000" sends the file down the unsealing path, where the
    // foreign key fails.
    WriteFile(sealed, common::SecretBox(foreign).ScrambleText("Subject: x\r\n\r\nbody\r\n"));
    EXPECT_NE(ExportMailFile(sealed, out, m_secrets), "");
    EXPECT_NE(ExportMailFile(m_dir.path() / "gone.eml", out, m_secrets), "");
    EXPECT_EQ(ReadFile(out), "old");
    // A target inside a folder that does not exist is a failure too, not a cue to create the
    // folder.
    EXPECT_NE(ExportMailFile(kFixture, m_dir.path() / "no-such/out.eml", m_secrets), "");
}

// Rows go out named from their subjects; a name the folder holds already is numbered, never
// replaced, also for the second of two mails of one subject; a sealed mail goes out plain.
TEST_F(MailExportTest, RowsGetNamesOfTheirOwnAndNeverReplaceAFile) {
    const std::string original = ReadFile(kFixture);
    const fs::path box = m_dir.path() / "Box";
    WriteFile(box / "p00_00000000.eml", original);
    WriteFile(box / "s00_00100000.eml", m_secrets.ScrambleText(original));
    const fs::path out = m_dir.path() / "out";
    // The existing "会議.eml" forces the numbering: both 会議 rows get 会議0 and 会議1, and the kept file
    // is never touched.
    WriteFile(out / "会議.eml", "kept");
    // Each source is a stored path, the subject the row shows, and whether it is an item record;
    // all four are mails here.
    const std::vector<ExportSource> sources{{(box / "p00_00000000.eml").string(), "会議", false},
                                            {(box / "s00_00100000.eml").string(), "会議", false},
                                            {(box / "p00_00000000.eml").string(), "a/b:c", false},
                                            {(box / "p00_00000000.eml").string(), "", false}};

    // No item callback is passed, since no source is an item.
    const RowExportResult result = ExportRows(sources, out, m_secrets, {});

    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.written, 4);
    // "/" and ":" in a subject become "_", and an empty subject takes a fixed name.
    EXPECT_EQ(result.files, (std::vector<fs::path>{out / "会議0.eml", out / "会議1.eml", out / "a_b_c.eml",
                                                   out / "件名なし.eml"}));
    EXPECT_EQ(ReadFile(out / "会議.eml"), "kept");
    for (const fs::path& file : result.files)
        EXPECT_EQ(ReadFile(file), original) << file;
}

// Every row that could not be written is told, with the count that was; items go through the
// caller's export; a cancel stops before the next row.
TEST_F(MailExportTest, FailuresAreToldWithTheCountWritten) {
    const fs::path box = m_dir.path() / "Box";
    WriteFile(box / "p00_00000000.eml", "Subject: p\r\n\r\nbody\r\n");
    const fs::path out = m_dir.path() / "out";
    fs::create_directories(out);
    std::vector<std::string> items;
    // Stands in for the caller's item export: it records each record path, answers an error for
    // "bad.txt", and otherwise writes a mail and answers its path.
    auto exportItem = [&items, &out](const std::string& record) {
        items.push_back(record);
        if (record.ends_with("bad.txt"))
            return ExportedMail{{}, "アイテムを書き出せませんでした"};
        WriteFile(out / "item.eml", "Subject: item\r\n\r\n");
        return ExportedMail{out / "item.eml", {}};
    };
    const std::vector<ExportSource> sources{{(box / "p00_00000000.eml").string(), "p", false},
                                            {(box / "gone_00000000.eml").string(), "gone", false},
                                            {"/items/000001.txt", "", true},
                                            {"/items/bad.txt", "", true}};

    RowExportResult result = ExportRows(sources, out, m_secrets, exportItem);
    // Two succeed (the mail "p" and item 000001); the missing "gone" file and the failing
    // "bad.txt" item are the two failures.
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.failures.size(), 2u);
    // Only item sources reach the callback, in source order; mail sources never do.
    EXPECT_EQ(items, (std::vector<std::string>{"/items/000001.txt", "/items/bad.txt"}));

    // The folder went away: each write fails and says so.
    result = ExportRows({sources[0], sources[0]}, m_dir.path() / "gone", m_secrets, {});
    EXPECT_EQ(result.written, 0);
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_NE(result.failures[0].find("ファイルを作成できませんでした"), std::string::npos);

    std::atomic<bool> cancel{false};
    std::vector<int> progress;
    // The progress callback gets the number of rows handled so far; setting cancel at 2 means the
    // third row is never started, so progress ends at {1, 2} with two written.
    result = ExportRows({sources[0], sources[0], sources[0]}, out, m_secrets, {}, &cancel, [&](int handled) {
        progress.push_back(handled);
        cancel = handled == 2;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
}

// The trash gives its mails with the subjects their rows show and its deleted drafts, pending and
// sent items as the records they are; deleted address entries and group lists are no mails.
TEST_F(MailExportTest, TrashRowsGoOutAsMailsOrItemsAndAddressEntriesStay) {
    // Builds a trash list under a temporary mail root: one deleted mail row, then one item row
    // each for a record that came from the sent, address and drafts lists.
    ListSet lists;
    lists.paths().mailRoot = m_dir.path() / "Mail";
    ListPane& trash = *lists.FindList(kTrashListId);
    trash.InitForList(kTrashListId, common::DisplayItemCatalogue());
    const fs::path mail = m_dir.path() / "Mail/Dust/home/m00_00000000.eml";
    WriteFile(mail, "Subject: deleted\r\n\r\nbody\r\n");
    common::CMailHeader header;
    header.subject = "消したメール";
    header.filePath = mail.string();
    MailRowContext context;
    context.mailRoot = lists.paths().mailRoot;
    AddMailRow(trash, header, false, context);
    for (int origin : {kSentListId, kAddressListId, kDraftsListId}) {
        common::SendItemRecord record;
        // The record name ends in the origin list id, so the path of each source tells which row
        // it came from.
        record.recordPath =
            (m_dir.path() / "Mail/Send" / ("R00000" + std::to_string(origin) + ".txt")).string();
        WriteFile(record.recordPath, "Subject: x\r\n");
        AddTrashItemRow(trash, record, TrashItemSourceOf(record, origin, 1, lists.paths().mailRoot), false);
    }
    ASSERT_EQ(trash.rows.Count(), 4);

    // Rows 0 to 3 exist and index 7 gives nothing; of the item rows the one from the address list
    // is left out, which leaves three sources in row order.
    const std::vector<ExportSource> sources = ExportSourcesOfRows(lists, {}, trash, {0, 1, 2, 3, 7});
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].path, mail.string());
    // The subject comes from the row's header, not from the "deleted" Subject line in the file.
    EXPECT_EQ(sources[0].subject, "消したメール");
    EXPECT_FALSE(sources[0].item);
    EXPECT_TRUE(sources[1].item);
    EXPECT_TRUE(sources[1].path.ends_with("R000001034.txt")) << sources[1].path;
    EXPECT_TRUE(sources[2].item);
    EXPECT_TRUE(sources[2].path.ends_with("R000001033.txt")) << sources[2].path;
}
