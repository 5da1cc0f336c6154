#include "reading/WebTabModel.h"

#include <algorithm>

#include "common/ShiftJis.h"

namespace reading {

int WebEntryCount(const common::CUrlHistoryTable& table) {
    int count = 0;
    while (count < common::kWebSlotCount && !table.urls[count].empty())
        ++count;
    return count;
}

bool IsWebTabEntry(const common::CUrlHistoryTable& table, int entry) {
    return table.tabFlags[entry] != 0 || !table.logins[entry].empty() || !table.passwords[entry].empty();
}

int AssignWebTabKeys(common::CUrlHistoryTable& table) {
    const int count = WebEntryCount(table);
    int next = 1;
    for (int i = 0; i < common::kWebSlotCount; ++i)
        table.tabKeys[i] = i < count && IsWebTabEntry(table, i) ? next++ : -1;
    return next - 1;
}

int FindWebTabIndex(const common::CUrlHistoryTable& table, int position) {
    if (position <= 0)
        return -1;
    const int count = WebEntryCount(table);
    for (int i = 0; i < count; ++i)
        if (table.tabKeys[i] == position && IsWebTabEntry(table, i))
            return i;
    return -1;
}

std::string GetWebTabText(const common::CUrlHistoryTable& table, int position, bool wantName) {
    const int entry = FindWebTabIndex(table, std::max(position, 1));
    if (entry < 0)
        return {};
    return wantName ? WebEntryCaption(table, entry) : table.urls[entry];
}

std::string WebEntryCaption(const common::CUrlHistoryTable& table, int entry) {
    return table.names[entry].empty() ? table.urls[entry] : table.names[entry];
}

int WebEntryImage(const common::CUrlHistoryTable& table, int entry) {
    if (table.iconFiles[entry] != "None")
        return kTabImagePending;
    const bool login = !table.logins[entry].empty() || !table.passwords[entry].empty();
    return login ? kTabImageLogin : kTabImagePlain;
}

std::string CutWebTitle(std::string_view title) {
    std::string flat(title);
    std::replace_if(
        flat.begin(), flat.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return common::CopyCharsDbcs(flat, static_cast<long>(kWebTitleBytes) + 1);
}

std::string WebTabTip(const std::string& url, const std::string& title) {
    if (!title.empty() && title != url && title != kServerNotFoundTitle)
        return url + "　⇒" + title;
    return url.empty() ? std::string("----") : url;
}

int AddWebTabEntry(common::CUrlHistoryTable& table, const std::string& url, const std::string& title,
                   int* droppedComboRow) {
    if (droppedComboRow)
        *droppedComboRow = -1;
    int entry = WebEntryCount(table);
    if (entry == common::kWebSlotCount) {
        entry = -1;
        for (int i = 0; i < common::kWebSlotCount && entry < 0; ++i)
            if (!IsWebTabEntry(table, i))
                entry = i;
        if (entry < 0)
            return -1;
        if (droppedComboRow)
            *droppedComboRow = table.comboRows[entry];
        // The reused entry goes to the end of the table, so the new tab is the last one.
        for (int i = entry; i + 1 < common::kWebSlotCount; ++i)
            table.CopyEntry(i, i + 1);
        entry = common::kWebSlotCount - 1;
    }
    table.ClearEntry(entry);
    table.urls[entry] = url;
    const std::string name = CutWebTitle(title);
    table.names[entry] = name.empty() || name == kServerNotFoundTitle ? CutWebTitle(url) : name;
    table.tabFlags[entry] = 1;
    AssignWebTabKeys(table);
    return entry;
}

bool DeleteWebTabEntry(common::CUrlHistoryTable& table, int position, RemovedWebEntry* removed) {
    const int entry = FindWebTabIndex(table, position);
    if (entry < 0)
        return false;
    if (removed)
        *removed = {table.iconFiles[entry], table.comboRows[entry]};
    for (int i = entry; i + 1 < common::kWebSlotCount; ++i)
        table.CopyEntry(i, i + 1);
    table.ClearEntry(common::kWebSlotCount - 1);
    AssignWebTabKeys(table);
    return true;
}

int SelectionAfterDelete(int deleted, int selected, int tabsLeft) {
    if (selected == deleted)
        return std::min(deleted, tabsLeft - 1);
    return selected > deleted ? selected - 1 : selected;
}

ComboChoice ChooseComboRow(const common::CUrlHistoryTable& table, int row, const std::string& rowText) {
    const int count = WebEntryCount(table);
    for (int i = 0; i < count; ++i) {
        if (table.comboRows[i] != row)
            continue;
        ComboChoice choice;
        choice.tab = std::max(table.tabKeys[i], 0);
        choice.caption = WebEntryCaption(table, i);
        if (choice.tab > 0) {
            const bool login = !table.logins[i].empty() || !table.passwords[i].empty();
            choice.image = login ? kTabImageLogin : kTabImagePlain;
        }
        return choice;
    }
    return {0, rowText, kTabImageHome};
}

int AdjacentWebTab(int selected, int tabCount, bool forward) {
    if (tabCount <= 0)
        return -1;
    if (forward)
        return selected + 1 >= tabCount ? 0 : selected + 1;
    return selected <= 0 ? tabCount - 1 : selected - 1;
}

} // namespace reading
