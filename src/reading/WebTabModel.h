#pragma once
// The web-mail tabs as plain data: which history entries are tabs, the tab each entry is, the
// captions, pictures and tips the strip shows, and how adding, deleting and choosing an address
// change the history table. Tab 0 is the home position; tab k (from 1) is the k-th tab entry in
// table order. The strip's widgets only show what these functions decide.

#include <string>
#include <string_view>

#include "common/WebTables.h"

namespace reading {

// Tab positions: the home tab and one per history entry.
constexpr int kMaxWebTabs = common::kWebTabSlotCount;
// The title of the page the engine shows for a server it could not reach; it never renames a
// tab or an entry and asks for no icon.
inline constexpr std::string_view kServerNotFoundTitle = "サーバーが見つかりません";
// Captions and stored names are cut to this many Shift-JIS bytes, between characters.
constexpr size_t kWebTitleBytes = 30;

// The tab pictures before the site icons.
enum WebTabImage { kTabImageLogin = 0, kTabImageHome = 1, kTabImagePending = 2, kTabImagePlain = 3 };

// Entries in use: those before the first entry with an empty URL.
int WebEntryCount(const common::CUrlHistoryTable& table);
// An entry is a tab when its tab flag is set or it keeps an ID or a password.
bool IsWebTabEntry(const common::CUrlHistoryTable& table, int entry);
// Gives each tab entry, in table order, the tab keys 1, 2, ...; every other entry gets -1. The one
// place keys are made, so a key always names a tab entry. Returns the number of entry tabs.
int AssignWebTabKeys(common::CUrlHistoryTable& table);
// The entry that tab `position` (from 1) shows; -1 for the home tab and for no such tab.
int FindWebTabIndex(const common::CUrlHistoryTable& table, int position);
// The URL (or, with wantName, the caption) of tab `position`'s entry; 0 and 1 both give the first
// tab entry. Empty when there is no such tab.
std::string GetWebTabText(const common::CUrlHistoryTable& table, int position, bool wantName);

// An entry's caption: its name, or its URL when the name is empty.
std::string WebEntryCaption(const common::CUrlHistoryTable& table, int entry);
// The picture of an entry's tab before its icon is known: the login picture when it keeps an ID or
// password and its site has no icon ("None"), else the plain one when it has no icon, else the
// pending one.
int WebEntryImage(const common::CUrlHistoryTable& table, int entry);
// A page title as captions and stored names take it: at most 30 Shift-JIS bytes, never half a
// character; TAB, CR and LF become spaces so the history file's lines stay whole.
std::string CutWebTitle(std::string_view title);
// The tip of a tab: "URL　⇒title" when the title says more than the URL, else the URL, or "----".
std::string WebTabTip(const std::string& url, const std::string& title);

// Registers a page as a new tab: the first free entry, else the first entry that is no tab (its
// combo row, returned in `droppedComboRow`, must go), else nothing (-1: every entry is a tab). The
// entry becomes a tab at the end of the strip with the page's URL and title (the URL when the title
// is empty or the unreachable-server title). Keys are made again.
int AddWebTabEntry(common::CUrlHistoryTable& table, const std::string& url, const std::string& title,
                   int* droppedComboRow = nullptr);

// Removes tab `position`'s entry (the later entries move up, the last slot is emptied) and makes the
// keys again; the removed entry's icon file name and combo row are returned. False for the home tab
// and for no such tab.
struct RemovedWebEntry {
    std::string iconFile;
    int comboRow = -1;
};
bool DeleteWebTabEntry(common::CUrlHistoryTable& table, int position, RemovedWebEntry* removed = nullptr);
// The tab selected after tab `deleted` went: the same position, or the one before when it was the
// last; `selected` when another tab was selected (moved down when it came after the deleted one).
int SelectionAfterDelete(int deleted, int selected, int tabsLeft);

// Choosing a row of the URL combo: the tab that shows it (the entry's own tab, else the home tab)
// with the caption and picture that tab takes.
struct ComboChoice {
    int tab = 0;
    std::string caption;
    int image = kTabImageHome;
};
ComboChoice ChooseComboRow(const common::CUrlHistoryTable& table, int row, const std::string& rowText);

// The adjacent tab, wrapping at both ends.
int AdjacentWebTab(int selected, int tabCount, bool forward);

} // namespace reading
