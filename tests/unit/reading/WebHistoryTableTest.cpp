/*
 * Tests the web history table rules on small in-memory tables: tab keys given by table order,
 * adding, repointing and deleting entries, tab titles, URL combo rows, storing and choosing
 * logins, splitting logins into typed steps, and the editor with applying its result. Table and
 * FullTable fill slots from index 0 and then call AssignWebTabKeys, so each test starts with keys
 * that match the flags and logins; Keys reads them back for the counted entries. Several tests
 * call functions in sequence on one table, so later expectations depend on the state that earlier
 * calls left.
 */
#include "reading/WebHistoryTable.h"

#include <gtest/gtest.h>

#include "common/DataFolder.h"
#include "common/ShiftJis.h"
#include "reading/WebHistoryEditor.h"
#include "reading/WebHistoryFile.h"
#include "reading/WebHistoryLogin.h"
#include "support/TempDir.h"

using namespace reading;
using common::CUrlHistoryTable;

namespace {

// Entries written in short: "url" a plain entry, "url*" a tab, "url@id" a stored ID.
CUrlHistoryTable Table(std::initializer_list<std::string> entries) {
    CUrlHistoryTable t;
    int i = 0;
    for (std::string e : entries) {
        if (const std::size_t at = e.find('@'); at != std::string::npos) {
            t.logins[i] = e.substr(at + 1);
            e.resize(at);
        } else if (e.ends_with("*")) {
            t.tabFlags[i] = 1;
            e.pop_back();
        }
        // Slots fill in list order from 0, so the list index is the entry index.
        t.urls[i++] = e;
    }
    // Keys are derived from the flags and logins just set; tests that read keys rely on this call.
    reading::AssignWebTabKeys(t);
    return t;
}

// Reads keys only up to CountWebHistoryEntries, so slots after the table's end never show up; a
// non-tab entry reads as -1.
std::vector<int> Keys(const CUrlHistoryTable& t) {
    std::vector<int> keys;
    for (int i = 0; i < reading::CountWebHistoryEntries(t); ++i)
        keys.push_back(t.tabKeys[i]);
    return keys;
}

// `entries` entries, the first `tabsAtFront` of them tabs.
CUrlHistoryTable FullTable(int tabsAtFront, int entries = common::kWebSlotCount) {
    CUrlHistoryTable t;
    for (int i = 0; i < entries; ++i) {
        t.urls[i] = "http://s" + std::to_string(i) + "/";
        // Flags the first tabsAtFront entries; FullTable(30) flags all 30 slots, one more than can
        // get a key.
        t.tabFlags[i] = i < tabsAtFront ? 1 : 0;
    }
    reading::AssignWebTabKeys(t);
    return t;
}

} // namespace

// Keys come from table order only: non-tab entries have none, and the home tab names no entry.
TEST(WebHistoryTableTest, TabKeysAndLookups) {
    CUrlHistoryTable t = Table({"http://a/*", "http://plain/", "http://c/@me"});
    t.names[0] = "A";
    // Entry 1 has neither flag nor login, so AssignWebTabKeys must reset this key to -1 rather
    // than keep it.
    t.tabKeys[1] = 2; // a stale key left by an older change
    // Returns how many keys it gave: entry 0 by its flag and entry 2 by its login, numbered 1 and
    // 2 in table order.
    EXPECT_EQ(reading::AssignWebTabKeys(t), 2);
    EXPECT_EQ(Keys(t), (std::vector<int>{1, -1, 2}));
    // Key 0 is the home tab, which stands for no entry.
    EXPECT_EQ(reading::FindWebTabIndex(t, 0), -1);
    EXPECT_EQ(reading::FindWebTabIndex(t, 2), 2);
    EXPECT_EQ(reading::FindWebTabIndex(t, 3), -1);
    // With true the entry's name is preferred; entry 2 has none, so the next two calls both give
    // its URL.
    EXPECT_EQ(reading::GetWebTabText(t, 1, true), "A");
    EXPECT_EQ(reading::GetWebTabText(t, 2, true), "http://c/");
    EXPECT_EQ(reading::GetWebTabText(t, 2, false), "http://c/");
    EXPECT_EQ(reading::GetWebTabText(t, 3, false), "");
    // Entry 1 has no key, so it is shown in the home tab 0.
    EXPECT_EQ(reading::WebTabOfEntry(t, 1), 0);
    EXPECT_EQ(reading::WebTabOfEntry(t, 2), 2);
}

