// The web-mail tabs as data: which entries are tabs and which tab each is, captions, tips, and how
// adding, deleting and choosing an address change the table.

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
// ends the table, and a tab behind the gap that nobody may see.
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

TEST(WebTabKeys, KeysFollowTableOrderAndOnlyTabsHaveThem) {
    CUrlHistoryTable table = MixedTable();
    EXPECT_EQ(AssignWebTabKeys(table), 3);
    const int expected[] = {1, -1, 2, 3, -1, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.tabKeys[i], expected[i]) << "entry " << i;
    for (int i = 6; i < kWebSlotCount; ++i)
        EXPECT_EQ(table.tabKeys[i], -1);
}

TEST(WebTabKeys, LookupsNameOnlyTabEntries) {
    CUrlHistoryTable table = MixedTable();
    AssignWebTabKeys(table);
    const struct {
        int position, entry;
        std::string url, caption;
    } rows[] = {
        {0, -1, "http://a.test/", "A"}, // the home tab has no entry; its text is the first tab's
        {1, 0, "http://a.test/", "A"},   {2, 2, "http://c.test/", "http://c.test/"}, // no name: the URL
        {3, 3, "http://d.test/", "D"},   {4, -1, "", ""},
        {-1, -1, "http://a.test/", "A"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FindWebTabIndex(table, row.position), row.entry) << row.position;
        EXPECT_EQ(GetWebTabText(table, row.position, false), row.url) << row.position;
        EXPECT_EQ(GetWebTabText(table, row.position, true), row.caption) << row.position;
    }
}

TEST(WebTabKeys, ANonTabEntryWithAStaleKeyIsNeverFound) {
    CUrlHistoryTable table = MixedTable();
    AssignWebTabKeys(table);
    table.tabKeys[1] = 1; // as an old editor left it: a key on the plain address
    EXPECT_EQ(FindWebTabIndex(table, 1), 0);
}

TEST(WebTabText, TitlesAreCutBetweenCharacters) {
    const struct {
        const char* name;
        std::string title, expected;
    } rows[] = {
        {"short", "受信箱", "受信箱"},
        {"ascii", std::string(40, 'x'), std::string(30, 'x')},
        {"kanji_exact", "あいうえおかきくけこさしすせそ", "あいうえおかきくけこさしすせそ"},
        {"kanji_over", "あいうえおかきくけこさしすせそた", "あいうえおかきくけこさしすせそ"},
        {"split_would_fall_mid_character", "x" + std::string("あいうえおかきくけこさしすせそ"),
         "xあいうえおかきくけこさしすせ"},
        {"half_width_kana_count_one", std::string(30, 'a') + "ｱ", std::string(30, 'a')},
        {"line_breaking_characters", "受信\t箱\r\n(3)", "受信 箱  (3)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CutWebTitle(row.title), row.expected) << row.name;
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

TEST(WebTabAdd, TakesTheFirstFreeEntryAtTheEnd) {
    CUrlHistoryTable table = MixedTable();
    int dropped = 99;
    const int entry = AddWebTabEntry(table, "http://new.test/", "新着", &dropped);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(dropped, -1);
    EXPECT_EQ(table.tabKeys[entry], 4);
    EXPECT_EQ(table.names[entry], "新着");
    EXPECT_EQ(table.tabFlags[entry], 1);
    // The entry behind the old gap now counts, as the table is contiguous again.
    EXPECT_EQ(table.tabKeys[5], 5);
}

TEST(WebTabAdd, UnreachableOrUntitledPagesAreNamedByTheirUrl) {
    for (const std::string& title : {std::string(), std::string(kServerNotFoundTitle)}) {
        CUrlHistoryTable table;
        const int entry = AddWebTabEntry(table, "http://down.test/", title);
        EXPECT_EQ(table.names[entry], "http://down.test/");
    }
}

TEST(WebTabAdd, AFullTableGivesUpItsFirstPlainAddressAndTheNewTabComesLast) {
    std::vector<Entry> entries;
    for (int i = 0; i < kWebSlotCount; ++i)
        entries.push_back({"http://t" + std::to_string(i) + ".test/", "", "", "", i == 3 ? 0 : 1});
    CUrlHistoryTable table = MakeTable(entries);
    table.comboRows[3] = 7;
    int dropped = -1;
    const int entry = AddWebTabEntry(table, "http://new.test/", "new", &dropped);
    EXPECT_EQ(dropped, 7);
    EXPECT_EQ(entry, kWebSlotCount - 1);
    EXPECT_EQ(table.tabKeys[entry], kWebSlotCount);
    EXPECT_EQ(table.urls[3], "http://t4.test/");
    EXPECT_EQ(table.tabKeys[3], 4); // the tabs before keep their order and positions
    EXPECT_EQ(FindWebTabIndex(table, 3), 2);
}

TEST(WebTabAdd, TheThirtyFirstTabIsRefused) {
    std::vector<Entry> entries;
    for (int i = 0; i < kWebSlotCount; ++i)
        entries.push_back({"http://t" + std::to_string(i) + ".test/", "", "", "", 1});
    CUrlHistoryTable table = MakeTable(entries);
    const CUrlHistoryTable before = table;
    EXPECT_EQ(AddWebTabEntry(table, "http://new.test/", "new"), -1);
    EXPECT_EQ(table.urls, before.urls);
}

TEST(WebTabDelete, LaterEntriesMoveUpAndKeepTheirLogins) {
    std::vector<Entry> entries;
    for (int i = 0; i < kWebSlotCount; ++i)
        entries.push_back({"http://t" + std::to_string(i) + ".test/", "n" + std::to_string(i),
                           i == 5 ? "user5" : "", "", i % 2});
    CUrlHistoryTable table = MakeTable(entries);
    table.iconFiles[1] = "1.ico";
    table.comboRows[1] = 4;
    AssignWebTabKeys(table);
    RemovedWebEntry removed;
    ASSERT_TRUE(DeleteWebTabEntry(table, 1, &removed));
    EXPECT_EQ(removed.iconFile, "1.ico");
    EXPECT_EQ(removed.comboRow, 4);
    EXPECT_TRUE(table.urls[kWebSlotCount - 1].empty());
    EXPECT_EQ(table.tabKeys[kWebSlotCount - 1], -1);
    // The tab after the deleted one takes its place, and the login stays with its own entry.
    EXPECT_EQ(table.urls[FindWebTabIndex(table, 1)], "http://t3.test/");
    EXPECT_EQ(table.logins[FindWebTabIndex(table, 2)], "user5");
    for (int i = 0; i < kWebSlotCount; ++i) {
        if (!IsWebTabEntry(table, i)) {
            EXPECT_EQ(table.tabKeys[i], -1) << i;
        }
    }
}

TEST(WebTabDelete, TheHomeTabAndMissingTabsStay) {
    CUrlHistoryTable table = MixedTable();
    AssignWebTabKeys(table);
    EXPECT_FALSE(DeleteWebTabEntry(table, 0));
    EXPECT_FALSE(DeleteWebTabEntry(table, 9));
    EXPECT_EQ(table.urls[0], "http://a.test/");
}

TEST(WebTabDelete, SelectionAfterward) {
    const struct {
        const char* name;
        int deleted, selected, left, expected;
    } rows[] = {
        {"last_selected_goes_to_the_one_before", 3, 3, 3, 2},
        {"middle_selected_stays_in_place", 2, 2, 4, 2},
        {"a_later_selection_moves_down", 1, 3, 3, 2},
        {"an_earlier_selection_stays", 2, 1, 3, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SelectionAfterDelete(row.deleted, row.selected, row.left), row.expected) << row.name;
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
