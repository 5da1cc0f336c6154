// What the tab strip shows of the history table: tips, pictures, the tab a URL combo row opens and
// the order of tabs.

#include <gtest/gtest.h>

#include "reading/WebTabModel.h"

namespace reading {
namespace {

using common::CUrlHistoryTable;
using common::kWebSlotCount;

struct Entry {
    std::string url, name, login, password;
    int tabFlag = 0;
};

CUrlHistoryTable MakeTable(const std::vector<Entry>& entries) {
    CUrlHistoryTable table;
    for (size_t i = 0; i < entries.size(); ++i) {
        table.urls[i] = entries[i].url;
        table.names[i] = entries[i].name;
        table.logins[i] = entries[i].login;
        table.passwords[i] = entries[i].password;
        table.tabFlags[i] = entries[i].tabFlag;
    }
    return table;
}

// A flagged tab, a plain history address, tabs by an ID alone and a password alone, a gap that
// ends the table, and a tab behind the gap that nobody may see; its keys are wrong until made.
CUrlHistoryTable MixedTable() {
    CUrlHistoryTable table = MakeTable({{"http://a.test/", "A", "", "", 1},
                                        {"http://b.test/", "B", "", "", 0},
                                        {"http://c.test/", "", "me", "", 0},
                                        {"http://d.test/", "D", "", "pw", 0},
                                        {"", "", "", "", 0},
                                        {"http://e.test/", "E", "", "", 1}});
    // Keys left over from an earlier editor run: every one wrong.
    table.tabKeys = {};
    table.tabKeys.fill(2);
    return table;
}

TEST(WebTabText, Tips) {
    const struct {
        std::string url, title, expected;
    } rows[] = {
        {"http://a.test/", "受信箱", "http://a.test/　⇒受信箱"},
        {"http://a.test/", "http://a.test/", "http://a.test/"},
        {"http://a.test/", "", "http://a.test/"},
        {"http://a.test/", std::string(kServerNotFoundTitle), "http://a.test/"},
        {"", "", "----"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WebTabTip(row.url, row.title), row.expected);
}

TEST(WebTabImages, PictureBeforeTheIconIsKnown) {
    CUrlHistoryTable table =
        MakeTable({{"http://a.test/", "", "", "", 1}, {"http://b.test/", "", "id", "", 0}});
    EXPECT_EQ(WebEntryImage(table, 0), kTabImagePending);
    table.iconFiles[0] = "None";
    table.iconFiles[1] = "None";
    EXPECT_EQ(WebEntryImage(table, 0), kTabImagePlain);
    EXPECT_EQ(WebEntryImage(table, 1), kTabImageLogin);
}

TEST(WebTabCombo, ChoosingARowPicksTheTabThatShowsIt) {
    CUrlHistoryTable table = MixedTable();
    AssignWebTabKeys(table);
    table.comboRows = {};
    table.comboRows.fill(-1);
    table.comboRows[0] = 1;
    table.comboRows[1] = 2;
    table.comboRows[2] = 3;
    const struct {
        const char* name;
        int row;
        std::string text;
        int tab;
        std::string caption;
        int image;
    } rows[] = {
        {"a_tab_entry", 1, "http://a.test/", 1, "A", kTabImagePlain},
        {"a_login_entry", 3, "http://c.test/", 2, "http://c.test/", kTabImageLogin},
        {"a_plain_address_opens_in_the_home_tab", 2, "http://b.test/", 0, "B", kTabImageHome},
        {"a_typed_address", 0, "http://typed.test/", 0, "http://typed.test/", kTabImageHome},
    };
    for (const auto& row : rows) {
        const ComboChoice choice = ChooseComboRow(table, row.row, row.text);
        EXPECT_EQ(choice.tab, row.tab) << row.name;
        EXPECT_EQ(choice.caption, row.caption) << row.name;
        EXPECT_EQ(choice.image, row.image) << row.name;
    }
}

TEST(WebTabSelect, AdjacentTabsWrap) {
    EXPECT_EQ(AdjacentWebTab(2, 3, true), 0);
    EXPECT_EQ(AdjacentWebTab(0, 3, false), 2);
    EXPECT_EQ(AdjacentWebTab(1, 3, true), 2);
    EXPECT_EQ(AdjacentWebTab(0, 1, true), 0);
}

} // namespace
} // namespace reading