TEST(WebHistoryTableTest, AddingATab) {
    struct Case {
        const char* name;
        CUrlHistoryTable table;
        bool refused;
        int entry;
        int tabKey;
        int removedRow;
    };
    // All 30 slots used and flagged; clearing two flags leaves a full table with non-tab entries
    // at 4 and 10.
    CUrlHistoryTable midGap = FullTable(30);
    midGap.tabFlags[4] = midGap.tabFlags[10] = 0; // 28 tabs; entry 4 is the first non-tab entry
    // Lets the test see which combo row the removed entry had.
    midGap.comboRows[4] = 7;
    // Keys must be recomputed after the flags changed: the 28 tabs get keys 1 to 28.
    reading::AssignWebTabKeys(midGap);
    // Home and 29 registered tabs fill the tab control: the 31st tab is refused.
    const Case cases[] = {
        {"free_entry", Table({"http://a/*", "http://b/"}), false, 2, 2, -1},
        {"non_tab_entry_gives_way", midGap, false, 29, 29, 7},
        {"thirtieth_registered_tab_with_a_free_entry", FullTable(29, 29), true, -1, -1, -1},
        {"thirtieth_registered_tab_with_a_non_tab_entry", FullTable(29), true, -1, -1, -1},
    };
    // Case is taken by value, so AddWebTabEntry changes a copy and midGap stays as built for the
    // check below.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // A free slot takes the new entry directly (index 2, key 2 after the one tab); a full
        // table drops its first non-tab entry (4, combo row 7), shifts the rest down and appends
        // at 29 with key 29; with 29 keyed tabs the addition is refused even if a slot is free.
        const reading::WebTabAddition added = reading::AddWebTabEntry(c.table, "http://new/", "New");
        EXPECT_EQ(added.refused, c.refused);
        EXPECT_EQ(added.entry, c.entry);
        EXPECT_EQ(added.tabKey, c.tabKey);
        EXPECT_EQ(added.removedComboRow, c.removedRow);
        // Placement is checked only for accepted additions; a refused one reports -1 for entry and
        // key.
        if (!c.refused) {
            EXPECT_EQ(c.table.urls[c.entry], "http://new/");
            EXPECT_EQ(reading::FindWebTabIndex(c.table, c.tabKey), c.entry);
        }
    }
    // The entry that gave way is gone; the tabs after it kept their order.
    reading::AddWebTabEntry(midGap, "http://new/", "New");
    // Slot 4 now holds what was slot 5.
    EXPECT_EQ(midGap.urls[4], "http://s5/");
    // Key 5 still names s5: keys follow table order, so the tabs before and after the removed
    // entry keep their numbers.
    EXPECT_EQ(reading::GetWebTabText(midGap, 5, false), "http://s5/");
    // A file written elsewhere may hold 30 tab entries: the last one gets no tab.
    CUrlHistoryTable thirty = FullTable(30);
    // Thirty flagged entries yield only kMaxRegisteredWebTabs keys, and the entry at index 29 is
    // left with -1.
    EXPECT_EQ(reading::AssignWebTabKeys(thirty), reading::kMaxRegisteredWebTabs);
    EXPECT_EQ(thirty.tabKeys[29], -1);
}

