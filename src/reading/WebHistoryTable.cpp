/*
 * Works on the fixed-size slot table. The entries are the leading run of slots with a URL. Each
 * entry with a tab flag or a stored login gets a tab key 1, 2, … in table order, up to
 * kMaxRegisteredWebTabs; every other slot gets -1 and belongs to the home tab. Adding, deleting
 * and storing a login all call AssignWebTabKeys again, because keys shift when flags, logins or
 * order change. The field helpers keep TAB, CR and LF out of saved lines. The combo functions keep
 * each entry's comboRows pointing at its row of the URL combo as rows are inserted or removed.
 */
#include "reading/WebHistoryTable.h"

#include <algorithm>

#include "common/ShiftJis.h"
#include "common/TextUtil.h"

namespace reading {

using common::CUrlHistoryTable;
using common::kWebSlotCount;

// Counting stops at the first empty URL; a non-empty slot after it is not counted.
int CountWebHistoryEntries(const CUrlHistoryTable& table) {
    int n = 0;
    while (n < kWebSlotCount && !table.urls[n].empty())
        ++n;
    return n;
}

bool HasStoredLogin(const CUrlHistoryTable& table, int i) {
    return !table.logins[i].empty() || !table.passwords[i].empty();
}

bool IsWebTabEntry(const CUrlHistoryTable& table, int i) {
    return table.tabFlags[i] != 0 || HasStoredLogin(table, i);
}

int AssignWebTabKeys(CUrlHistoryTable& table) {
    const int used = CountWebHistoryEntries(table);
    int tabs = 0;
    for (int i = 0; i < kWebSlotCount; ++i)
        table.tabKeys[i] = i < used && IsWebTabEntry(table, i) && tabs < kMaxRegisteredWebTabs ? ++tabs : -1;
    table.entryCount = used;
    return tabs;
}

int FindWebTabIndex(const CUrlHistoryTable& table, int tab) {
    // Tab 0 is the home tab and has no entry, so it gives -1 like any key below 1.
    if (tab < 1)
        return -1;
    for (int i = 0; i < kWebSlotCount; ++i) {
        if (table.tabKeys[i] == tab && !table.urls[i].empty())
            return i;
    }
    return -1;
}

int WebTabOfEntry(const CUrlHistoryTable& table, int entry) {
    if (entry < 0 || entry >= kWebSlotCount || table.urls[entry].empty())
        return 0;
    // An entry without a tab key, or a slot that is no entry, belongs to tab 0, the home tab.
    return std::max(table.tabKeys[entry], 0);
}

std::string GetWebTabText(const CUrlHistoryTable& table, int tab, bool wantName) {
    const int i = FindWebTabIndex(table, tab);
    if (i < 0)
        return {};
    if (wantName && !table.names[i].empty())
        return table.names[i];
    return table.urls[i];
}

std::string WebNameField(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

std::string WebTitleForTab(std::string_view title) {
    return common::CopyCharsDbcs(WebNameField(title), static_cast<long>(kWebTitleBytes) + 1);
}

// Only TAB, CR and LF are escaped, so a URL keeps its line whole in the file; all other bytes stay
// as they are.
std::string WebUrlField(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        if (c == '\t')
            out += "%09";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

bool IsStorableWebLoginId(std::string_view id) {
    return id.find_first_of("\t\r\n") == std::string_view::npos;
}

namespace {

// Entry i leaves the table; the entries after it move up and the last slot is emptied.
void RemoveEntry(CUrlHistoryTable& table, int i) {
    // For example, removing entry 2 copies 3 into 2, 4 into 3, and so on, then clears the last
    // slot.
    for (int k = i; k < kWebSlotCount - 1; ++k)
        table.CopyEntry(k, k + 1);
    table.ClearEntry(kWebSlotCount - 1);
}

} // namespace

WebTabAddition AddWebTabEntry(CUrlHistoryTable& table, std::string_view url, std::string_view title) {
    WebTabAddition result;
    // Keys are given again first so the count is current; with every tab key already used, nothing
    // is added.
    if (AssignWebTabKeys(table) >= kMaxRegisteredWebTabs) {
        result.refused = true;
        return result;
    }
    int entry = CountWebHistoryEntries(table);
    if (entry == kWebSlotCount) {
        // Fewer tabs than entries: one entry at least is no tab.
        int giving = 0;
        while (IsWebTabEntry(table, giving))
            ++giving;
        // The entry that gives way leaves its place, so the new tab comes after every other tab.
        result.removedComboRow = table.comboRows[giving];
        RemoveEntry(table, giving);
        entry = kWebSlotCount - 1;
    }
    table.ClearEntry(entry);
    table.urls[entry] = WebUrlField(url);
    const std::string name = WebTitleForTab(title);
    // An empty title, or the server-not-found title, is replaced by the URL itself as the tab's
    // name.
    table.names[entry] = name.empty() || name == kWebServerNotFoundTitle ? WebTitleForTab(url) : name;
    table.tabFlags[entry] = 1;
    AssignWebTabKeys(table);
    result.entry = entry;
    result.tabKey = table.tabKeys[entry];
    return result;
}

WebTabRepoint RepointWebTabEntry(CUrlHistoryTable& table, int tab, std::string_view url) {
    WebTabRepoint result;
    const int entry = FindWebTabIndex(table, tab);
    const std::string field = WebUrlField(url);
    // Nothing changes when the tab has no entry, the URL is empty, or CompareUrls finds it equal
    // to the current one.
    if (entry < 0 || field.empty() || common::CompareUrls(table.urls[entry], field) == 0)
        return result;
    result.changed = true;
    result.entry = entry;
    result.oldIconFile = table.iconFiles[entry];
    table.urls[entry] = field;
    // The name and icon are cleared because they described the old page; the old icon's name goes
    // back to the caller so its file can be handled.
    table.names[entry].clear();
    table.iconFiles[entry].clear();
    return result;
}

WebEntryRemoval DeleteWebHistoryEntry(CUrlHistoryTable& table, int entry) {
    WebEntryRemoval removal;
    if (entry < 0 || entry >= kWebSlotCount)
        return removal;
    // The icon and combo row are read before RemoveEntry shifts the entries after this one.
    removal.iconFile = table.iconFiles[entry];
    removal.comboRow = table.comboRows[entry];
    RemoveEntry(table, entry);
    AssignWebTabKeys(table);
    return removal;
}

std::string WebTabDeleteQuestion(const CUrlHistoryTable& table, int entry, std::string_view caption) {
    if (entry >= 0 && HasStoredLogin(table, entry))
        return "このタブはID、パスワードを設定済みですが削除しますか？";
    return "このタブを削除します \n" + std::string(caption);
}

int WebTabSelectedAfterDelete(int deleted, int selected, int tabCount) {
    // For example, deleting 2 with 3 selected gives 2, and with 1 selected gives 1. Deleting 2
    // with 2 selected gives 2 when tabCount is 5 and 1 when it is 2.
    if (selected < deleted)
        return selected;
    if (selected > deleted)
        return selected - 1;
    return deleted < tabCount ? deleted : tabCount - 1;
}

void RelinkUrlComboRows(const WebUrlRows& combo, CUrlHistoryTable& table) {
    const int used = CountWebHistoryEntries(table);
    for (int i = 0; i < used; ++i) {
        // Rows are searched from the last, so among rows with the same URL the latest one wins. An
        // entry with no matching row keeps its old comboRows value.
        for (int row = static_cast<int>(combo.rows.size()) - 1; row >= 0; --row) {
            if (common::CompareUrls(combo.rows[static_cast<size_t>(row)], table.urls[i]) == 0) {
                table.comboRows[i] = row;
                break;
            }
        }
    }
}

void InitWebUrlRows(WebUrlRows& combo, CUrlHistoryTable& table, std::string_view homeUrl) {
    // Row 0 is always the home URL. Entries with the same URL, compared without case, share one
    // row, and the last matching row is the one kept.
    combo.rows.assign(1, std::string(homeUrl));
    const int used = CountWebHistoryEntries(table);
    for (int i = 0; i < used; ++i) {
        const std::string lower = common::LowerCaseDbcs(table.urls[i]);
        int found = -1;
        for (size_t row = 0; row < combo.rows.size(); ++row) {
            if (common::LowerCaseDbcs(combo.rows[row]) == lower)
                found = static_cast<int>(row);
        }
        if (found < 0) {
            combo.rows.push_back(table.urls[i]);
            found = static_cast<int>(combo.rows.size()) - 1;
        }
        table.comboRows[i] = found;
    }
}

void RemoveUrlComboRow(WebUrlRows& combo, CUrlHistoryTable& table, int row) {
    if (row < 0 || row >= static_cast<int>(combo.rows.size()))
        return;
    combo.rows.erase(combo.rows.begin() + row);
    // An entry of the removed row, or of a row that moved up, points at its row again below.
    for (int i = 0; i < kWebSlotCount; ++i) {
        // Entries of the removed row get -1 and keep it unless a remaining row matches their URL
        // in the relink below.
        if (table.comboRows[i] == row)
            table.comboRows[i] = -1;
        else if (table.comboRows[i] > row)
            --table.comboRows[i];
    }
    RelinkUrlComboRows(combo, table);
}

void InsertUrlComboRow(WebUrlRows& combo, CUrlHistoryTable& table, std::string_view url) {
    if (url.empty())
        return;
    bool shown = false;
    // The search stops at the first empty row, so a URL shown only after one is inserted again.
    for (const std::string& row : combo.rows) {
        if (row.empty())
            break;
        if (common::CompareUrls(row, url) == 0) {
            shown = true;
            break;
        }
    }
    if (!shown) {
        // The new row goes to the top, so every linked entry's row moves down by one.
        combo.rows.insert(combo.rows.begin(), std::string(url));
        for (int& row : table.comboRows) {
            if (row >= 0)
                ++row;
        }
    }
    RelinkUrlComboRows(combo, table);
}

int FindEntryOfComboRow(const CUrlHistoryTable& table, int row) {
    if (row < 0)
        return -1;
    const int used = CountWebHistoryEntries(table);
    for (int i = 0; i < used; ++i) {
        // The first entry linked to the row is answered; a row no entry points at gives -1.
        if (table.comboRows[i] == row)
            return i;
    }
    return -1;
}

WebLoginStore StoreWebLogin(CUrlHistoryTable& table, int selectedTab, std::string_view pageUrl, int kind,
                            std::string_view text, int tabFlag) {
    WebLoginStore result;
    // An ID holding TAB, CR or LF is refused with an empty result and no message.
    if (kind == 1 && !IsStorableWebLoginId(text))
        return result;
    const int tabsBefore = AssignWebTabKeys(table);
    int entry = FindWebTabIndex(table, selectedTab);
    // The home tab's page gets an entry of its own, which is a tab once it holds a login.
    if (entry < 0 && (tabFlag != 0 || !text.empty()) && tabsBefore >= kMaxRegisteredWebTabs) {
        result.message = kWebTabsFullMessage;
        return result;
    }
    if (entry < 0) {
        entry = CountWebHistoryEntries(table);
        // With every slot used, or no page URL, nothing is stored and no message is given.
        if (entry == kWebSlotCount || pageUrl.empty())
            return result;
        table.ClearEntry(entry);
        table.urls[entry] = WebUrlField(pageUrl);
        result.newEntry = true;
    }
    table.tabFlags[entry] = tabFlag;
    if (kind == 1) {
        table.logins[entry] = std::string(text);
        result.message = std::string(pageUrl) + " にID\r\n" + std::string(text) + "を設定しました";
    } else {
        table.passwords[entry] = std::string(text);
        result.message = std::string(pageUrl) + " にパスワードを設定しました";
    }
    const int keyBefore = table.tabKeys[entry];
    // `tabsChanged` compares only the count of tabs before and after. `becameTab` is set when this
    // entry had no key before and has one now.
    result.tabsChanged = AssignWebTabKeys(table) != tabsBefore;
    result.entry = entry;
    result.tabKey = table.tabKeys[entry];
    result.becameTab = keyBefore < 1 && result.tabKey >= 1;
    return result;
}

} // namespace reading
