// velm-tool web-history reads and writes "whist.txt" as the web-mail view does: entries numbered
// as `list` prints them, logins stored sealed, refusals with a non-zero exit.

#include <gtest/gtest.h>

#include "common/DataFolder.h"
#include "support/Process.h"
#include "support/TempDir.h"

using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

class WebHistoryToolTest : public ::testing::Test {
protected:
    testsupport::ProcessRun tool(std::vector<std::string> args) {
        // Every run gets the tool path, the web-history command and the temp data folder before
        // its own arguments.
        args.insert(args.begin(), {VELM_TOOL, "web-history", m_dir.path().string()});
        return testsupport::RunProcess(args);
    }
    fs::path file() const { return m_dir.path() / "whist.txt"; }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(WebHistoryToolTest, ChangesTheFileAsTheViewDoes) {
    // Three lines, the third repeating the first; after the add only three entries are listed, so
    // the repeat is not kept.
    WriteFile(file(), "http://a/\t\t\t1\tA\t1.ico\r\nhttp://plain/\r\nhttp://a/\t\t\t1\tA\t1.ico\r\n");
    WriteFile(common::GetIconTempFolder(m_dir.path()) / "1.ico", "icon");

    // Prints the new entry number and its tab key: b is third, with key 2 since only a was a tab
    // then.
    EXPECT_EQ(tool({"add", "http://b/"}).out, "3\t2\n");
    EXPECT_EQ(tool({"set-login", "2", "id", "me\\tpart\\r"}).exitCode, 0);
    EXPECT_EQ(tool({"set-login", "2", "password", "p@ss word"}).exitCode, 0);
    // Columns: entry, key, flag, URL, ID, masked password, name, icon. plain now has a login and
    // takes key 2, moving b to key 3.
    EXPECT_EQ(tool({"list"}).out, "1\t1\t1\thttp://a/\t\t\tA\t1.ico\n"
                                  "2\t2\t0\thttp://plain/\tme\\tpart\\r\t***\t\t\n"
                                  "3\t3\t1\thttp://b/\t\t\thttp://b/\t\n");
    // The password is not written as plain text.
    EXPECT_EQ(ReadFile(file()).find("p@ss"), std::string::npos);
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(tool({"delete", "1"}).exitCode, 0);
    // Deleting entry 1 also removes its icon file.
    EXPECT_FALSE(fs::exists(common::GetIconTempFolder(m_dir.path()) / "1.ico"));
    EXPECT_EQ(tool({"list"}).out, "1\t1\t0\thttp://plain/\tme\\tpart\\r\t***\t\t\n"
                                  "2\t2\t1\thttp://b/\t\t\thttp://b/\t\n");
}

TEST_F(WebHistoryToolTest, RefusalsLeaveTheFile) {
    std::string thirtyTabs;
    for (int i = 0; i < 29; ++i)
        thirtyTabs += "http://s" + std::to_string(i) + "/\t\t\t1\r\n";
    thirtyTabs += "http://plain/\r\n";
    // 30 entries, 29 of them tabs.
    WriteFile(file(), thirtyTabs);
    const std::string before = ReadFile(file());
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {"tabs_full", {"add", "http://new/"}, 1},
        {"login_would_make_a_31st_tab", {"set-login", "30", "password", "pw"}, 1},
        {"id_with_a_tab", {"set-login", "1", "id", "me\tpart"}, 1},
        {"entry_out_of_range", {"delete", "31"}, 2},
        {"entry_not_a_number", {"delete", "x"}, 2},
        {"unknown_kind", {"set-login", "1", "name", "x"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refusals exit with 1, bad arguments with 2; each writes an error and leaves the file
        // unchanged byte for byte.
        const testsupport::ProcessRun run = tool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(ReadFile(file()), before);
    }
}
