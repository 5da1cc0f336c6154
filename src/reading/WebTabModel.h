#pragma once
// What the web-mail tab strip shows of the history table: captions, pictures and tips, the tab a
// URL combo row opens, and the order of tabs. Which entries are tabs, their keys, adding and
// deleting entries are the history table's rules (reading/WebHistoryTable.h); the strip's
// widgets only show what these functions decide.

#include <string>
#include <string_view>

#include "common/WebTables.h"
#include "reading/WebHistoryTable.h"

namespace reading {

// Tab positions: the home tab and the registered tabs.
constexpr int kMaxWebTabs = common::kWebSlotCount;
static_assert(kMaxWebTabs == reading::kMaxRegisteredWebTabs + 1);
// The title of the page the engine shows for a server it could not reach; it never renames a
// tab or an entry and asks for no icon.
inline constexpr std::string_view kServerNotFoundTitle = reading::kWebServerNotFoundTitle;

using reading::AssignWebTabKeys;
using reading::FindWebTabIndex;
using reading::GetWebTabText;
using reading::IsWebTabEntry;

// The tab pictures before the site icons.
enum WebTabImage { kTabImageLogin = 0, kTabImageHome = 1, kTabImagePending = 2, kTabImagePlain = 3 };

// An entry's caption: its name, or its URL when the name is empty.
std::string WebEntryCaption(const common::CUrlHistoryTable& table, int entry);
// The picture of an entry's tab before its icon is known: the login picture when it keeps an ID or
// password and its site has no icon ("None"), else the plain one when it has no icon, else the
// pending one.
int WebEntryImage(const common::CUrlHistoryTable& table, int entry);
// The tip of a tab: "URL　⇒title" when the title says more than the URL, else the URL, or "----".
std::string WebTabTip(const std::string& url, const std::string& title);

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
