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
const char* const kPlan = "5\t\t\t\t09:00 06/01/2021\tt@example.jp\t\t予定表\t100\tplan_00000000.eml\n";

TEST(VelmToolListFileTest, PrintsTheRowsOfTheListFile) {
    TempDir dir;
    WriteFile(dir / "list.txt", Fixture("folder-list.txt"));
    testsupport::ProcessRun run = RunList({"--icons", "--from-list-file", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kNews) + kKato + kPlan);
    EXPECT_EQ(run.err, "");

    // Sorted on the subject (column 6), descending.
    run = RunList({"--icons", "--from-list-file", "--sort", "6", "--descending", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kNews) + kPlan + kKato);
}

TEST(VelmToolListFileTest, FilteredFolderReadsItsOwnListFile) {
    TempDir dir;
    store::FolderSettings filtered;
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
    testsupport::ProcessRun run = RunList({"--from-list-file", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "\t\t\t10:00 01/01/2020\ta@example.jp\tA\tgood\t10\tgood_00000000.eml\n");
    EXPECT_NE(run.err.find("dropped 4 rows"), std::string::npos);

    fs::remove(dir / "list.txt");
    run = RunList({"--from-list-file", dir.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot read the list file"), std::string::npos);
    EXPECT_NE(testsupport::RunVelmTool({}).err.find("--from-list-file"), std::string::npos);
}

} // namespace
