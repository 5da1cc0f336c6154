// `velm-tool display-items`: the item pages' steps on a data folder's display-item table, saved as
// OK saves them; `velm-tool list --data` then shows a folder's mails in the columns and order
// that data folder's settings give.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ProcessRun;

namespace {

ProcessRun RunTool(const std::vector<std::string>& args) {
    // TZ is set to UTC so the date cells of `list` come out the same on any machine.
    return testsupport::RunVelmTool(args, {.env = {{"TZ", "UTC"}}});
}

// The tab-separated cells of the first printed row.
std::vector<std::string> FirstRow(const std::string& output) {
    std::vector<std::string> cells;
    // When there is no newline, find returns npos and substr takes the whole text.
    const std::string line = output.substr(0, output.find('\n'));
    size_t pos = 0;
    while (true) {
        const size_t end = line.find('\t', pos);
        // The last cell has no tab after it, so it runs to the end of the line.
        cells.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos)
            return cells;
        pos = end + 1;
    }
}

// Each test starts from one mail in its own folder and a data folder with no settings file.
// display-items writes IniFilev.txt into that data folder.
class VelmToolDisplayItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_mails);
        fs::create_directories(m_data);
        fs::copy_file(fs::path(VELM_FIXTURES) / "mail" / "nkf-jis.eml", m_mails / "nkf-jis.eml");
    }

    std::string settingsFile() const { return testsupport::ReadFile(m_data / "IniFilev.txt"); }

    testsupport::TempDir m_dir;
    fs::path m_data = m_dir / "data";
    fs::path m_mails = m_dir / "mails";
};

TEST_F(VelmToolDisplayItemsTest, MovedAndSwitchedColumnsShowInTheListInTheirNewOrder) {
    // With an empty data folder, `list --data` uses the default layout. Nine cells are printed,
    // and cells 3 to 6 are the date, address, name and subject.
    ProcessRun before = RunTool({"list", "--data", m_data.string(), m_mails.string()});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const std::vector<std::string> first = FirstRow(before.out);
    ASSERT_EQ(first.size(), 9u) << before.out;
    EXPECT_EQ(std::vector<std::string>(first.begin() + 3, first.begin() + 7),
              (std::vector<std::string>{"13:00 05/05/2009", "kato@example.jp", "加藤 次郎",
                                        "Re: 会議の議事録 (第2回)"}));

    // "件名" (row 6) up to row 3, the sender's address off, "宛先" (row 9) on.
    ProcessRun edit = RunTool(
        {"display-items", m_data.string(), "0", "up", "6", "up", "5", "up", "4", "off", "5", "on", "9"});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    // Each line appears to give a row's item, then its place and whether it is on. LList06=3 1
    // puts the subject, which started at row 6, at place 3. LList03, LList04 and LList05 each move
    // down one place.
    EXPECT_EQ(edit.out, "LList00=0 1\nLList01=1 1\nLList02=2 1\nLList03=4 1\nLList04=5 0\nLList05=6 1\n"
                        "LList06=3 1\nLList07=7 1\nLList08=8 0\nLList09=9 1\nLList10=10 0\nLList11=0 0\n");
    // The saved file uses CRLF line endings, while the printed copy uses LF.
    EXPECT_NE(settingsFile().find("LList06=3 1\r\n"), std::string::npos) << "saved as OK saves";

    ProcessRun after = RunTool({"list", "--data", m_data.string(), m_mails.string()});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const std::vector<std::string> row = FirstRow(after.out);
    // One column went off and one came on, so the row still has nine cells.
    ASSERT_EQ(row.size(), 9u) << after.out;
    EXPECT_EQ(row[3], "Re: 会議の議事録 (第2回)");
    EXPECT_EQ(row[4], "13:00 05/05/2009");
    EXPECT_EQ(row[5], "加藤 次郎");
    EXPECT_NE(row[7].find("@"), std::string::npos) << "the recipient column after the size";
    EXPECT_EQ(row[8], "nkf-jis.eml");

    // Without --data the saved settings are ignored, and the first row matches the one printed
    // before the edit.
    ProcessRun defaults = RunTool({"list", m_mails.string()});
    EXPECT_EQ(FirstRow(defaults.out), first) << "without --data the default columns";
}

TEST_F(VelmToolDisplayItemsTest, RefusedStepsSaveNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        int exitCode;
        const char* err;
    };
    // Steps the page itself refuses exit with 1. Malformed arguments, such as a missing row, table
    // or step, exit with 2.
    const Case cases[] = {
        {"a required column off", {"1", "on", "2", "off", "0"}, 1, "この項目は無効にできません\n"},
        {"the first column down", {"0", "down", "0"}, 1, "この項目は移動できません\n"},
        {"a required tree item off", {"4", "off", "1"}, 1, "この項目は無効にできません\n"},
        {"a row the table lacks", {"2", "on", "9"}, 2, "no row 9 in table 2\n"},
        {"no such table", {"5"}, 2, nullptr},
        {"no such step", {"0", "hide", "2"}, 2, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"display-items", m_data.string()};
        args.insert(args.end(), c.steps.begin(), c.steps.end());
        const ProcessRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // The error text is checked only where a case gives one.
        if (c.err) {
            EXPECT_EQ(run.err, c.err) << c.name;
        }
        // A refused run must not write the settings file, not even the steps before the refused
        // one.
        EXPECT_FALSE(fs::exists(m_data / "IniFilev.txt")) << c.name;
    }

    // Steps that do nothing on the page do nothing here: row 1 up, the last row down.
    const ProcessRun still = RunTool({"display-items", m_data.string(), "3", "up", "1", "down", "8"});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    EXPECT_NE(still.out.find("RList01=1 1\n"), std::string::npos) << still.out;
    EXPECT_NE(still.out.find("RList08=8 1\n"), std::string::npos) << still.out;
}

} // namespace
