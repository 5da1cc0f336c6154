// velm-tool copy-unique, run as a user would run it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Mode 1 and mode 2 copy the same source into a box that already holds one name close to its own.
// Each run prints the path it wrote, and the file that was already there is left alone.
TEST(VelmToolCopyUnique, PrintsTheNewPathOfEachMode) {
    TempDir dir;
    WriteFile(dir / "in/abc3f_00010000.eml", "mail bytes");
    WriteFile(dir / "box/abc3f0_00010000.eml", "taken");
    const std::string box = (dir / "box").string();
    const std::string flagged = (dir / "in/abc3f_00010000.eml").string();

    // The name abc3f0 is taken in the box, so the copy is written as abc3f1. The source's flag
    // field is kept and only the character after the base changes.
    testsupport::ProcessRun keep = testsupport::RunVelmTool({"copy-unique", box, flagged, "--mode", "1"});
    EXPECT_EQ(keep.exitCode, 0) << keep.err;
    // Only the new path and one newline are printed, so a caller can take standard output as the
    // path.
    EXPECT_EQ(keep.out, box + "/abc3f1_00010000.eml\n");
    EXPECT_EQ(ReadFile(dir / "box/abc3f1_00010000.eml"), "mail bytes");

    // Mode 2 builds a fresh name from --seq. The source's name up to its extension is kept, 61 is
    // appended as hex 3e, and a new all-zero flag field follows.
    testsupport::ProcessRun fresh =
        testsupport::RunVelmTool({"copy-unique", box, flagged, "--mode", "2", "--seq", "61"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.out, box + "/abc3f_000100003e_00000000.eml\n");
    // A mode 2 copy must not overwrite the box's existing file.
    EXPECT_EQ(ReadFile(dir / "box/abc3f0_00010000.eml"), "taken");
}

TEST(VelmToolCopyUnique, FailsWithoutPrintingAPath) {
    TempDir dir;
    WriteFile(dir / "in/a.eml", "x");
    // The refused runs are a box folder that does not exist, a source that does not exist, mode 3,
    // and no --mode at all.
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
        // Nothing may be printed on failure, because a caller reading standard output as a path
        // would otherwise get a wrong one.
        EXPECT_EQ(run.out, "");
    }
}

// A link in the source folder is no mail file of it: copy-unique copies nothing it leads to, and
// import-mail imports the folder's own mails only.
TEST(VelmToolCopyUnique, LinksInTheSourceFolderAreNotFollowed) {
    TempDir dir;
    // This file lies outside the source folder, and only the link in the source folder leads to
    // it. Its "root:" text is what the checks below look for.
    WriteFile(dir / "secret/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    WriteFile(dir / "in/own_00000000.eml", "Subject: own\r\n\r\nbody\r\n");
    std::filesystem::create_symlink(dir / "secret/passwd", dir / "in/link_00000000.eml");
    std::filesystem::create_directories(dir / "box");

    for (const char* mode : {"1", "2"}) {
        const testsupport::ProcessRun run = testsupport::RunVelmTool(
            {"copy-unique", (dir / "box").string(), (dir / "in/link_00000000.eml").string(), "--mode", mode});
        // Both modes refuse the link with exit code 1 instead of copying what it leads to.
        EXPECT_EQ(run.exitCode, 1) << mode;
        EXPECT_EQ(run.out, "") << mode;
    }
    // Not even a partial file is left in the box.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "box"));

    std::filesystem::create_directories(dir / "data");
    const testsupport::ProcessRun imported =
        testsupport::RunVelmTool({"import-mail", (dir / "data").string(), (dir / "in").string(), "Old"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // Only the folder's own mail is counted as imported; the link is skipped.
    EXPECT_TRUE(imported.out.ends_with("1 件インポートしました。\n")) << imported.out;
    // No file under the imported folder may hold the linked file's text.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data/Mail/Recv/Old"))
        EXPECT_EQ(ReadFile(entry.path()).find("root:"), std::string::npos) << entry.path();
}