// A tab pointed at a typed address keeps it; the home tab, a position without a tab and the
// address the entry holds already change nothing.
TEST(WebHistoryTableTest, PointingATabAtAnotherAddress) {
    struct Case {
        const char* name;
        int tab;
        const char* url;
        bool changed;
        int entry;
    };
    const Case cases[] = {
        {"registered_tab", 1, "http://moved/", true, 0},
        {"tab_by_its_login", 2, "http://moved/", true, 2},
        {"home_tab", 0, "http://moved/", false, -1},
        {"no_such_tab", 3, "http://moved/", false, -1},
        {"same_address_in_other_case_with_a_slash", 1, "HTTP://A", false, -1},
        {"empty_address", 1, "", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table per case, since a changed case rewrites the URL, name and icon.
        CUrlHistoryTable t = Table({"http://a/*", "http://plain/", "http://c/@me"});
        t.names[0] = t.names[2] = "old site";
        t.iconFiles[0] = t.iconFiles[2] = "old.png";
        // Snapshot compared field by field when nothing should change.
        const CUrlHistoryTable before = t;
        const reading::WebTabRepoint moved = reading::RepointWebTabEntry(t, c.tab, c.url);
        EXPECT_EQ(moved.changed, c.changed);
        EXPECT_EQ(moved.entry, c.entry);
        if (!c.changed) {
            EXPECT_EQ(t.urls, before.urls);
            EXPECT_EQ(t.names, before.names);
            EXPECT_EQ(t.iconFiles, before.iconFiles);
            continue;
        }
        // The replaced icon file name is handed back while the entry's own name and icon are
        // cleared.
        EXPECT_EQ(moved.oldIconFile, "old.png");
        EXPECT_EQ(t.urls[c.entry], c.url);
        EXPECT_EQ(t.names[c.entry], "");
        EXPECT_EQ(t.iconFiles[c.entry], "");
        // The tab keeps its place, its flag and its login.
        EXPECT_EQ(t.logins, before.logins);
        EXPECT_EQ(t.tabFlags, before.tabFlags);
        // Equal keys show the entry stayed in its place.
        EXPECT_EQ(Keys(t), Keys(before));
    }
    // A TAB in a typed address cannot cut the history file's line.
    CUrlHistoryTable t = Table({"http://a/*"});
    // The TAB is percent-encoded to %09 before it is stored.
    reading::RepointWebTabEntry(t, 1, "http://b/\tx");
    EXPECT_EQ(t.urls[0], "http://b/%09x");
}

TEST(WebHistoryTableTest, TabNames) {
    // 15 double-byte characters make 30 Shift-JIS bytes, though each takes 3 bytes in this UTF-8
    // source, hence the factor 3 below.
    const std::string kana30 = "あいうえおかきくけこさしすせそ"; // 30 Shift-JIS bytes
    struct Case {
        const char* name;
        std::string title;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "Inbox", "Inbox"},
        {"cut_between_characters", "x" + kana30, "x" + kana30.substr(0, 14 * 3)},
        {"exactly_thirty_bytes", kana30, kana30},
        {"controls_become_spaces", "a\tb\r\nc", "a b  c"},
    };
    // With "x" in front the title has 31 bytes; the 15th kana would end at byte 31, so the cut
    // keeps "x" and 14 kana, 29 bytes, rather than split a character. Each control character, CR
    // and LF included, becomes one space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reading::WebTitleForTab(c.title), c.expected);
        // Whatever the input, the result fits kWebTitleBytes as counted in Shift-JIS.
        EXPECT_LE(common::SjisByteCount(reading::WebTitleForTab(c.title)), reading::kWebTitleBytes);
    }
    CUrlHistoryTable t;
    // A failed-load title is not used as a name; the URL is stored instead.
    reading::AddWebTabEntry(t, "http://down/", reading::kWebServerNotFoundTitle);
    EXPECT_EQ(t.names[0], "http://down/");
    // CR, LF and TAB are percent-encoded so the field cannot break the file's line or columns.
    EXPECT_EQ(reading::WebUrlField("http://a/\tb\r\n"), "http://a/%09b%0D%0A");
    // A raw TAB is refused, while the written escape, a backslash followed by t, is accepted.
    EXPECT_FALSE(reading::IsStorableWebLoginId("id\tpart"));
    EXPECT_TRUE(reading::IsStorableWebLoginId("id\\tpart\\r"));
}

