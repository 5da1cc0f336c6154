// velm-tool parse-date and check-address, run as a user would run them.

#include <gtest/gtest.h>

#include <string>

#include "integration/VelmToolRun.h"

namespace {

// Runs `velm-tool COMMAND` with `input` on standard input.
testsupport::ProcessRun RunTool(const std::string& command, const std::string& input) {
    // The designated initializer pipes `input` to the tool's standard input; no arguments follow
    // the command.
    return testsupport::RunVelmTool({command}, {.input = input});
}

} // namespace

// Both expected times are the UTC instant plus nine hours, printed as HH:MM MM/DD/YYYY without
// seconds. For example, 20:00 at -0500 is 01:00 UTC on 5 January's next day, shown as 10:00
// 01/06/2009. A CRLF ending is accepted, and a date that does not parse is echoed unchanged.
TEST(VelmToolDateAddress, ParseDate) {
    EXPECT_EQ(RunTool("parse-date", "Mon, 5 Jan 2009 20:00:00 -0500\n").out, "10:00 01/06/2009\n");
    EXPECT_EQ(RunTool("parse-date", "Mon, 5 Jan 2009 10:20:30 +0530\r\n").out, "13:50 01/05/2009\n");
    EXPECT_EQ(RunTool("parse-date", "Mon, 5 Foo 2009").out, "Mon, 5 Foo 2009\n");
    // Empty input still succeeds and prints one empty line.
    testsupport::ProcessRun empty = RunTool("parse-date", "");
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "\n");
}

// A good address prints 0 and exits 0. A bad one exits 1 and prints one or more numbers.
TEST(VelmToolDateAddress, CheckAddress) {
    testsupport::ProcessRun good = RunTool("check-address", "user@example.com\n");
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, "0\n");
    testsupport::ProcessRun noAt = RunTool("check-address", "userexample.com\n");
    EXPECT_EQ(noAt.exitCode, 1);
    EXPECT_EQ(noAt.out, "2\n");
    testsupport::ProcessRun badDomain = RunTool("check-address", "user@exa_mple.com\n");
    EXPECT_EQ(badDomain.exitCode, 1);
    EXPECT_EQ(badDomain.out, "5 8\n");
}
