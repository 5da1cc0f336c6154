// The help's lists of keys against the rows they are made from, and the help the build puts
// beside the program: every page a help command, a settings page or a link names is there.

#include "mainwnd/ShortcutList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "common/PathUtil.h"
#include "frame/CommandTable.h"
#include "mainwnd/HelpPages.h"
#include "mainwnd/MainKeys.h"
#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/MenuBarTable.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"

using namespace mainwnd;
namespace fs = std::filesystem;

namespace {

// The table as the window describes it before the areas' own captions.
const frame::CommandTable& Described() {
    static const frame::CommandTable table = [] {
        frame::CommandTable rows;
        DescribeMenuBarCommands(rows);
        DescribeMainKeys(rows);
        return rows;
    }();
    return table;
}

constexpr ShortcutScope kScopes[] = {ShortcutScope::kMainWindow, ShortcutScope::kWebMail};

bool Lists(const std::vector<ShortcutListRow>& rows, std::string_view key, int command) {
    for (const ShortcutListRow& row : rows)
        if (row.key == key && row.command == command)
            return true;
    return false;
}

} // namespace

TEST(ShortcutList, EveryKeyOfTheRowsIsListedWithWhatItDoes) {
    size_t bindings = 0;
    for (const frame::CommandRow& row : Described().rows())
        bindings += row.keys.size();
    ASSERT_GT(bindings, 50u);
    std::set<std::pair<std::string, int>> listed;
    for (ShortcutScope scope : kScopes) {
        const std::string page = ShortcutListPage(Described(), scope);
        for (const ShortcutListRow& row : ShortcutListRows(Described(), scope)) {
            EXPECT_FALSE(row.text.empty()) << "no text for command " << row.command << " (" << row.key << ")";
            EXPECT_EQ(row.text.find('&'), std::string::npos) << row.text;
            EXPECT_NE(page.find("<TD nowrap>" + row.key + "</TD><TD>" + row.text + "</TD>"),
                      std::string::npos)
                << row.key;
            listed.insert({row.key, row.command});
        }
    }
    // Each binding acts somewhere, so each is on one page or both.
    EXPECT_EQ(listed.size(), bindings);
}

TEST(ShortcutList, AKeyIsListedWhereItActs) {
    const std::vector<ShortcutListRow> main = ShortcutListRows(Described(), ShortcutScope::kMainWindow);
    const std::vector<ShortcutListRow> web = ShortcutListRows(Described(), ShortcutScope::kWebMail);
    struct Case {
        const char* key;
        int command;
        bool inMain;
        bool inWeb;
    } cases[] = {
        {"F1", kCmdFolderHelpKey, true, false}, {"F1", 1800, false, true},    {"Ctrl+R", 20001, true, false},
        {"Ctrl+R", 1807, false, true},          {"Ctrl+N", 1137, true, true}, {"Alt+F4", 9006, true, false},
        {"Delete", 1017, true, false},          {"Ctrl+↓", 1026, true, true}, {"Enter", 64619, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lists(main, c.key, c.command), c.inMain) << c.key << " " << c.command;
        EXPECT_EQ(Lists(web, c.key, c.command), c.inWeb) << c.key << " " << c.command;
    }
    // No modifier first, Alt last; F keys by number.
    EXPECT_EQ(main.front().key.find('+'), std::string::npos);
    EXPECT_EQ(main.back().key.rfind("Alt+", 0), 0u);
    const std::string page = ShortcutListPage(Described(), ShortcutScope::kMainWindow);
    EXPECT_LT(page.find(">Alt+F1<"), page.find(">Alt+F7<"));
    EXPECT_NE(page.find("charset=Shift_JIS"), std::string::npos);
}

// The help the build wrote beside the program.
TEST(ShortcutList, TheBuiltHelpHoldsEveryPageTheProgramOpens) {
    const fs::path help = VELM_BUILT_HELP_FOLDER;
    const fs::path program = help.parent_path();
    std::vector<fs::path> named = {program / "help.htm", help / "menu.htm", help / kHelpStyleSheetName};
    for (ShortcutScope scope : kScopes)
        named.push_back(help / ShortcutListFileName(scope));
    for (int kind = 0; kind <= store::kViewOtherPrograms; ++kind)
        for (bool receive : {false, true})
            named.push_back(help / FolderHelpPage(kind, receive));
    for (int page = 0; page < 14; ++page)
        named.push_back(GetSettingsHelpPage(program, page));
    named.push_back(help / "fnc_sndd.htm");      // the compose window's help
    named.push_back(program / "fnc_atrans.htm"); // the automatic forwarding dialog's
    for (const fs::path& file : named)
        EXPECT_TRUE(fs::is_regular_file(file)) << file;

    // Every link of every page leads to a file that is there.
    const std::regex link("(?:href|src)=\"([^\"#:]+)\"", std::regex::icase);
    std::vector<fs::path> pages = {program / "help.htm", program / "fnc_atrans.htm"};
    for (const fs::directory_entry& entry : fs::directory_iterator(help))
        if (entry.path().extension() == ".htm")
            pages.push_back(entry.path());
    EXPECT_GT(pages.size(), 30u);
    for (const fs::path& page : pages) {
        const std::string bytes = common::ReadWholeFile(page).value_or("");
        const std::string text = platform::Cp932ToUtf8(bytes);
        EXPECT_NE(text.find("charset=Shift_JIS"), std::string::npos) << page;
        EXPECT_EQ(platform::Utf8ToCp932(text), bytes) << page << " is Shift_JIS";
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
            EXPECT_TRUE(fs::is_regular_file(page.parent_path() / (*it)[1].str())) << page << ": " << (*it)[1];
    }

    // The style sheet is the one the program writes, and the lists are the rows' keys of now.
    EXPECT_EQ(common::ReadWholeFile(help / kHelpStyleSheetName).value_or(""),
              platform::Utf8ToCp932(HelpStyleSheet(kDefaultHelpFontFace)));
    for (ShortcutScope scope : kScopes)
        EXPECT_EQ(common::ReadWholeFile(help / ShortcutListFileName(scope)).value_or(""),
                  platform::Utf8ToCp932(ShortcutListPage(Described(), scope)));
}
