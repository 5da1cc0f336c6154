// velm-tool set-flags, run as a user would run it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The mail path, mask and value follow the subcommand.
testsupport::ProcessRun RunSetFlags(std::vector<std::string> args) {
    args.insert(args.begin(), "set-flags");
    return testsupport::RunVelmTool(args);
}

} // namespace

// The mask and value may be written in hex or decimal, and only the digits under the mask change.
// For example, mask 0x1000 with value 6 sets the second digit to 6. 0x4040000 sets two states,
// digits 5 and 6, in one call. A name without a flag field gains one.
TEST(VelmToolSetFlags, ChangesOneStateAndPrintsTheNewPath) {
    struct Case {
        const char* name;
        const char* start;
        const char* mask;
        const char* value;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"read", "m1_00000000.eml", "0x1", "1", "m1_10000000.eml"},
        {"unread, other digits kept", "m1_11110011.eml", "1", "0", "m1_01110011.eml"},
        {"mark", "m1_00000000.eml", "0x8", "8", "m1_00080000.eml"},
        {"mark cleared", "m1_00080000.eml", "8", "0", "m1_00000000.eml"},
        {"reply state", "m1_00000000.eml", "0x1000", "6", "m1_06000000.eml"},
        {"html and attachment", "m1_00000000.eml", "0x30", "0x20", "m1_00000010.eml"},
        {"backed up and deleted", "m1_00000000.eml", "0x4040000", "0x4040000", "m1_00001100.eml"},
        {"no flag field", "plain.eml", "0x8000", "0x8000", "plain_00100000.eml"},
        {"nothing to change", "m1_10000000.eml", "0x1", "1", "m1_10000000.eml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / c.start, "mail bytes");
        testsupport::ProcessRun result = RunSetFlags({(dir / c.start).string(), c.mask, c.value});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, (dir / c.result).string() + "\n");
        EXPECT_EQ(ReadFile(dir / c.result), "mail bytes");
        // The file is renamed, not copied, so exactly one file is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The name the flag change would give already exists. The moved file instead gets a base whose
// last two characters become 01, and the other file keeps its bytes.
TEST(VelmToolSetFlags, AClashKeepsBothFiles) {
    TempDir dir;
    WriteFile(dir / "uid7ab_00000000.eml", "first");
    WriteFile(dir / "uid7ab_10000000.eml", "second");
    testsupport::ProcessRun result = RunSetFlags({(dir / "uid7ab_00000000.eml").string(), "1", "1"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, (dir / "uid701_10000000.eml").string() + "\n");
    EXPECT_EQ(ReadFile(dir / "uid701_10000000.eml"), "first");
    EXPECT_EQ(ReadFile(dir / "uid7ab_10000000.eml"), "second");
}

TEST(VelmToolSetFlags, RefusesBadArgumentsAndMissingFiles) {
    TempDir dir;
    const std::string mail = (dir / "m1_00000000.eml").string();
    WriteFile(mail, "mail");
    // These runs use the wrong argument counts, masks that do not parse, are zero or are too
    // large, and mask and value pairs the tool refuses.
    const std::vector<std::vector<std::string>> usage = {
        {mail, "1"},           {mail, "1", "1", "1"},      {mail, "x", "1"},   {mail, "0x", "1"},
        {mail, "1", "-1"},     {mail, "0", "0"},           {mail, "0x2", "2"}, {mail, "0x8", "9"},
        {mail, "0x1000", "7"}, {mail, "99999999999", "1"},
    };
    for (const auto& args : usage) {
        testsupport::ProcessRun result = RunSetFlags(args);
        // Usage errors exit with 2 and print no path.
        EXPECT_EQ(result.exitCode, 2) << args[1] << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_EQ(result.out, "");
    }
    // A missing file exits with 1, apart from usage errors, and leaves the other mail's name
    // unchanged.
    EXPECT_EQ(RunSetFlags({(dir / "missing_00000000.eml").string(), "1", "1"}).exitCode, 1);
    EXPECT_TRUE(fs::exists(mail)) << "nothing was renamed";
}