TEST(WebHistoryTableTest, DeletingAnEntry) {
    // Keys: a 1, b none, c 2, d 3 by its login.
    CUrlHistoryTable t = Table({"http://a/*", "http://b/", "http://c/*", "http://d/@me"});
    t.iconFiles[2] = "2.ico";
    t.comboRows[2] = 3;
    t.logins[3] = "me";
    // A plain tab gets a question with its title; tab 3, which has a login, gets the warning
    // without a title.
    EXPECT_EQ(reading::WebTabDeleteQuestion(t, 2, "C"), "このタブを削除します \nC");
    EXPECT_EQ(reading::WebTabDeleteQuestion(t, 3, "D"),
              "このタブはID、パスワードを設定済みですが削除しますか？");
    // Deletes c, the entry behind tab 2.
    const reading::WebEntryRemoval removal =
        reading::DeleteWebHistoryEntry(t, reading::FindWebTabIndex(t, 2));
    // The removal reports c's icon file and combo row for the caller.
    EXPECT_EQ(removal.iconFile, "2.ico");
    EXPECT_EQ(removal.comboRow, 3);
    // d moves up into slot 2 and takes key 2; its login moves with it.
    EXPECT_EQ(Keys(t), (std::vector<int>{1, -1, 2}));
    EXPECT_EQ(t.logins[reading::FindWebTabIndex(t, 2)], "me");
    // The freed last slot is emptied.
    EXPECT_TRUE(t.urls[29].empty());

    // 30 flagged entries, so entry 29 starts with no key.
    CUrlHistoryTable full = FullTable(30);
    reading::DeleteWebHistoryEntry(full, 0);
    EXPECT_EQ(reading::CountWebHistoryEntries(full), 29);
    EXPECT_EQ(full.tabKeys[28], 29); // the entry that had no room for a tab now has one
    EXPECT_TRUE(full.urls[29].empty());

    // Tab selection after a delete: {deleted, selected, tabs left} -> selected.
    const int selection[][4] = {{3, 3, 3, 2}, {2, 2, 4, 2}, {2, 1, 4, 1}, {1, 3, 4, 2}};
    for (const auto& s : selection)
        EXPECT_EQ(reading::WebTabSelectedAfterDelete(s[0], s[1], s[2]), s[3]) << s[0] << " " << s[1];
}

TEST(WebHistoryTableTest, UrlComboRows) {
    // Entry 1 differs from entry 0 only in case, so both share one combo row.
    CUrlHistoryTable t = Table({"http://a/*", "HTTP://A/", "http://b/"});
    reading::WebUrlRows combo;
    // Row 0 is the home address; entries map to rows from 1, with duplicates folded into one row.
    reading::InitWebUrlRows(combo, t, "http://home/");
    EXPECT_EQ(combo.rows, (std::vector<std::string>{"http://home/", "http://a/", "http://b/"}));
    EXPECT_EQ(t.comboRows[0], 1);
    EXPECT_EQ(t.comboRows[1], 1);
    EXPECT_EQ(t.comboRows[2], 2);

    reading::InsertUrlComboRow(combo, t, "http://b"); // shown already (trailing "/" and case ignored)
    EXPECT_EQ(combo.rows.size(), 3u);
    // A new address goes in at row 0, pushing every row down, so entry 2's row becomes 3.
    reading::InsertUrlComboRow(combo, t, "http://typed/");
    EXPECT_EQ(combo.rows.front(), "http://typed/");
    EXPECT_EQ(t.comboRows[2], 3);
    EXPECT_EQ(reading::FindEntryOfComboRow(t, 3), 2);
    // Row 0 now holds a typed address that belongs to no entry.
    EXPECT_EQ(reading::FindEntryOfComboRow(t, 0), -1);

    reading::RemoveUrlComboRow(combo, t, 1); // the home row
    EXPECT_EQ(combo.rows, (std::vector<std::string>{"http://typed/", "http://a/", "http://b/"}));
    // Rows after the removed one move up: a back to 1, b back to 2.
    EXPECT_EQ(t.comboRows[0], 1);
    EXPECT_EQ(t.comboRows[2], 2);
}

