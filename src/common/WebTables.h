#pragma once
// The 30 web-mail entries of the main window and the 30 browser tabs that show them.

#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace common {

constexpr int kWebSlotCount = 30;

// The web-mail history: 30 entries kept as columns. Passwords are held in clear in memory.
struct CUrlHistoryTable {
    std::array<std::string, kWebSlotCount> iconFiles;
    std::array<std::string, kWebSlotCount> urls;
    std::array<std::string, kWebSlotCount> names;
    std::array<std::string, kWebSlotCount> logins;
    std::array<std::string, kWebSlotCount> passwords;
    std::array<int, kWebSlotCount> tabFlags{};
    std::array<int, kWebSlotCount> tabKeys;
    std::array<int, kWebSlotCount> comboRows;
    int entryCount = 0;

    CUrlHistoryTable() {
        tabKeys.fill(-1);
        comboRows.fill(-1);
    }

    // Empties the five texts of entry i, its flag to 0, its two other integers to -1.
    void ClearEntry(int i);
    // True when entries i and j differ in address, login name, password or flag.
    bool EntriesDiffer(int i, int j) const;
    // Copies entry j's five texts and three integers over entry i.
    void CopyEntry(int i, int j);
};

void CopyUrlHistoryTable(CUrlHistoryTable& target, const CUrlHistoryTable& source);

// A browser window owned by a web tab; the web-mail pane supplies the real one.
class IWebTabBrowser {
public:
    virtual ~IWebTabBrowser() = default;
};

// The browser tabs of the web-mail pane.
struct CWebTabTable {
    // Set by the first close request; the URL download and the favicon worker stop on it.
    std::atomic<int> closing{0};
    std::array<std::unique_ptr<IWebTabBrowser>, kWebSlotCount> browsers;
    std::array<std::string, kWebSlotCount> fetchedFaviconUrls;
    std::array<int, kWebSlotCount> canGoBack{};
    std::array<int, kWebSlotCount> canGoForward{};
    std::array<int, kWebSlotCount> loading{};
    std::array<int, kWebSlotCount> pagesLoaded{};
    std::array<std::string, kWebSlotCount> iconFileNames; // "T%d.ico", "%d.ico" or "None"
    std::array<std::string, kWebSlotCount> iconPageUrls;
    std::array<std::string, kWebSlotCount> faviconUrls;
    std::array<std::string, kWebSlotCount> iconPaths;

    // Destroys tab i's browser, empties its fetched favicon address and zeroes its integers;
    // the four icon texts stay.
    void ClearTab(int i);
    // Moves slot j's browser, fetched favicon address and integers into slot i (whose browser is
    // destroyed); slot j is left without a browser, with an empty address.
    void MoveTab(int i, int j);
};

} // namespace common
