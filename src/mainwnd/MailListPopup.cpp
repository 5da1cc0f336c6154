/*
 * Builds the right-click menu of a received-mail list from the popup context. The selected count
 * picks one of three menus: nothing selected, several rows or one row. The several-row and one-row
 * menus first split off the other program's folders and deleted item rows in the trash. Only then
 * do they add the delete, reply, read, mark, copy, export and sender items. The eight mark items
 * are built once per call and shared as the mark submenu of whichever menu runs. Captions shared
 * with other menus come from caption headers; the rest are written inline.
 */
#include "mainwnd/ListPopups.h"
#include "mainwnd/MailSaveCaptions.h"
#include "mainwnd/PopupCommands.h"
#include "store/FolderCommandCaptions.h"
#include "store/ListIds.h"
#include "store/MailExportCaptions.h"
#include "store/MailState.h"

namespace mainwnd {

using namespace popupcmd;

namespace {

constexpr uint32_t kExportableItems = 0x430000; // deleted drafts, pending and sent items

// A trash row counts as a deleted item rather than a mail when any origin bit of its flags is set;
// such rows get item captions and no reply or sender items.
bool IsDeletedItemRow(const PopupContext& context) {
    return context.listId == store::kTrashListId && (context.selection.flags & store::kItemOriginMask) != 0;
}

void AddOtherProgramItems(frame::PopupBuilder& menu, const PopupContext& context) {
    menu.Item(kImportOtherItem, "このアイテムをインポートする(&I)");
    if (context.options.externalDraftsFolder)
        menu.Item(kImportOtherToDrafts, "下書きフォルダにインポートする(&T)");
}

// Moving to the trash from a folder; a purge (and a restore) everywhere else.
void AddDeleteItems(frame::PopupBuilder& menu, int listId) {
    if (store::IsFolderListId(listId)) {
        menu.Item(kDeleteItems, "このメールを削除(ごみ箱へ移動)する(&D)");
        return;
    }
    // Outside folders the delete is a purge; only the trash and junk lists also offer to restore,
    // and other non-folder lists get the purge alone.
    menu.Item(kDeleteItems, "このメールを完全削除する(&P)");
    if (listId == store::kTrashListId || listId == store::kJunkListId)
        menu.Item(kRestore, "このメールを戻す(&R)");
}

// Built as its own item list so the one-row menu can nest it as the reply submenu.
frame::PopupItems ReplyItems() {
    return frame::PopupBuilder()
        .Item(kReply, "このメールを送信者に返信する(&Y)...")
        .Item(kReplyAll, "このメールを全員に返信する(&O)...")
        .Item(kForward, "このメールを転送する(&X)...")
        .Item(kRedirect, "このメールを回送する(&K)...")
        .Item(kNewMailToSender, "この宛先に新規メールを作成する(&N)...")
        .Take();
}

void AddNoSelection(frame::PopupBuilder& menu, const PopupContext& context) {
    const int id = context.listId;
    // The paste offer needs a pending copy list and is left off the trash and the other program's
    // folders.
    if (id != store::kTrashListId && id != store::kOtherProgramsListId && context.options.copyListPending)
        menu.Item(kPasteCopyList, store::kPasteCopyListCaption).Separator();
    // An empty folder that is not an account's own receive folder may go.
    if (context.folder && (context.folder->kind != 0 || context.folder->nestingLevel != 0) &&
        context.selection.rowCount == 0)
        menu.Item(kDeleteFolder, store::FolderCommandCaption(kDeleteFolder));
    // Both captions run the same rebuild command; only the other program's folders call it a
    // reload.
    menu.Item(kRebuildList, id == store::kOtherProgramsListId
                                ? "このフォルダのメールリストを再読み込みする(&W)"
                                : "このフォルダのメールリストを再構築する(&W)");
}

void AddSeveralSelected(frame::PopupBuilder& menu, const PopupContext& context,
                        const frame::PopupItems& marks) {
    const int id = context.listId;
    // With several rows the other program's folders offer only the import items, with no
    // properties entry.
    if (id == store::kOtherProgramsListId) {
        AddOtherProgramItems(menu, context);
        return;
    }
    // Deleted items get purge, restore and mark items only, with no read state, copy, export or
    // sender items.
    if (IsDeletedItemRow(context)) {
        menu.Item(kDeleteItems, "このアイテムを完全削除する(&P)")
            .Item(kRestore, "このアイテムを戻す(&R)")
            .Separator()
            .Submenu("このアイテムをマークする", marks)
            .Item(kClearMark, "このアイテムのマークを消す(&M)");
        return;
    }
    AddDeleteItems(menu, id);
    menu.Item(kMarkRead, "このメールを既読にする(&A)")
        .Item(kMarkUnread, "このメールを未読にする(&B)")
        .Submenu("このメールをマークする", marks)
        .Item(kClearMark, "このメールのマークを消す(&M)")
        .Separator()
        .Item(kCopyToCopyList, store::kCopyToCopyListCaption)
        .Item(kExportSelected, store::kExportSeveralCaption)
        .Item(kSaveToDesktop, kSaveEmlToDesktopCaption)
        .Item(kCopyToFolder, "このメールをメールフォルダに複写または移動する(&J)...");
    // Sender registration is offered only on received-mail lists; with several rows the junk entry
    // is added without the shown-mail check that one row makes.
    if (store::IsReceivedMailListId(id))
        menu.Separator()
            .Item(kAddSenderToAddressList, "このメールの差出人を宛先リストに追加する(&L)")
            .Item(kAddSenderToJunk, "このメールの差出人を迷惑メールリストに追加する(&S)");
}

void AddOneSelected(frame::PopupBuilder& menu, const PopupContext& context, const frame::PopupItems& marks) {
    const int id = context.listId;
    const PopupSelection& row = context.selection;
    if (id == store::kOtherProgramsListId) {
        AddOtherProgramItems(menu, context);
        menu.Separator().Item(kItemProperties, "プロパティ(&Z)");
        return;
    }
    if (IsDeletedItemRow(context)) {
        menu.Item(kDeleteItems, "このアイテムを完全削除する(&P)")
            .Item(kRestore, "このアイテムを戻す(&R)")
            .Submenu("このアイテムをマークする", marks);
        // The clear item appears only when the row carries a mark.
        if (row.hasMark)
            menu.Item(kClearMark, "このアイテムのマークを消す(&M)");
        // Export is offered only when the row's flags hold one of the exportable origin bits.
        if (row.flags & kExportableItems)
            menu.Item(kExportSelected, store::kExportSelectedCaption);
        menu.Separator().Item(kItemProperties, "プロパティ(&Z)");
        return;
    }
    AddDeleteItems(menu, id);
    menu.Submenu("このメールに返信する", ReplyItems());
    // Only the opposite of the row's current read state is offered.
    if (row.read)
        menu.Item(kMarkUnread, "このメールを未読にする(&B)");
    else
        menu.Item(kMarkRead, "このメールを既読にする(&A)");
    menu.Submenu("このメールをマークする", marks);
    if (row.hasMark)
        menu.Item(kClearMark, "このメールのマークを消す(&M)");
    menu.Separator();
    // The trash gets neither copy-list item; here the paste uses the plain caption, unlike the
    // empty-selection menu.
    if (id != store::kTrashListId) {
        menu.Item(kCopyToCopyList, store::kCopyToCopyListCaption);
        if (context.options.copyListPending)
            menu.Item(kPasteCopyList, store::kPasteCopyListPlainCaption);
    }
    menu.Item(kExportSelected, store::kExportSelectedCaption)
        .Item(kSaveToDesktop, kSaveEmlToDesktopCaption)
        .Item(kCopyToFolder, "このメールをメールフォルダに複写または移動する(&J)...");
    if (store::IsReceivedMailListId(id)) {
        menu.Separator()
            .Item(kAddSenderToAddressList, "このメールの差出人を宛先リストに追加する(&L)")
            .Item(kMakeGroupFromMail, "このメールの関係者のグループリストを作成する(&G)...");
        // This depends on the shown mail's junk flag, not on the selected row.
        if (context.shown.junk)
            menu.Item(kAddSenderToJunk, "このメールの差出人を迷惑メールリストに追加する(&S)");
    }
    menu.Separator().Item(kItemProperties, "プロパティ(&Z)");
}

} // namespace

// Mark i + 1 gets command firstCommand + i and that mark's symbol; with firstCommand 500, mark 1
// is 500 and mark 8 is 507.
frame::PopupItems MarkItems(int firstCommand) {
    frame::PopupBuilder items;
    for (int i = 0; i < 8; ++i)
        items.Mark(firstCommand + i, i + 1, store::MarkSymbol(i + 1).symbol);
    return items.Take();
}

frame::PopupItems MailListPopup(const PopupContext& context) {
    // The marks are built even for the empty-selection menu, which never uses them.
    const frame::PopupItems marks = MarkItems(kFirstMailMark);
    frame::PopupBuilder menu;
    // selectedCount picks the branch; rowCount is only consulted for the empty-folder delete
    // check.
    if (context.selection.selectedCount == 0)
        AddNoSelection(menu, context);
    else if (context.selection.selectedCount > 1)
        AddSeveralSelected(menu, context, marks);
    else
        AddOneSelected(menu, context, marks);
    return menu.Take();
}

} // namespace mainwnd