TEST(WebHistoryTableTest, StoringALogin) {
    CUrlHistoryTable t = Table({"http://a/*", "http://plain/"});
    // On tab 1 the login goes into the tab's own entry 0, and the message names the page, not the
    // entry; kind 1 is an ID and kind 0 a password, as the messages show.
    reading::WebLoginStore stored = reading::StoreWebLogin(t, 1, "http://a/inbox", 1, "me", 1);
    EXPECT_EQ(stored.entry, 0);
    EXPECT_FALSE(stored.newEntry || stored.becameTab || stored.tabsChanged);
    EXPECT_EQ(stored.message, "http://a/inbox にID\r\nmeを設定しました");
    EXPECT_EQ(t.logins[0], "me");

    // On the home tab the page gets an entry of its own and becomes the last tab.
    stored = reading::StoreWebLogin(t, 0, "http://home/", 0, "pw", 0);
    // On the home tab the page is added at the next free slot, 2, and gets key 2.
    EXPECT_EQ(stored.entry, 2);
    EXPECT_TRUE(stored.newEntry && stored.becameTab && stored.tabsChanged);
    EXPECT_EQ(stored.tabKey, 2);
    EXPECT_EQ(stored.message, "http://home/ にパスワードを設定しました");
    EXPECT_EQ(t.passwords[2], "pw");

    // All 30 slots are used, so no entry can be added for the home page.
    CUrlHistoryTable full = FullTable(30);
    EXPECT_EQ(reading::StoreWebLogin(full, 0, "http://home/", 1, "me", 1).entry, -1);
    // 29 keyed tabs and a free slot: a new entry would need a 30th key, so it is refused with the
    // tabs-full message.
    CUrlHistoryTable tabsFull = FullTable(29, 29);
    stored = reading::StoreWebLogin(tabsFull, 0, "http://home/", 1, "me", 0);
    EXPECT_EQ(stored.entry, -1);
    EXPECT_EQ(stored.message, reading::kWebTabsFullMessage);
    // Tab 29 already exists (entry 28), so storing on it works though no tab can be added.
    EXPECT_EQ(reading::StoreWebLogin(tabsFull, 29, "http://s28/", 1, "me", 1).entry, 28);
    // A raw TAB in the ID is refused and entry 0 keeps "me".
    EXPECT_EQ(reading::StoreWebLogin(t, 1, "http://a/", 1, "id\tpart", 1).entry, -1);
    EXPECT_EQ(t.logins[0], "me");
}

