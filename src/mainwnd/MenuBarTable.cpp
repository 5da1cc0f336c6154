/*
 * Holds the menu bar's data in two function-local statics: the nine popup titles indexed by
 * MenuBarPopup, and one flat list of entries, each naming its popup, its command and, optionally,
 * the submenu caption it stands in. Both are built on the first call and returned by reference, so
 * every caller shares one object for the program's life. The entries run popup by popup in menu
 * order, and a command of 0 is a separator. Command ids come from the modules' id headers and key
 * the command table, so an item runs whatever handler that table holds for its id.
 */
#include "mainwnd/MenuBarTable.h"

#include "addressbook/AddressCommandIds.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/MainCommandIds.h"
#include "reading/ReadingIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

namespace mainwnd {

namespace {

// Command 0 stands for a separator in MenuBarEntry, so no real command in these rows may use 0.
constexpr int kSeparator = 0;
// The submenu caption shared by the four launcher rows of the utilities popup; rows carrying it
// are grouped under one submenu of that caption instead of standing in the popup itself.
constexpr std::string_view kLaunchers = "ショートカットの作成(&S)";

} // namespace

// Index by MenuBarPopup: MenuBarTitles()[kMenuTools] is the sixth title.
const std::array<std::string_view, kMenuBarPopupCount>& MenuBarTitles() {
    // The strings must follow the enum's order; an initializer shorter than kMenuBarPopupCount
    // would leave the last titles empty rather than fail to compile.
    static const std::array<std::string_view, kMenuBarPopupCount> titles = {
        "ﾌｧｲﾙ(&F)　", "編集(&E)　",   "表示(&V)　",  "ﾒｰﾙ送受信(&J)　", "ﾒｰﾙ操作(&M)　",
        "ﾂｰﾙ(&T)　",  "ｲﾝﾎﾟｰﾄ(&I)　", "補助ﾂｰﾙ(&Z)", "ﾍﾙﾌﾟ(&H)"};
    return titles;
}

// Nothing here sorts rows by popup: a row placed inside another popup's block stays at that place
// in the vector, and reordering rows reorders the menus.
const std::vector<MenuBarEntry>& MenuBarEntries() {
    // The four launcher rows sit last in the utilities block, so their submenu follows
    // kCmdBringBack and its separator.
    static const std::vector<MenuBarEntry> entries = {
        {kMenuFile, kCmdSaveAsHtml},
        {kMenuFile, kCmdSaveAsText},
        {kMenuFile, kCmdSaveAttachmentsOfRow},
        {kMenuFile, kSeparator},
        {kMenuFile, reading::kBtnPrint},
        {kMenuFile, kSeparator},
        {kMenuFile, store::kCmdFindAll},
        {kMenuFile, store::kCmdFindBackup},
        {kMenuFile, kSeparator},
        {kMenuFile, kCmdMinimizeToTray},

        {kMenuEdit, kCmdEditUndo},
        {kMenuEdit, kSeparator},
        {kMenuEdit, kCmdEditCut},
        {kMenuEdit, kCmdEditCopy},
        {kMenuEdit, kCmdEditPaste},
        {kMenuEdit, kCmdEditClear},
        {kMenuEdit, kSeparator},
        {kMenuEdit, kCmdEditSelectAll},
        {kMenuEdit, kSeparator},
        {kMenuEdit, reading::kCmdFindInShownPage},

        {kMenuView, kCmdToggleMainButtons},
        {kMenuView, kCmdToggleSearchView},
        {kMenuView, kCmdToggleToolView},
        {kMenuView, reading::kToggleContentView},
        {kMenuView, kSeparator},
        {kMenuView, reading::kBtnHtml},
        {kMenuView, reading::kBtnFullScreen},
        {kMenuView, kCmdOpenItemInViewer},
        {kMenuView, reading::kSmimeCertificate},
        {kMenuView, kSeparator},
        {kMenuView, kBtnNextUnread},

        {kMenuSendReceive, kBtnReceive},
        {kMenuSendReceive, transport::kCmdServerOperations},
        {kMenuSendReceive, kSeparator},
        {kMenuSendReceive, compose::kBtnNewMail},
        {kMenuSendReceive, compose::kBtnReply},
        {kMenuSendReceive, compose::kBtnReplyAll},
        {kMenuSendReceive, compose::kBtnForward},
        {kMenuSendReceive, compose::kBtnRedirect},
        {kMenuSendReceive, kSeparator},
        {kMenuSendReceive, transport::kBtnSend},
        {kMenuSendReceive, kSeparator},
        {kMenuSendReceive, addressbook::kCmdShowAddressList},

        {kMenuMailOperations, compose::kCmdNewTemplateText},
        {kMenuMailOperations, kSeparator},
        {kMenuMailOperations, kCmdSelectAll},
        {kMenuMailOperations, store::kCmdMarkAllRead},
        {kMenuMailOperations, kSeparator},
        {kMenuMailOperations, store::kCmdDeleteAllToTrash},
        {kMenuMailOperations, store::kCmdPurgeAllItems},

        {kMenuTools, settings::kBtnSettings},
        {kMenuTools, settings::kCmdMakeSignature},
        {kMenuTools, settings::kCmdCustomizeScreen},
        {kMenuTools, settings::kCmdCustomizeTreeItems},
        {kMenuTools, settings::kCmdCustomizeListItems},
        {kMenuTools, kSeparator},
        {kMenuTools, kCmdCreateMailFolder},
        {kMenuTools, store::kCmdManageFolders},
        {kMenuTools, transport::kCmdFolderSortingRules},
        {kMenuTools, transport::kCmdEditForwardSettings},
        {kMenuTools, kSeparator},
        {kMenuTools, store::kCmdRebuildAllLists},
        {kMenuTools, kSeparator},
        {kMenuTools, kCmdBackupAll},

        {kMenuImport, kCmdImportSignatures},
        {kMenuImport, kCmdImportServers},
        {kMenuImport, kCmdChooseOtherStore},
        {kMenuImport, addressbook::kCmdImportContactsFolder},
        {kMenuImport, kSeparator},
        {kMenuImport, kCmdImportCsvAddresses},
        {kMenuImport, addressbook::kCmdImportVCard},

        {kMenuUtilities, kCmdTakeOut},
        {kMenuUtilities, kCmdBringBack},
        {kMenuUtilities, kSeparator},
        {kMenuUtilities, kCmdLauncherDesktop, kLaunchers},
        {kMenuUtilities, kCmdLauncherApplications, kLaunchers},
        {kMenuUtilities, kCmdLauncherAutostart, kLaunchers},
        {kMenuUtilities, kCmdLauncherDriveRoot, kLaunchers},

        {kMenuHelp, kCmdShowHelp},
        {kMenuHelp, kCmdOnlineHelp},
        {kMenuHelp, kSeparator},
        {kMenuHelp, kCmdShortcutList},
        {kMenuHelp, kCmdWebShortcutList},
        {kMenuHelp, kCmdHelpFont},
        {kMenuHelp, kSeparator},
        {kMenuHelp, kCmdBugReportMail},
        {kMenuHelp, kCmdUninstallNotes},
        {kMenuHelp, kSeparator},
        {kMenuHelp, kCmdAbout},
    };
    return entries;
}

} // namespace mainwnd
