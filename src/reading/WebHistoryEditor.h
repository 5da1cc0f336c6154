#pragma once
// What the history editor works on: a copy of the table as rows (row 0 the home position), which
// the user deletes, moves and gives logins; OK turns the rows back into the table.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/WebTables.h"
#include "reading/WebHistoryTable.h"

namespace reading {

// The images of the editor's rows and of the tabs (favicons follow them).
enum WebRowImage { kWebImageLogin = 0, kWebImageHome = 1, kWebImageUnknown = 2, kWebImagePlain = 3 };

struct WebHistoryRow {
    std::string url;
    std::string name;
    std::string id;
    std::string password;
    std::string iconFile;
    int tabFlag = 0;
    bool home = false;
};

inline constexpr std::string_view kWebRowNotDeletableMessage = "このアイテムは削除できません";
inline constexpr std::string_view kWebRowChooseToDeleteMessage = "削除するアイテムを選択して下さい";

class WebHistoryEditor {
public:
    WebHistoryEditor(const common::CUrlHistoryTable& table, std::string_view homeUrl,
                     std::string_view homeName);

    const std::vector<WebHistoryRow>& rows() const { return m_rows; }
    // The row's base image (the dialog shows the favicon instead when its file exists).
    static int RowImage(const WebHistoryRow& row);
    // "***" when a password is stored.
    static std::string PasswordColumn(const WebHistoryRow& row);

    // Deletes the selected rows (`selected` ascending); answers the message to show ("" when
    // done) and, in `select`, the row to select afterwards (-1: none).
    std::string DeleteRows(const std::vector<int>& selected, int& select);
    // Moves the selected rows one place up or down; the home row and row 1 never move up past it.
    // Answers the rows selected afterwards (unchanged when nothing moved).
    std::vector<int> MoveRows(const std::vector<int>& selected, bool up);
    void SetLogin(int row, int kind, std::string_view text);

    // The table the rows make (entries in row order, tab keys by table order) and the icon files
    // that the table named when the editor opened and no row keeps (the caller deletes them).
    common::CUrlHistoryTable Result(std::vector<std::string>& iconFilesToDelete) const;
    // The entry a row stands for in the result (-1 for the home row).
    static int EntryOfRow(int row) { return row - 1; }

private:
    std::vector<WebHistoryRow> m_rows;
    std::set<std::string> m_openedIcons;
};

// After the editor's OK, what the view does next.
struct WebHistoryEditOutcome {
    bool changed = false; // the tabs are built again
    int selectRow = 0;    // the URL combo row to select
    bool jump = false;    // a double-click chose an entry: open `jumpUrl` in tab `jumpTab`
    int jumpTab = 0;
    std::string jumpUrl;
};
// Takes the editor's table over: the icon files no entry keeps are deleted, the URL combo is built
// again (home URL first, so row 0 stays the home row), and the row shown before (`shownRowText`,
// without case) stays selected. `jumpEntry` (with `jumped`) is the entry chosen by a double-click,
// -1 for the home row; it opens in its own tab, or in the home tab when it is no tab.
WebHistoryEditOutcome ApplyWebHistoryEdit(common::CUrlHistoryTable& table, WebUrlRows& combo,
                                          const std::filesystem::path& dataFolder, std::string_view homeUrl,
                                          const common::CUrlHistoryTable& edited,
                                          const std::vector<std::string>& iconFilesToDelete, bool jumped,
                                          int jumpEntry, std::string_view shownRowText);

// After the editor's OK: true when an entry differs from the old table in URL, ID or password
// (the tabs are then built again).
bool WebHistoryChanged(const common::CUrlHistoryTable& before, const common::CUrlHistoryTable& after);

} // namespace reading
