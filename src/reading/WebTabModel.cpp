/*
 * Pure functions over the URL history table that decide what each tab of the web-mail strip shows;
 * none touches widgets or changes the table. Callers pass entry indexes within the table's
 * columns, since they are not checked.
 */
#include "reading/WebTabModel.h"

#include <algorithm>

namespace reading {

std::string WebEntryCaption(const common::CUrlHistoryTable& table, int entry) {
    return table.names[entry].empty() ? table.urls[entry] : table.names[entry];
}

int WebEntryImage(const common::CUrlHistoryTable& table, int entry) {
    // Any icon-file value other than "None" gives the pending picture, whatever login the entry
    // stores.
    if (table.iconFiles[entry] != "None")
        return kTabImagePending;
    return reading::HasStoredLogin(table, entry) ? kTabImageLogin : kTabImagePlain;
}

std::string WebTabTip(const std::string& url, const std::string& title) {
    if (!title.empty() && title != url && title != kServerNotFoundTitle)
        return url + "　⇒" + title;
    return url.empty() ? std::string("----") : url;
}

ComboChoice ChooseComboRow(const common::CUrlHistoryTable& table, int row, const std::string& rowText) {
    const int entry = reading::FindEntryOfComboRow(table, row);
    if (entry < 0)
        return {0, rowText, kTabImageHome};
    ComboChoice choice;
    // A negative tab key falls to 0, the home tab, which keeps the home picture; for example, key
    // -1 gives tab 0.
    choice.tab = std::max(table.tabKeys[entry], 0);
    choice.caption = WebEntryCaption(table, entry);
    if (choice.tab > 0)
        choice.image = reading::HasStoredLogin(table, entry) ? kTabImageLogin : kTabImagePlain;
    return choice;
}

// With 4 tabs, forward from 3 gives 0 and back from 0 gives 3; with no tabs the result is -1.
int AdjacentWebTab(int selected, int tabCount, bool forward) {
    if (tabCount <= 0)
        return -1;
    if (forward)
        return selected + 1 >= tabCount ? 0 : selected + 1;
    return selected <= 0 ? tabCount - 1 : selected - 1;
}

} // namespace reading
