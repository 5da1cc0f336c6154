// `velm-tool list --from-list-file`: a folder's rows as read back from its list file, printed in
// the same form as the rows read from its mail files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Fixtures are read from the listfiles directory under VELM_FIXTURES.
std::string Fixture(const char* name) {
    return testsupport::ReadFile(fs::path(VELM_FIXTURES) / "listfiles" / name);
}

testsupport::ProcessRun RunList(std::vector<std::string> args) {
    args.insert(args.begin(), "list");
    return testsupport::RunVelmTool(args);
}

// The printed rows of the golden folder list: icon, the columns before the file (reply, mark,
// date, address, name, subject, size), the file.
const char* const kNews = "0\t\t\t★\t10:04 05/05/2009\tnews@example.com\tNews Letter\t表示の確認\t2048\t"
                          "news_10010000.eml\n";
const char* const kKato = "5\t\t↑\t\t13:00 05/05/2009\tkato@example.jp\t加藤 次郎\tRe: ソフトの件\t512\t"
                          "kato_03000010.eml\n";
// The name column is empty here, so the subject follows two tabs after the address.
const char* const kPlan = "5\t\t\t\t09:00 06/01/2021\tt@example.jp\t\t予定表\t100\tplan_00000000.eml\n";

TEST(VelmToolListFileTest, PrintsTheRowsOfTheListFile) {
    TempDir dir;
    WriteFile(dir / "list.txt", Fixture("folder-list.txt"));
    // The folder holds only list.txt and no mail files, so every row must come from the list file.
    testsupport::ProcessRun run = RunList({"--icons", "--from-list-file", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kNews) + kKato + kPlan);
    // A well-formed list file writes nothing to standard error.
    EXPECT_EQ(run.err, "");

    // Sorted on the subject (column 6), descending.
    run = RunList({"--icons", "--from-list-file", "--sort", "6", "--descending", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kNews) + kPlan + kKato);
}

TEST(VelmToolListFileTest, FilteredFolderReadsItsOwnListFile) {
    TempDir dir;
    store::FolderSettings filtered;
    // With viewMode 1 the folder reads listx.txt. Only listx.txt is written, so getting the same
    // rows as the first test proves which file was read.
    filtered.viewMode = 1;
    testsupport::DataFolderBuilder(dir.path()).WriteFolderSettings(dir.path(), filtered);
    WriteFile(dir / "listx.txt", Fixture("folder-list.txt"));
    testsupport::ProcessRun run = RunList({"--icons", "--from-list-file", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kNews) + kKato + kPlan);
}

TEST(VelmToolListFileTest, ReportsDroppedRowsAndMissingListFiles) {
    TempDir dir;
    WriteFile(dir / "list.txt", Fixture("escaping-names.txt"));
    // Of the fixture's rows only "good" survives. The other 4 are dropped and counted on standard
    // error, and the run still exits 0.
    testsupport::ProcessRun run = RunList({"--from-list-file", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "\t\t\t10:00 01/01/2020\ta@example.jp\tA\tgood\t10\tgood_00000000.eml\n");
    EXPECT_NE(run.err.find("dropped 4 rows"), std::string::npos);

    fs::remove(dir / "list.txt");
    run = RunList({"--from-list-file", dir.path().string()});
    // A folder without its list file is an error (exit 1), not an empty list.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot read the list file"), std::string::npos);
    // Running with no arguments prints the usage, which must mention the option.
    EXPECT_NE(testsupport::RunVelmTool({}).err.find("--from-list-file"), std::string::npos);
}

TEST(VelmToolListFileTest, ListFileOfARebuildGivesTheRowsOfTheMails) {
    // Names and subjects that CP932 lacks, beside ones it holds, rebuilt into the folder's list
    // file and read back as the next start reads it.
    struct Mail {
        const char* file;
        const char* from;
        const char* subject;
    };
    // The names and subjects are encoded words in UTF-8, ISO-8859-1 and ISO-2022-JP, plus an empty
    // subject. Hangul, the emoji and the Latin-1 letters are not in CP932.
    const Mail mails[] = {
        {"emoji_00000000.eml", "seikyu@example.jp", "=?UTF-8?B?5ryi5a2X6KuL5rGC5pu4IPCfmIA=?="},
        {"mueller_10000000.eml", "=?ISO-8859-1?Q?J=FCrgen_M=FCller?= <m@example.de>",
         "=?ISO-8859-1?Q?Gr=FC=DFe?="},
        {"hangul_00000000.eml", "=?UTF-8?B?6rmA7LKg7IiY?= <k@example.kr>",
         "=?UTF-8?B?7JWI64WV7ZWY7IS47JqU?="},
        {"kanji_00000000.eml", "=?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <t@example.jp>",
         "=?ISO-2022-JP?B?GyRCOCtAUT1xGyhC?="},
        {"empty_00000000.eml", "e@example.jp", ""},
    };
    TempDir data;
    const fs::path folder = data / "Mail" / "Recv" / "intl";
    fs::create_directories(folder);
    // day increases per mail, so each mail has its own date, 1 to 5 May.
    int day = 1;
    for (const Mail& mail : mails)
        WriteFile(folder / mail.file, std::string("From: ") + mail.from +
                                          "\r\nTo: a@example.jp\r\nDate: " + std::to_string(day++) +
                                          " May 2024 10:00:00 +0900\r\nSubject: " + mail.subject +
                                          "\r\n\r\nbody\r\n");
    // TZ=UTC is passed to the rebuild and to both listings, so the dates print the same whichever
    // way they are read.
    const testsupport::RunOptions utc{.env = {{"TZ", "UTC"}}};
    testsupport::ProcessRun run = testsupport::RunVelmTool({"rebuild", data.path().string()}, utc);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::exists(folder / "list.txt"));

    const testsupport::ProcessRun fromMails =
        testsupport::RunVelmTool({"list", "--icons", folder.string()}, utc);
    ASSERT_EQ(fromMails.exitCode, 0) << fromMails.err;
    EXPECT_NE(fromMails.out.find("漢字請求書 😀"), std::string::npos);
    EXPECT_NE(fromMails.out.find("Jürgen Müller\tGrüße"), std::string::npos);
    EXPECT_NE(fromMails.out.find("김철수\t안녕하세요"), std::string::npos);
    const testsupport::ProcessRun fromListFile =
        testsupport::RunVelmTool({"list", "--icons", "--from-list-file", folder.string()}, utc);
    ASSERT_EQ(fromListFile.exitCode, 0) << fromListFile.err;
    // The rows from the list file must match those parsed from the mails exactly, including the
    // text CP932 cannot hold.
    EXPECT_EQ(fromListFile.out, fromMails.out);
}

} // namespace
