/*
 * Builds the folder tree's right-click menu as a list of popup items from a PopupContext snapshot.
 * FolderTreePopup takes one of two paths: the mail-folder path (receive folder, or user or outside
 * folder, then the backup and rebuild tail) or the fixed-row switch. It then appends Properties
 * and disables items the folder would refuse. DisplayFilterItems is shared by those paths and
 * other menus. ToolViewPopup serves a click on no row, and FolderTreeChoice decides after a choice
 * whether the row's list opens first and whether the row stays selected. Nothing is kept between
 * calls; each menu is rebuilt from the context.
 */
#include "mainwnd/FolderTreePopup.h"

#include <string>

#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/PopupCommands.h"
#include "settings/BackupCaptions.h"
#include "store/FolderCommandCaptions.h"
#include "store/ListIds.h"
#include "store/MailExportCaptions.h"

namespace mainwnd {

using namespace popupcmd;

namespace {

// Folder limit that hides the new-sub-folder item of receive and user folders and the folder
// group's add commands; e.g. 49 folders still offer them, 50 do not.
constexpr int kMaxFolders = 50;
// Bits of folder.forwardFlag tested here: kForwardOn picks stop over start (when the pending list
// is shown), and kForwardFtpOn adds the FTP-site item.
constexpr uint32_t kForwardOn = 0x1;
constexpr uint32_t kForwardFtpOn = 0x100;

// Values of folder.kind: 0 goes to AddReceiveFolder, 1 to the user-folder branch, and any other
// kind to the outside-folder branch of AddUserOrOutsideFolder.
enum FolderKind { kAccountReceive = 0, kUserFolder = 1 };

// A folder command under the caption of its row.
frame::PopupBuilder& AddFolderCommand(frame::PopupBuilder& menu, int command) {
    // The caption comes from store::FolderCommandCaption; the builder is returned so callers can
    // chain Separator or Item.
    return menu.Item(command, store::FolderCommandCaption(command));
}

// A folder already in the roster gets the caption for taking it out, otherwise the command's own
// caption, so the one id serves both directions.
void AddBroadcastRosterItem(frame::PopupBuilder& menu, const PopupFolder& folder) {
    if (folder.broadcastRoster)
        menu.Item(kBroadcastRoster, "同報メールの名簿フォルダの対象外にする(&Y)");
    else
        AddFolderCommand(menu, kBroadcastRoster);
}

// The start or stop item of a folder that has a forwarding address; nothing without one.
void AddForwardSwitch(frame::PopupBuilder& menu, const PopupContext& context, const PopupFolder& folder) {
    if (!folder.forwardToSet)
        return;
    // Stop appears only when the on bit is set and the pending list is shown; a set bit without
    // the pending list still offers start.
    if ((folder.forwardFlag & kForwardOn) && context.shown.pending)
        AddFolderCommand(menu, kForwardStop);
    else
        AddFolderCommand(menu, kForwardStart);
}

// Menu of a user folder (kind 1) or an outside folder (any other non-receive kind); most items
// need the folder's directory to exist.
void AddUserOrOutsideFolder(frame::PopupBuilder& menu, const PopupContext& context,
                            const PopupFolder& folder) {
    const bool roomForMore = context.options.folderCount < kMaxFolders;
    // Filters lead the menu, and only for a folder whose directory exists.
    if (folder.directoryExists)
        menu.Append(DisplayFilterItems(folder));
    // A user folder adds a sub-folder only below the limit, while rename and delete are offered
    // whether or not its directory exists.
    if (folder.kind == kUserFolder) {
        if (roomForMore)
            AddFolderCommand(menu, kNewSubFolder);
        AddFolderCommand(menu, kRenameFolder);
        AddFolderCommand(menu, kDeleteFolder);
    } else {
        // Only a top-level outside folder can be excluded from the tree.
        if (folder.nestingLevel == 0)
            AddFolderCommand(menu, kExcludeFolder);
        // An outside folder's sub-folders live on its own drive, outside the count of 50.
        if (folder.directoryExists) {
            AddFolderCommand(menu, kNewSubFolder);
            AddFolderCommand(menu, kDeleteFolder);
        }
    }
    // Without its directory, a user folder keeps new sub-folder, rename and delete, and an outside
    // folder keeps at most exclude.
    if (!folder.directoryExists)
        return;
    // Customize ends the folder's own commands; a separator sets them off from the roster, sorting
    // and forwarding items.
    AddFolderCommand(menu, kCustomizeFolder).Separator();
    if (context.shown.broadcast)
        AddBroadcastRosterItem(menu, folder);
    menu.Item(kSortingRules, "振り分け条件を設定する(&O)...");
    // The forwarding settings need the pending list to be shown, and take the menu bar's caption.
    if (context.shown.pending)
        menu.Item(kForwardSettings, std::string(MenuBarCaption(kForwardSettings)));
    AddForwardSwitch(menu, context, folder);
    if (folder.forwardFlag & kForwardFtpOn)
        menu.Item(kForwardFtp, "自動回送のFTPサイトを管理する(&P)...");
    menu.Item(kImportMailFiles, store::kImportMailFilesCaption);
}

// Move items for a top-level receive folder among serverFolderCount of them: ordinal 0 gets no top
// or up, and the last ordinal gets no down or bottom. For example, with 3 folders ordinal 0 gets
// down and bottom, ordinal 1 gets all four, and ordinal 2 gets top and up.
frame::PopupItems MoveSubmenu(const PopupFolder& folder, int serverFolderCount) {
    frame::PopupBuilder items;
    if (folder.ordinal != 0)
        items.Item(kMoveTop, "最上位に表示する(&A)").Item(kMoveUp, "ひとつ上の位置に表示する(&U)");
    if (folder.ordinal + 1 != serverFolderCount)
        items.Item(kMoveDown, "ひとつ下の位置に表示する(&G)").Item(kMoveBottom, "最下位に表示する(Q)");
    return items.Take();
}

// Menu of an account's receive folder: `top` (nesting level 0) is the account's own folder, and
// deeper rows are its sub-folders, which also get rename, delete, roster, sorting and import.
void AddReceiveFolder(frame::PopupBuilder& menu, const PopupContext& context, const PopupFolder& folder) {
    const bool top = folder.nestingLevel == 0;
    const int servers = context.options.serverFolderCount;
    // Receive, or cancel while a receive runs, heads the menu only on a top folder when more than
    // one server folder exists.
    if (top && servers > 1) {
        menu.Item(kReceiveFolder, context.options.receiveBusy ? "受信をキャンセルする(&R)...\tAlt+R"
                                                              : "受信する(&R)...\tAlt+R");
        menu.Separator();
    }
    // Unlike user folders, filters are added whether or not the directory exists; AddMailFolder
    // still stops after this when it does not.
    menu.Append(DisplayFilterItems(folder));
    AddFolderCommand(menu, kCustomizeFolder);
    if (context.options.folderCount < kMaxFolders)
        AddFolderCommand(menu, kNewSubFolder);
    if (!top) {
        AddFolderCommand(menu, kRenameFolder);
        AddFolderCommand(menu, kDeleteFolder).Separator();
        if (context.shown.broadcast)
            AddBroadcastRosterItem(menu, folder);
        menu.Item(kSortingRules, "振り分け条件を設定する(&O)...");
    }
    if (context.shown.pending)
        menu.Item(kForwardSettings, std::string(MenuBarCaption(kForwardSettings)));
    AddForwardSwitch(menu, context, folder);
    // Remote control is offered only on a top folder that has a forwarding address.
    if (top && folder.forwardToSet)
        menu.Item(kRemoteControl, "自動回送のリモートコントロールを設定する(&J)...");
    if (folder.forwardFlag & kForwardFtpOn)
        menu.Item(kForwardFtp, "自動回送のFTPサイトを管理する(&P)...");
    if (!top)
        menu.Item(kImportMailFiles, store::kImportMailFilesCaption);
    // Repositioning needs at least two server folders; with one, ordinal 0 is both first and last,
    // so MoveSubmenu would be empty.
    if (top && servers >= 2) {
        menu.Separator();
        menu.Submenu("表示位置を変更する", MoveSubmenu(folder, servers));
    }
}

// After the kind-specific items comes a shared tail for both kinds: the backup items (when the
// backup view is shown) and rebuild, both only when the directory exists.
void AddMailFolder(frame::PopupBuilder& menu, const PopupContext& context, const PopupFolder& folder) {
    if (folder.kind == kAccountReceive)
        AddReceiveFolder(menu, context, folder);
    else
        AddUserOrOutsideFolder(menu, context, folder);
    if (!folder.directoryExists)
        return;
    menu.Separator();
    if (context.shown.backup) {
        menu.Item(kBackupFolder, settings::kBackupOtherListCaption);
        // Current membership in the bulk backup picks on or off, so exactly one of the two
        // appears.
        if (folder.inBulkBackup)
            AddFolderCommand(menu, kBulkBackupOff);
        else
            AddFolderCommand(menu, kBulkBackupOn);
    }
    menu.Item(kRebuildList, "メールリストを再構築する(&W)");
}

// Menus of rows that are not mail folders, chosen by context.listId; an id not handled here adds
// nothing and leaves only Properties.
void AddFixedRow(frame::PopupBuilder& menu, const PopupContext& context) {
    const int id = context.listId;
    const bool roomForMore = context.options.folderCount < kMaxFolders;
    switch (id) {
    case store::kTreeBroadcastId:
        AddFolderCommand(menu, kCustomizeFolder);
        return;
    case store::kTreeOtherProgramsId:
        AddFolderCommand(menu, kCustomizeFolder).Item(kRebuildList, "メールリストの読み込み(&R)");
        return;
    case store::kTreeBackupId:
        AddFolderCommand(menu, kCustomizeFolder)
            .Item(kShowBackupFolder, settings::kOpenBackupFolderCaption)
            .Item(kRebuildList, "メールリストを再構築する(&W)");
        return;
    // The folder group offers its three add commands only below the folder limit; at the limit it
    // has only Properties.
    case store::kTreeFolderGroupId:
        if (roomForMore)
            for (int command : {kNewFolder, kRegisterFixedDrive, kRegisterStartDrive})
                AddFolderCommand(menu, command);
        return;
    case store::kTrashListId:
    case store::kJunkListId: {
        // Empty (trash or junk) appears only when the list has rows.
        const bool rows = context.selection.rowCount > 0;
        if (rows)
            menu.Item(kEmptyFolder, id == store::kTrashListId ? "ごみ箱を空にする(&D)"
                                                              : "迷惑メールフォルダを空にする(&D)");
        // The junk list also shows display filters from context.folder when it is present,
        // preceded by a separator only if Empty was added.
        if (id == store::kJunkListId) {
            if (rows)
                menu.Separator();
            if (context.folder)
                menu.Append(DisplayFilterItems(*context.folder));
        }
        AddFolderCommand(menu, kCustomizeFolder).Item(kRebuildList, "メールリストを再構築する(&W)");
        return;
    }
    case store::kOtherProgramsListId:
        // A row without an index gets no items of its own, only Properties.
        if (!context.options.treeRowHasIndex)
            return;
        menu.Item(kImportOtherFolder, "インポートする(&I)");
        if (context.options.externalDraftsFolder && context.shown.drafts)
            menu.Item(kImportOtherFolderToDrafts, "下書きフォルダにインポートする(&D)");
        menu.Item(kRebuildList, "メールリストを読み込む(&W)");
        return;
    case store::kDraftsListId:
    case store::kSentListId:
    case store::kPendingListId:
    case store::kAddressListId:
        menu.Item(kCustomizeFolder, "カスタマイズする(&C)...")
            .Item(kRebuildList, "メールリストを再構築する(&W)");
        return;
    case store::kBackupListId:
        // Only backup rows deeper than level 1 get a rebuild.
        if (context.treeLevel > 1)
            menu.Item(kRebuildList, "メールリストを再構築する(&W)");
        return;
    default:
        return;
    }
}

// Clears `enabled` on each item with `id`, recursing into every submenu so that nested items match
// too.
void DisableItem(frame::PopupItems& items, int id) {
    for (frame::PopupItem& item : items) {
        if (item.id == id)
            item.enabled = false;
        DisableItem(item.submenu, id);
    }
}

} // namespace

// viewMode 0 to 6 checks one filter: 0 all, 1 unread, and 2 to 6 the sent-date filters. The date
// submenu exists only when the list shows the sent date, so a mode of 2 to 6 without it checks
// nothing.
frame::PopupItems DisplayFilterItems(const PopupFolder& folder) {
    auto checked = [&](int mode) { return folder.viewMode == mode; };
    frame::PopupBuilder items;
    items.Check(kFilterAll, "全てのメールを表示する(&M)\tAlt+F1", checked(0))
        .Check(kFilterUnread, "未読メールのみ表示する(&Y)\tAlt+F2", checked(1));
    if (folder.sentDateShown) {
        frame::PopupBuilder dates;
        dates.Check(kFilterToday, "今日送信されたメールのみ表示(&J)\tAlt+F3", checked(2))
            .Check(kFilterThisWeek, "今週送信されたメールのみ表示(&W)\tAlt+F4", checked(3))
            .Check(kFilterWithinWeek, "1週間以内に送信されたメールのみ表示(&O)\tAlt+F5", checked(4))
            .Check(kFilterThisMonth, "今月送信されたメールのみ表示(&E)\tAlt+F6", checked(5))
            .Check(kFilterWithinMonth, "1か月以内に送信されたメールのみ表示(&N)\tAlt+F7", checked(6));
        items.Submenu("送信日で表示をフィルタリングする", dates.Take());
    }
    items.Separator();
    return items.Take();
}

// A folder-list id without context.folder gets only Properties.
frame::PopupItems FolderTreePopup(const PopupContext& context) {
    if (context.listId == store::kTreeRootId)
        return {};
    frame::PopupBuilder menu;
    if (store::IsFolderListId(context.listId)) {
        if (context.folder)
            AddMailFolder(menu, context, *context.folder);
    } else {
        AddFixedRow(menu, context);
    }
    // The separator divides real items from Properties, so an empty menu is Properties alone.
    if (!menu.Empty())
        menu.Separator();
    menu.Item(kFolderProperties, "プロパティ(&Z)");
    frame::PopupItems items = menu.Take();
    // The menu shows what the folder allows now: the filter it already has, a delete the folder's
    // mails or sub-folders would refuse.
    if (store::IsFolderListId(context.listId) && context.folder) {
        // Mode 0 is the All filter already checked, so choosing it again would change nothing.
        if (context.folder->viewMode == 0)
            DisableItem(items, kFilterAll);
        if (!context.folder->deletable)
            DisableItem(items, kDeleteFolder);
    }
    return items;
}

// A click on no row gives a menu only while the tool view is hidden.
frame::PopupItems ToolViewPopup(const PopupContext& context) {
    if (!context.options.toolViewHidden)
        return {};
    return frame::PopupBuilder().Item(kShowToolView, "ツールビューを表示する(&T)").Take();
}

// Any command not listed, unknown ids included, opens the row first and keeps it selected. The 0
// in the list makes a dismissed menu open nothing and bring back the former row.
TreeChoice FolderTreeChoice(int command) {
    // These act on the folder without showing its list, so the tree keeps the row it had.
    constexpr int kKeepRow[] = {0,
                                kBulkBackupOn,
                                kSortingRules,
                                kBroadcastRoster,
                                kFolderProperties,
                                kBulkBackupOff,
                                kShowBackupFolder};
    for (int keep : kKeepRow)
        if (keep == command)
            return {false, false};
    return {true, true};
}

} // namespace mainwnd
