#pragma once
// The window's menu bar as data: its nine popups and, for each, the items in menu order (a
// command, a separator, or the items of a submenu). The window makes its menus from this table;
// every item shows the caption and key of its command's row and runs it through the command table.

#include <array>
#include <string_view>
#include <vector>

namespace mainwnd {

// The popups by position.
enum MenuBarPopup {
    kMenuFile = 0,
    kMenuEdit = 1,
    kMenuView = 2,
    kMenuSendReceive = 3,
    kMenuMailOperations = 4,
    kMenuTools = 5,
    kMenuImport = 6,
    kMenuUtilities = 7,
    kMenuHelp = 8,
};
inline constexpr int kMenuBarPopupCount = 9;

// A separator has command 0.
struct MenuBarEntry {
    constexpr MenuBarEntry(int popup, int id, std::string_view submenu = {})
        : popup(popup), id(id), submenu(submenu) {}

    int popup = 0;
    int id = 0;
    std::string_view submenu; // the caption of the submenu the item stands in; empty: none
};

// The popups' titles, by position.
const std::array<std::string_view, kMenuBarPopupCount>& MenuBarTitles();
// Every item of the bar, popup by popup, in menu order.
const std::vector<MenuBarEntry>& MenuBarEntries();

// Commands of the bar that no other table names.
inline constexpr int kCmdShowHelp = 1053;
inline constexpr int kCmdOnlineHelp = 32787;
inline constexpr int kCmdShortcutList = 33132;
inline constexpr int kCmdWebShortcutList = 33134;
inline constexpr int kCmdHelpFont = 32950;
inline constexpr int kCmdFolderHelpKey = 57670; // F1: the help page of the shown view (as 1167)
inline constexpr int kCmdHistoryMenu = 1607;    // a right click on the history-back button
inline constexpr int kCmdFirstHistoryItem = 60010;
inline constexpr int kCmdBackupAll = 50000;
inline constexpr int kCmdCreateMailFolder = 32791;
inline constexpr int kCmdTakeOut = 32876;
inline constexpr int kCmdBringBack = 32958;
inline constexpr int kCmdImportSignatures = 32930;
inline constexpr int kCmdImportServers = 32943;
inline constexpr int kCmdChooseOtherStore = 32946; // the former mail program's store folder
inline constexpr int kCmdImportCsvAddresses = 32912;
inline constexpr int kCmdSaveAsHtml = 32923;
inline constexpr int kCmdSaveAsText = 32788;
inline constexpr int kCmdSaveEmlToDesktop = 1043;
// The greyed label over the folder items of the mail-operations popup.
inline constexpr int kMenuTransferHeader = 1000;

} // namespace mainwnd
