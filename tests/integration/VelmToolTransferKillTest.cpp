// A move of rows killed while its mails go: the list files of both folders name exactly the mails
// their folders hold at the next load, no mail is lost, and a rerun finishes the move.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "integration/MailKillRun.h"
#include "integration/VelmToolRun.h"
#include "store/ListFileUnsettled.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int kMovedMails = 3000;

std::vector<std::string> ListedByListFile(const fs::path& folder) {
    const ProcessRun run = RunVelmTool({"list", "--from-list-file", folder.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> files;
    for (const std::string& line : Lines(run.out))
        files.push_back(line.substr(line.rfind('\t') + 1));
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> MoveEveryRowArgs(const fs::path& data, const fs::path& from, const fs::path& to) {
    std::vector<std::string> args = {"transfer", data.string(), from.string(), to.string(), "--move"};
    const std::size_t count = MailFileNamesIn(from).size();
    for (std::size_t row = 1; row <= count; ++row)
        args.push_back(std::to_string(row));
    return args;
}

} // namespace

TEST(VelmToolTransferKillTest, KilledMoveLeavesTrueListsAndARerunFinishes) {
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path from = data / "Mail/Recv/From";
    const fs::path to = data / "Mail/Recv/To";
    for (int n = 0; n < kMovedMails; ++n)
        WriteFile(from / ("m" + std::to_string(100000 + n) + "_00000000.eml"),
                  "From: a@example.jp\r\nSubject: mail " + std::to_string(n) + "\r\n\r\nbody\r\n");
    fs::create_directories(to);
    ASSERT_EQ(RunVelmTool({"rebuild", data.string()}).exitCode, 0);
    ASSERT_EQ(ListedByListFile(from).size(), static_cast<std::size_t>(kMovedMails));

    for (int round = 1; round <= 3; ++round) {
        KillOnceCopied(MoveEveryRowArgs(data, from, to), to, kMovedMails * round / 4);
        EXPECT_EQ(ListedByListFile(from), MailFileNamesIn(from)) << "round " << round;
        EXPECT_EQ(ListedByListFile(to), MailFileNamesIn(to)) << "round " << round;
        EXPECT_EQ(MailFileNamesIn(from).size() + MailFileNamesIn(to).size(),
                  static_cast<std::size_t>(kMovedMails));
    }
    // A kill that met the last mail gone but a list file not yet written leaves its mark for the
    // next load, which puts that list right (as checked above); a rerun takes the marks away.
    const bool rerun = !MailFileNamesIn(from).empty();
    if (rerun) {
        const ProcessRun run = RunVelmTool(MoveEveryRowArgs(data, from, to));
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_TRUE(MailFileNamesIn(from).empty());
    EXPECT_EQ(MailFileNamesIn(to).size(), static_cast<std::size_t>(kMovedMails));
    EXPECT_TRUE(ListedByListFile(from).empty());
    EXPECT_EQ(ListedByListFile(to), MailFileNamesIn(to));
    if (rerun) {
        EXPECT_FALSE(fs::exists(from / store::kUnsettledListMarkName));
        EXPECT_FALSE(fs::exists(to / store::kUnsettledListMarkName));
    }
}
