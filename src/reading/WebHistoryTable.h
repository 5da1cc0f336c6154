#pragma once
// The rules of the web-mail history table: which entries are tabs and which tab each one is, the
// tab entries' texts, adding and deleting entries, the URL combo's rows, and the stored logins.
// Every function keeps the entries in use contiguous from entry 0.

#include <string>
#include <string_view>
#include <vector>

#include "common/WebTables.h"

namespace reading {

// A tab caption or stored name holds at most this many Shift-JIS bytes.
inline constexpr std::size_t kWebTitleBytes = 30;
// The title a failed load shows; it never names a tab or an entry.
inline constexpr std::string_view kWebServerNotFoundTitle = "サーバーが見つかりません";

// The tab control holds the home tab and at most this many registered tabs (30 tabs in all).
inline constexpr int kMaxRegisteredWebTabs = common::kWebSlotCount - 1;

// Entries from 0 up to the first one without a URL.
int CountWebHistoryEntries(const common::CUrlHistoryTable& table);
// True when entry i is a tab: its tab flag is set or it holds an ID or a password.
bool IsWebTabEntry(const common::CUrlHistoryTable& table, int i);
bool HasStoredLogin(const common::CUrlHistoryTable& table, int i);

// The one place tab keys are given: the tab entries, in table order, get 1, 2, 3 ... (tab 0 is the
// home position), up to kMaxRegisteredWebTabs; every other entry gets -1 (so does a tab entry
// beyond the limit, from a file written elsewhere). Answers the number of keyed tabs. Every change
// of the table's order or of an entry's tab state ends with it.
int AssignWebTabKeys(common::CUrlHistoryTable& table);
// The entry whose tab key is `tab`; -1 when none (the home tab has none), so no caller ever takes
// an unrelated entry's login for a tab.
int FindWebTabIndex(const common::CUrlHistoryTable& table, int tab);
// The tab that shows entry `entry`: its tab key, or 0 (the home tab) for an entry that is no tab;
// the tab a jump from the history editor opens the entry's URL in.
int WebTabOfEntry(const common::CUrlHistoryTable& table, int entry);
// The URL (or, with `wantName`, the caption: the name, the URL when the name is empty) of tab
// `tab` >= 1; empty when there is no such tab.
std::string GetWebTabText(const common::CUrlHistoryTable& table, int tab, bool wantName);

// A page title as a caption or name: TAB, CR and LF become spaces and it is cut to
// kWebTitleBytes Shift-JIS bytes between characters.
std::string WebTitleForTab(std::string_view title);
// A text kept in one field of the history file: TAB, CR and LF become spaces.
std::string WebNameField(std::string_view name);
// A URL kept in the history file: TAB, CR and LF are percent-encoded (a URL means the same).
std::string WebUrlField(std::string_view url);
// True when a login ID can be stored: it holds no TAB, CR or LF (the typed forms are "\t" and
// "\r").
bool IsStorableWebLoginId(std::string_view id);

// Registering a page as a tab (the add-tab command).
struct WebTabAddition {
    bool refused = false; // the tabs are full: "タブに登録できる最大数を超えました"
    int entry = -1;       // the new entry
    int tabKey = -1;      // its tab position: always after the last tab
    // The URL combo row of the non-tab entry that gave way (-1: none gave way); the caller
    // removes that row (RemoveUrlComboRow) before it inserts the new URL.
    int removedComboRow = -1;
};
inline constexpr std::string_view kWebTabsFullMessage = "タブに登録できる最大数を超えました";
// Refused when kMaxRegisteredWebTabs tabs exist. Takes the first free entry; when all 30 are in use, the
// first entry that is not a tab gives way (the entries after it move up), so the new entry always ends the
// table and its tab comes last. Its name is the title (the URL when the title is empty or the failed-load
// title).
WebTabAddition AddWebTabEntry(common::CUrlHistoryTable& table, std::string_view url, std::string_view title);

// A registered tab the user points at another address (typed into the URL box while the tab is
// selected): its entry keeps that URL, so the tab opens there from now on and after a restart.
// The old site's name and icon go with it (the new page names the tab); a stored login stays
// with the tab. Answers the icon file name the entry gave up, or nothing when no entry changed:
// the home tab, a position without entry, an empty URL, or the URL the entry holds already
// (CompareUrls).
struct WebTabRepoint {
    bool changed = false;
    int entry = -1;
    std::string oldIconFile;
};
WebTabRepoint RepointWebTabEntry(common::CUrlHistoryTable& table, int tab, std::string_view url);

// Deleting entry `entry`: the entries after it move up, the last becomes empty, and the keys are
// given again. Answers what the caller removes besides: the entry's icon file name and combo row.
struct WebEntryRemoval {
    std::string iconFile;
    int comboRow = -1;
};
WebEntryRemoval DeleteWebHistoryEntry(common::CUrlHistoryTable& table, int entry);
inline constexpr std::string_view kHomeTabNotDeletableMessage = "このタブは削除できません";
// The question before a tab is deleted (`caption` the tab's caption).
std::string WebTabDeleteQuestion(const common::CUrlHistoryTable& table, int entry, std::string_view caption);
// The tab to select after deleting tab `deleted` when `selected` was selected and `tabCount`
// tabs (home included) are left.
int WebTabSelectedAfterDelete(int deleted, int selected, int tabCount);

// The URL combo box's rows, row 0 the home URL. The rows are the model; the view shows them.
struct WebUrlRows {
    std::vector<std::string> rows;
};
// Fills the rows from the home URL and the table and gives each entry its row (a URL shown
// already, without case, shares that row).
void InitWebUrlRows(WebUrlRows& combo, common::CUrlHistoryTable& table, std::string_view homeUrl);
// Removes a row and links the entries to the rows again.
void RemoveUrlComboRow(WebUrlRows& combo, common::CUrlHistoryTable& table, int row);
// Puts a URL at the top unless a row holds it already (CompareUrls); links the entries again.
void InsertUrlComboRow(WebUrlRows& combo, common::CUrlHistoryTable& table, std::string_view url);
// Each entry's combo row becomes the last row equal to its URL (unchanged when none is).
void RelinkUrlComboRows(const WebUrlRows& combo, common::CUrlHistoryTable& table);
// The entry that the row shows; -1 when none.
int FindEntryOfComboRow(const common::CUrlHistoryTable& table, int row);

// Setting a login for the selected tab (kind 1 ID, 0 password).
struct WebLoginStore {
    int entry = -1;         // -1: nothing stored (no room, or the tabs are full: `message` says so)
    bool newEntry = false;  // the page got a new entry: its URL goes into the combo
    bool becameTab = false; // the home tab's page became a tab of its own, at position `tabKey`
    int tabKey = -1;
    bool tabsChanged = false; // the set of tabs changed (a tab came or went): build them again
    std::string message;      // what the user is told
};
// `pageUrl` the URL the tab shows, `selectedTab` its position, `tabFlag` the dialog's flag. An ID
// holding TAB, CR or LF is not stored (the dialog refuses it first).
WebLoginStore StoreWebLogin(common::CUrlHistoryTable& table, int selectedTab, std::string_view pageUrl,
                            int kind, std::string_view text, int tabFlag);

} // namespace reading
