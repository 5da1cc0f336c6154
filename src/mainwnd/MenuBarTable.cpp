#include "mainwnd/MenuBarTable.h"

#include "mainwnd/ControlIds.h"
#include "mainwnd/EditCommands.h"
#include "store/StoreCommandIds.h"

namespace mainwnd {

namespace {

constexpr int kSeparator = 0;
constexpr std::string_view kLaunchers = "ショートカットの作成(&S)";

} // namespace

const std::array<std::string_view, kMenuBarPopupCount>& MenuBarTitles() {
    static const std::array<std::string_view, kMenuBarPopupCount> titles = {
        "ﾌｧｲﾙ(&F)　", "編集(&E)　",   "表示(&V)　",  "ﾒｰﾙ送受信(&J)　", "ﾒｰﾙ操作(&M)　",
        "ﾂｰﾙ(&T)　",  "ｲﾝﾎﾟｰﾄ(&I)　", "補助ﾂｰﾙ(&Z)", "ﾍﾙﾌﾟ(&H)"};
    return titles;
}

const std::vector<MenuBarEntry>& MenuBarEntries() {
    static const std::vector<MenuBarEntry> entries = {
        {kMenuFile, kCmdSaveAsHtml},
        {kMenuFile, kCmdSaveAsText},
        {kMenuFile, kCmdSaveAttachmentsOfRow},
        {kMenuFile, kSeparator},
        {kMenuFile, kBtnPrint},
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
        {kMenuEdit, kCmdFindInShownPage},

        {kMenuView, kCmdToggleMainButtons},
        {kMenuView, kCmdToggleSearchView},
        {kMenuView, kCmdToggleToolView},
        {kMenuView, kToggleContentView},
        {kMenuView, kSeparator},
        {kMenuView, kBtnHtml},
        {kMenuView, kBtnFullScreen},
        {kMenuView, kCmdOpenItemInViewer},
        {kMenuView, kSmimeCertificate},
        {kMenuView, kSeparator},
        {kMenuView, kBtnNextUnread},

        {kMenuSendReceive, kBtnReceive},
        {kMenuSendReceive, kCmdServerOperations},
        {kMenuSendReceive, kSeparator},
        {kMenuSendReceive, kBtnNewMail},
        {kMenuSendReceive, kBtnReply},
        {kMenuSendReceive, kBtnReplyAll},
        {kMenuSendReceive, kBtnForward},
        {kMenuSendReceive, kBtnRedirect},
        {kMenuSendReceive, kSeparator},
        {kMenuSendReceive, kBtnSend},
        {kMenuSendReceive, kSeparator},
        {kMenuSendReceive, kCmdShowAddressList},

        {kMenuMailOperations, kCmdNewTemplateText},
        {kMenuMailOperations, kSeparator},
        {kMenuMailOperations, kCmdSelectAll},
        {kMenuMailOperations, kCmdMarkAllRead},
        {kMenuMailOperations, kSeparator},
        {kMenuMailOperations, kCmdDeleteAllToTrash},
        {kMenuMailOperations, kCmdPurgeAllItems},

        {kMenuTools, kBtnSettings},
        {kMenuTools, kCmdMakeSignature},
        {kMenuTools, kCmdCustomizeScreen},
        {kMenuTools, kCmdCustomizeTreeItems},
        {kMenuTools, kCmdCustomizeListItems},
        {kMenuTools, kSeparator},
        {kMenuTools, kCmdCreateMailFolder},
        {kMenuTools, store::kCmdManageFolders},
        {kMenuTools, kCmdFolderSortingRules},
        {kMenuTools, kCmdEditForwardSettings},
        {kMenuTools, kSeparator},
        {kMenuTools, kCmdRebuildAllLists},
        {kMenuTools, kSeparator},
        {kMenuTools, kCmdBackupAll},

        {kMenuImport, kCmdImportSignatures},
        {kMenuImport, kCmdImportServers},
        {kMenuImport, kCmdImportContactsFolder},
        {kMenuImport, kSeparator},
        {kMenuImport, kCmdImportCsvAddresses},
        {kMenuImport, kCmdImportVCard},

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