// A login goes only into a page of its entry's origin.
TEST(WebHistoryTableTest, ChoosingTheLoginForAPage) {
    // Entry 0 (login "me") and entry 2 (login "you", password "pw") get keys 1 and 2 by their
    // logins; entry 1 has none.
    CUrlHistoryTable t =
        Table({"http://127.0.0.1:8080/login@me", "http://plain/", "https://mail.example/@you"});
    t.passwords[2] = "pw";
    reading::AssignWebTabKeys(t);
    struct Case {
        const char* name;
        std::string page;
        int tab;
        int kind;
        int entry;
        std::string_view message;
    };
    const Case cases[] = {
        {"exact_url", "HTTP://127.0.0.1:8080/login", 1, 1, 0, ""},
        {"same_origin_other_path", "http://127.0.0.1:8080/form?x=1", 0, 1, 0, ""},
        {"default_port_written_out", "https://MAIL.example:443/box", 0, 0, 2, ""},
        {"redirected_to_another_host", "http://127.0.0.2:8080/login", 1, 1, -1,
         reading::kWebLoginOtherSiteMessage},
        {"another_port", "http://127.0.0.1:8081/login", 1, 1, -1, reading::kWebLoginOtherSiteMessage},
        {"plain_http_for_https_entry", "http://mail.example/", 2, 0, -1, reading::kWebLoginOtherSiteMessage},
        {"nothing_stored_of_that_kind", "http://127.0.0.1:8080/login", 1, 0, -1,
         reading::kWebLoginNoneMessage},
        {"home_tab_names_no_entry", "http://elsewhere/", 0, 1, -1, reading::kWebLoginNoneMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a registered tab the login is taken only if the page has that entry's origin; on the
        // home tab an entry is found by origin. Origins compare scheme, host without case and
        // port, with :443 counted as the https default.
        const reading::WebLoginChoice choice = reading::ChooseWebLogin(t, c.page, c.tab, c.kind);
        EXPECT_EQ(choice.entry, c.entry);
        // A mismatch of origin gives the other-site message; a missing login of that kind, or no
        // matching entry, gives the none message.
        EXPECT_EQ(choice.message, c.message);
    }
    // User info and path are dropped; the bracketed IPv6 host and the non-default port stay.
    EXPECT_EQ(reading::WebOrigin("http://user@[::1]:81/x"), "http://[::1]:81");
    // An address without a host has no origin.
    EXPECT_EQ(reading::WebOrigin("about:blank"), "");
}

TEST(WebHistoryTableTest, LoginSteps) {
    using K = reading::WebLoginStep;
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::pair<std::string, K::Key>> steps;
    };
    const Case cases[] = {
        {"plain", "me@example.jp", {{"me@example.jp", K::None}}},
        {"tab_and_return", "id\\tpart\\r", {{"id", K::Tab}, {"part", K::Return}}},
        {"pause_first", "\\puser", {{"", K::Pause}, {"user", K::None}}},
        {"other_backslashes_stay", "a\\b\\", {{"a\\b\\", K::None}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, K::Key>> got;
        // Each step is the text before an escape and the key it ends with; backslash t, r and p
        // are escapes, any other backslash stays as text, and text left at the end forms a step
        // with no key.
        for (const reading::WebLoginStep& step : reading::SplitWebLogin(c.stored))
            got.emplace_back(step.text, step.key);
        EXPECT_EQ(got, c.steps);
    }
}

TEST(WebHistoryEditorTest, RowsDeleteMoveAndResult) {
    CUrlHistoryTable t = Table({"http://a/*", "http://b/", "http://c/@me", "http://d/*"});
    t.iconFiles[0] = "1.ico";
    t.iconFiles[1] = "None";
    t.iconFiles[3] = "4.ico";
    t.passwords[2] = "pw";
    // Rows are the home row then one per entry in table order, so row i shows entry i-1.
    WebHistoryEditor editor(t, "http://home/", "Home");
    ASSERT_EQ(editor.rows().size(), 5u);
    std::vector<int> images;
    for (const reading::WebHistoryRow& row : editor.rows())
        images.push_back(WebHistoryEditor::RowImage(row));
    // By row: home; a with an icon file, plain; b, a non-tab entry with "None", unknown; c with a
    // login; d with an icon file, plain.
    EXPECT_EQ(images,
              (std::vector<int>{reading::kWebImageHome, reading::kWebImagePlain, reading::kWebImageUnknown,
                                reading::kWebImageLogin, reading::kWebImagePlain}));
    // A stored password is shown masked.
    EXPECT_EQ(WebHistoryEditor::PasswordColumn(editor.rows()[3]), "***");

    int select = 0;
    EXPECT_EQ(editor.DeleteRows({}, select), reading::kWebRowChooseToDeleteMessage);
    EXPECT_EQ(editor.DeleteRows({0, 4}, select), reading::kWebRowNotDeletableMessage); // d goes, home stays
    // The selection moves to row 3, now the last row.
    EXPECT_EQ(select, 3);
    EXPECT_EQ(editor.rows().size(), 4u);

    EXPECT_EQ(editor.MoveRows({1}, true), (std::vector<int>{1})); // row 1 never passes home
    EXPECT_EQ(editor.MoveRows({0}, false), (std::vector<int>{0}));
    EXPECT_EQ(editor.MoveRows({3}, false), (std::vector<int>{3}));
    // Rows were home, a, b, c; moving b and c up gives home, b, c, a and returns their new rows.
    EXPECT_EQ(editor.MoveRows({2, 3}, true), (std::vector<int>{1, 2})); // b, c above a
    EXPECT_EQ(editor.MoveRows({1}, false), (std::vector<int>{2}));      // b below c
    // Row 2 is b after the moves; kind 1 sets its ID.
    editor.SetLogin(2, 1, "bid");

    std::vector<std::string> iconsToDelete;
    // Result rebuilds the table from row 1 on and lists the icon files of deleted entries.
    const CUrlHistoryTable result = editor.Result(iconsToDelete);
    EXPECT_EQ(result.urls[0], "http://c/");
    EXPECT_EQ(result.urls[1], "http://b/");
    EXPECT_EQ(result.logins[1], "bid");
    EXPECT_EQ(result.urls[2], "http://a/");
    EXPECT_TRUE(result.urls[3].empty());
    // Keys: c by its login, b by its new ID, a by its flag.
    EXPECT_EQ(Keys(result), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(iconsToDelete, (std::vector<std::string>{"4.ico"}));
    EXPECT_TRUE(reading::WebHistoryChanged(t, result));
    // An editor left untouched gives back an equal table.
    EXPECT_FALSE(reading::WebHistoryChanged(t, WebHistoryEditor(t, "", "").Result(iconsToDelete)));
}

TEST(WebHistoryEditorTest, TakingTheResultOver) {
    testsupport::TempDir dir;
    const std::filesystem::path icons = common::GetIconTempFolder(dir.path());
    // Real files, so removal from disk can be checked.
    testsupport::WriteFile(icons / "2.ico", "icon");
    testsupport::WriteFile(icons / "3.ico", "icon");
    CUrlHistoryTable t = Table({"http://a/*", "http://b/", "http://c/*"});
    t.iconFiles[1] = "2.ico";
    t.iconFiles[2] = "3.ico";
    reading::WebUrlRows combo;
    reading::InitWebUrlRows(combo, t, "http://home/");

    WebHistoryEditor editor(t, "http://home/", "");
    int select = 0;
    // Row 2 is entry 1, b, whose icon is 2.ico.
    editor.DeleteRows({2}, select); // b and its icon go
    std::vector<std::string> iconsToDelete;
    const CUrlHistoryTable edited = editor.Result(iconsToDelete);

    CUrlHistoryTable table = t;
    // No jump; the last argument, compared without case, picks the combo row to select: c is row 2
    // once b's row is gone.
    reading::WebHistoryEditOutcome outcome = reading::ApplyWebHistoryEdit(
        table, combo, dir.path(), "http://home/", edited, iconsToDelete, false, -1, "HTTP://C/");
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(outcome.jump);
    EXPECT_EQ(combo.rows, (std::vector<std::string>{"http://home/", "http://a/", "http://c/"}));
    EXPECT_EQ(outcome.selectRow, 2);
    // 2.ico was removed from the icon folder; 3.ico stays.
    EXPECT_EQ(testsupport::FileNamesIn(icons), (std::vector<std::string>{"3.ico"}));

    // A jump opens a tab entry in its own tab and any other entry in the home tab.
    table = Table({"http://a/*", "http://b/", "http://c/*"});
    // {entry, tab, combo row}: tab entries a and c open in tabs 1 and 2, b in the home tab, and -1
    // opens the home address. Rows 2 and 3 for b and c show the combo rows were rebuilt from this
    // table.
    const int jumps[][3] = {{0, 1, 1}, {1, 0, 2}, {2, 2, 3}, {-1, 0, 0}};
    for (const auto& j : jumps) {
        outcome =
            reading::ApplyWebHistoryEdit(table, combo, dir.path(), "http://home/", table, {}, true, j[0], "");
        // The table passed as its own edit counts as unchanged.
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.jumpTab, j[1]) << j[0];
        EXPECT_EQ(outcome.selectRow, j[2]) << j[0];
        EXPECT_EQ(outcome.jumpUrl, j[0] < 0 ? "http://home/" : table.urls[j[0]]);
    }
}
