/*
 * Handles entries of the URL history and web tab tables, held as parallel arrays indexed by entry
 * or tab. Each routine touches the same index in every array it handles, so the arrays stay
 * aligned. Clearing empties strings, zeroes flags and sets key and row indexes to -1.
 */
#include "common/WebTables.h"

namespace common {

void CUrlHistoryTable::ClearEntry(int i) {
    iconFiles[i].clear();
    urls[i].clear();
    names[i].clear();
    logins[i].clear();
    passwords[i].clear();
    tabFlags[i] = 0;
    tabKeys[i] = -1;
    comboRows[i] = -1;
}

bool CUrlHistoryTable::EntriesDiffer(int i, int j) const {
    // Names, icon files, tab keys and combo rows are not compared, so entries differing only in
    // those count as equal.
    return urls[i] != urls[j] || logins[i] != logins[j] || passwords[i] != passwords[j] ||
           tabFlags[i] != tabFlags[j];
}

void CUrlHistoryTable::CopyEntry(int i, int j) {
    iconFiles[i] = iconFiles[j];
    urls[i] = urls[j];
    names[i] = names[j];
    logins[i] = logins[j];
    passwords[i] = passwords[j];
    tabFlags[i] = tabFlags[j];
    tabKeys[i] = tabKeys[j];
    comboRows[i] = comboRows[j];
}

void CopyUrlHistoryTable(CUrlHistoryTable& target, const CUrlHistoryTable& source) {
    target = source;
}

void CWebTabTable::ClearTab(int i) {
    browsers[i].reset();
    fetchedFaviconUrls[i].clear();
    canGoBack[i] = 0;
    canGoForward[i] = 0;
    loading[i] = 0;
    pagesLoaded[i] = 0;
}

void CWebTabTable::MoveTab(int i, int j) {
    // Without this guard, moving a slot onto itself and then resetting j would wipe it.
    if (i == j)
        return;
    browsers[i] = std::move(browsers[j]);
    fetchedFaviconUrls[i] = std::move(fetchedFaviconUrls[j]);
    fetchedFaviconUrls[j].clear();
    canGoBack[i] = canGoBack[j];
    canGoForward[i] = canGoForward[j];
    loading[i] = loading[j];
    pagesLoaded[i] = pagesLoaded[j];
    canGoBack[j] = canGoForward[j] = loading[j] = pagesLoaded[j] = 0;
}

} // namespace common
