// velm-tool copy-unique, run as a user would run it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(VelmToolCopyUnique, PrintsTheNewPathOfEachMode) {
    TempDir dir;
    WriteFile(dir / "in/abc3f_00010000.eml", "mail bytes");
    WriteFile(dir / "box/abc3f0_00010000.eml", "taken");
    const std::string box = (dir / "box").string();
    const std::string flagged = (dir / "in/abc3f_00010000.eml").string();

    testsupport::ProcessRun keep = testsupport::RunVelmTool({"copy-unique", box, flagged, "--mode", "1"});
    EXPECT_EQ(keep.exitCode, 0) << keep.err;
    EXPECT_EQ(keep.out, box + "/abc3f1_00010000.eml\n");
    EXPECT_EQ(ReadFile(dir / "box/abc3f1_00010000.eml"), "mail bytes");

    testsupport::ProcessRun fresh =
        testsupport::RunVelmTool({"copy-unique", box, flagged, "--mode", "2", "--seq", "61"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.out, box + "/abc3f_000100003e_00000000.eml\n");
    EXPECT_EQ(ReadFile(dir / "box/abc3f0_00010000.eml"), "taken");
}

TEST(VelmToolCopyUnique, FailsWithoutPrintingAPath) {
    TempDir dir;
    WriteFile(dir / "in/a.eml", "x");
    const std::vector<std::vector<std::string>> refused = {
        {(dir / "nowhere").string(), (dir / "in/a.eml").string(), "--mode", "2"},
        {(dir / "in").string(), (dir / "in/missing.eml").string(), "--mode", "1"},
        {(dir / "in").string(), (dir / "in/a.eml").string(), "--mode", "3"},
        {(dir / "in").string(), (dir / "in/a.eml").string()},
    };
    for (std::vector<std::string> args : refused) {
        args.insert(args.begin(), "copy-unique");
        testsupport::ProcessRun run = testsupport::RunVelmTool(args);
        EXPECT_NE(run.exitCode, 0) << args[1] << " " << args[2];
        EXPECT_EQ(run.out, "");
    }
}
