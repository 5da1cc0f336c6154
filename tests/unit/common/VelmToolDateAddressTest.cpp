// velm-tool parse-date and check-address, run as a user would run them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The exit code is -1 when the shell did not exit normally.
struct ToolResult {
    int exitCode;
    std::string output;
};

// Runs `velm-tool COMMAND` with `input` on standard input.
ToolResult RunTool(const std::string& command, const std::string& input) {
    // Input and output pass through files in a fresh folder, so the shell line can redirect both.
    TempDir dir;
    WriteFile(dir / "in", input);
    // VELM_TOOL gives the tool's path. The paths are single-quoted for the shell, and stderr is
    // discarded so that output holds only stdout.
    std::string line = std::string(VELM_TOOL) + " " + command + " <'" + (dir / "in").string() + "' >'" +
                       (dir / "out").string() + "' 2>/dev/null";
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out")};
}

} // namespace

TEST(VelmToolDateAddress, ParseDate) {
    // Both results are in UTC+9. 20:00 -0500 is 01:00 UTC on the 6th, shown as 10:00, and 10:20:30
    // +0530 is 04:50:30 UTC, shown as 13:50. Seconds are dropped, and a CRLF ending is accepted.
    EXPECT_EQ(RunTool("parse-date", "Mon, 5 Jan 2009 20:00:00 -0500\n").output, "10:00 01/06/2009\n");
    EXPECT_EQ(RunTool("parse-date", "Mon, 5 Jan 2009 10:20:30 +0530\r\n").output, "13:50 01/05/2009\n");
    // An unreadable date is echoed back with a newline added.
    EXPECT_EQ(RunTool("parse-date", "Mon, 5 Foo 2009").output, "Mon, 5 Foo 2009\n");
    // Empty input still exits 0 and prints a lone newline.
    ToolResult empty = RunTool("parse-date", "");
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.output, "\n");
}

// A good address prints 0 and exits 0, and a bad one exits 1. In "5 8", 8 is the offset of the
// underscore in the address.
TEST(VelmToolDateAddress, CheckAddress) {
    ToolResult good = RunTool("check-address", "user@example.com\n");
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.output, "0\n");
    ToolResult noAt = RunTool("check-address", "userexample.com\n");
    EXPECT_EQ(noAt.exitCode, 1);
    EXPECT_EQ(noAt.output, "2\n");
    ToolResult badDomain = RunTool("check-address", "user@exa_mple.com\n");
    EXPECT_EQ(badDomain.exitCode, 1);
    EXPECT_EQ(badDomain.output, "5 8\n");
}
