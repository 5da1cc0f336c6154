// `velm-tool filter`: the rows of a folder's mail files that a list filter keeps at a given time,
// printed as `velm-tool list` prints them, with nothing in the data folder changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class VelmToolFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteSettings();
        fs::create_directories(box());
        Mail("sunday_00000000.eml", "Sun, 02 Mar 2025 09:00:00 +0900");
        Mail("week-edge_10000000.eml", "Wed, 26 Feb 2025 12:00:00 +0900");
        Mail("too-old_00000000.eml", "Wed, 26 Feb 2025 11:59:00 +0900");
    }
    fs::path box() const { return dir / "data/Mail/Recv/box"; }
    void Mail(const std::string& name, const std::string& date) {
        testsupport::WriteFile(box() / name, "From: a@example.org\r\nSubject: " + name + "\r\nDate: " + date +
                                                 "\r\n\r\nbody\r\n");
    }
    testsupport::ProcessRun Filter(const std::string& kind, const std::string& now) {
        return testsupport::RunVelmTool({"filter", (dir / "data").string(), "Recv/box", kind, "--now", now});
    }
    // The file names of the printed rows (the last cell of each line), in order.
    static std::vector<std::string> Files(const std::string& out) {
        std::vector<std::string> files;
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            const std::string line = out.substr(start, end - start);
            files.push_back(line.substr(line.rfind('\t') + 1));
            start = end + 1;
        }
        return files;
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
};

TEST_F(VelmToolFilterTest, PrintsTheRowsTheFilterKeeps) {
    // Seven scale days before 2 March noon is 26 February noon (months of 31 days).
    for (const char* now : {"2025-03-02T12:00", "12:00 03/02/2025"}) {
        SCOPED_TRACE(now);
        const testsupport::ProcessRun run = Filter("4", now);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Files(run.out),
                  (std::vector<std::string>{"week-edge_10000000.eml", "sunday_00000000.eml"}));
    }
    testsupport::ProcessRun run = Filter("1", "2025-03-02T12:00");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Files(run.out), (std::vector<std::string>{"too-old_00000000.eml", "sunday_00000000.eml"}));
    // On that Sunday this week is the day itself.
    run = Filter("3", "2025-03-02 23:59");
    EXPECT_EQ(Files(run.out), (std::vector<std::string>{"sunday_00000000.eml"}));
    EXPECT_FALSE(fs::exists(box() / "list.txt"));
    EXPECT_FALSE(fs::exists(box() / "custom.txt"));
}

// Once the folder has a list file the rows come from it, as the window holds them: the same rows as
// from the mail files, and a mail changed behind the list's back keeps the row the list has.
TEST_F(VelmToolFilterTest, FiltersTheRowsOfTheListFileAsThoseOfTheMailFiles) {
    const char* const now = "2025-03-02T12:00";
    std::vector<std::string> fromMails;
    for (const char* kind : {"0", "1", "3", "4", "6"}) {
        const testsupport::ProcessRun run = Filter(kind, now);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        fromMails.push_back(run.out);
    }
    const testsupport::ProcessRun rebuilt = testsupport::RunVelmTool({"rebuild", (dir / "data").string()});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err;
    const std::string listFile = testsupport::ReadFile(box() / "list.txt");
    ASSERT_FALSE(listFile.empty());
    Mail("too-old_00000000.eml", "Sun, 02 Mar 2025 10:00:00 +0900");
    std::size_t at = 0;
    for (const char* kind : {"0", "1", "3", "4", "6"}) {
        SCOPED_TRACE(kind);
        const testsupport::ProcessRun run = Filter(kind, now);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, fromMails[at++]);
    }
    EXPECT_EQ(testsupport::ReadFile(box() / "list.txt"), listFile);
}

TEST_F(VelmToolFilterTest, RefusesWhatItCannotRead) {
    EXPECT_EQ(Filter("7", "2025-03-02T12:00").exitCode, 2);
    EXPECT_EQ(Filter("1", "2025-02-30T12:00").exitCode, 2);
    EXPECT_EQ(Filter("1", "noon").exitCode, 2);
    const testsupport::ProcessRun run = testsupport::RunVelmTool(
        {"filter", (dir / "data").string(), "Recv/none", "1", "--now", "2025-03-02"});
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
