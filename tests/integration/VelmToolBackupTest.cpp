// velm-tool backup on 500 mails over 24 months in two accounts' folders and a user folder: the
// tree it builds is the one rsync builds from the same mails sorted by date, a second run copies
// nothing, and a run with deletion deletes only mails of which a byte-equal copy is there.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "integration/VelmToolRun.h"
#include "store/FolderSettings.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::RunVelmTool;
using testsupport::WriteFile;

namespace {

const fs::path kSource = fs::path(VELM_FIXTURES).parent_path().parent_path();
const std::string kFixture = (kSource / "tests/integration/backup_fixture.py").string();

// sha256 -> path of every mail file below the folders.
std::multimap<std::string, std::string> Sums(const std::vector<fs::path>& folders) {
    std::vector<std::string> command{"/usr/bin/python3", kFixture, "sums"};
    for (const fs::path& folder : folders)
        command.push_back(folder.string());
    const testsupport::ProcessRun run = RunProcess(command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::multimap<std::string, std::string> sums;
    std::istringstream in(run.out);
    for (std::string sum, path; in >> sum >> path;)
        sums.emplace(sum, path);
    return sums;
}

class VelmToolBackup : public ::testing::Test {
protected:
    void SetUp() override {
        builder.settings.runCount = 1;
        builder.Account(0, "home");
        builder.Account(1, "work");
        builder.settings.backupFolder = backup().string();
        builder.WriteSettings();
        ASSERT_EQ(RunVelmTool({"mkstore", data().string()}).exitCode, 0);
        // Chosen for the backup, sorted by date: an undated row takes the date of the row above it,
        // so the order decides where it goes.
        store::FolderSettings chosen;
        chosen.inBulkBackup = true;
        chosen.sortColumn = store::ColumnLayoutFor(store::kFirstFolderListId, builder.settings.displayItems)
                                .initialSortColumn;
        for (const fs::path& folder : folders())
            builder.WriteFolderSettings(folder, chosen);
    }

    fs::path data() const { return dir / "data"; }
    fs::path backup() const { return dir / "Backup"; }
    std::vector<fs::path> folders() const {
        return {data() / "Mail/Recv/home", data() / "Mail/Recv/work", data() / "Mail/Recv/keep"};
    }
    testsupport::ProcessRun Fixture(const std::string& mode, std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/python3", kFixture, mode});
        for (const fs::path& folder : folders())
            args.push_back(folder.string());
        return RunProcess(args);
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder builder{dir / "data"};
};

} // namespace

TEST_F(VelmToolBackup, BuildsTheSortedTreeOnceAndDeletesOnlyWhatHasACopy) {
    testsupport::ProcessRun made = Fixture("make", {"500"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    made = Fixture("expect", {(dir / "expected").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    testsupport::ProcessRun first = RunVelmTool({"backup", data().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("copied 502\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("marked 502\n"), std::string::npos) << first.out;
    const testsupport::ProcessRun diff =
        RunProcess({"/usr/bin/diff", "-r", (dir / "expected").string(), backup().string()});
    EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;

    // The mails now carry the backed-up mark in their names: still the same mails.
    const testsupport::ProcessRun second = RunVelmTool({"backup", data().string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("copied 0\nalready 502\n"), std::string::npos) << second.out;

    // A different mail of the same base and size waits in the backup: the inbox mail is no copy
    // of it and must not be deleted as if it were.
    const std::string planted = "Subject: planted\r\nDate: Mon, 10 Jun 2024 12:00:00 +0900\r\n\r\nAAAA\r\n";
    std::string other = planted;
    other.replace(other.size() - 6, 4, "BBBB");
    WriteFile(backup() / "2024年/06月/planted00_00000000.eml", planted);
    WriteFile(folders()[0] / "planted00_01000000.eml", other);

    const std::multimap<std::string, std::string> before = Sums(folders());
    const testsupport::ProcessRun deleting = RunVelmTool({"backup", "--delete", data().string()});
    ASSERT_EQ(deleting.exitCode, 0) << deleting.err;
    EXPECT_NE(deleting.out.find("copied 1\nalready 502\nmarked 0\ndeleted 503\n"), std::string::npos)
        << deleting.out;
    EXPECT_TRUE(Sums(folders()).empty());
    const std::multimap<std::string, std::string> kept = Sums({backup()});
    for (const auto& [sum, path] : before)
        EXPECT_TRUE(kept.count(sum)) << path << " was deleted without a copy";
    EXPECT_EQ(ReadFile(backup() / "2024年/06月/planted00_00000000.eml"), planted);
}
