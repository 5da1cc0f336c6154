/*
 * Builds the right-click menus of the item lists. ListPopup dispatches on context.listId to one
 * builder per list kind, and sends received-mail lists to MailListPopup. Each builder reads
 * context.selection (and, for addresses, the view kind) and returns the items, where an empty
 * result means no menu.
 */
#include <string>

#include "mainwnd/ListPopups.h"
#include "mainwnd/PopupCommands.h"
#include "store/ListIds.h"

namespace mainwnd {

using namespace popupcmd;

// Three shapes: no rows or nothing selected gives rebuild alone; several selected give send,
// delete and export; one selected adds edit and Properties.
frame::PopupItems PendingListPopup(const PopupContext& context) {
    const PopupSelection& s = context.selection;
    frame::PopupBuilder menu;
    if (s.rowCount == 0 || s.selectedCount == 0)
        return menu.Item(kRebuildList, "このフォルダのメールリストを再構築する(&W)").Take();
    if (s.selectedCount > 1)
        return menu.Item(kSendHeld, "この未送信アイテムを送信する(&S)")
            .Item(kPurgeSendItems, "この未送信アイテムを削除する(&D)")
            .Item(kExportSelected, "この未送信アイテムをエクスポートする(&X)")
            .Take();
    return menu.Item(kSendHeld, "この未送信アイテムを送信する(&S)")
        .Item(kEditPending, "この未送信アイテムを編集する(&E)...")
        .Item(kPurgeSendItems, "この未送信アイテムを削除する(&D)")
        .Item(kExportSelected, "この未送信アイテムをエクスポートする(&X)")
        .Separator()
        .Item(kItemProperties, "プロパティ(&Z)")
        .Take();
}

// Unlike the pending list, rebuild is appended after the selection branch instead of returned
// early; with nothing selected it is the whole menu.
frame::PopupItems SentListPopup(const PopupContext& context) {
    const PopupSelection& s = context.selection;
    frame::PopupBuilder menu;
    if (s.selectedCount > 1)
        menu.Item(kPurgeSendItems, "この送信情報を削除する(&D)")
            .Item(kExportSelected, "この送信情報をエクスポートする(&X)");
    else if (s.selectedCount == 1)
        menu.Item(kEditSendItem, "この送信情報を編集する(&E)...")
            .Item(kPurgeSendItems, "この送信情報を削除する(&D)")
            .Item(kExportSelected, "この送信情報をエクスポートする(&X)")
            .Separator()
            .Item(kItemProperties, "プロパティ(&Z)");
    // An empty list and a list with nothing selected offer one rebuild.
    if (s.rowCount == 0 || s.selectedCount == 0)
        menu.Item(kRebuildList, "このフォルダのメールリストを再構築する(&W)");
    return menu.Take();
}

// Several selected give delete, attributes and export. None selected gives new draft, new template
// and rebuild. One selected gives edit, delete, a new item of the record's own kind, attributes,
// export and Properties.
frame::PopupItems DraftsListPopup(const PopupContext& context) {
    const PopupSelection& s = context.selection;
    frame::PopupBuilder menu;
    if (s.selectedCount > 1)
        return menu.Item(kPurgeSendItems, "このアイテムを削除する(&D)")
            .Item(kDraftAttributes, "このアイテムの属性を変更する(&A)")
            .Item(kExportSelected, "このアイテムをエクスポートする(&X)")
            .Take();
    if (s.selectedCount == 0)
        return menu.Item(kNewDraft, "新しく下書きメールを作成する(&N)...")
            .Item(kNewTemplate, "新しく定型メールを作成する(&F)...")
            .Separator()
            .Item(kRebuildList, "このフォルダのメールリストを再構築する(&W)")
            .Take();
    // A template ("L") is kept when sent, a draft ("N") goes: the wording follows the record.
    const std::string what = s.isTemplate ? "この定型メール" : "この下書きメール";
    menu.Item(kEditSendItem, what + "を編集（送信）する(&Y)...")
        .Separator()
        .Item(kPurgeSendItems, what + "を削除する(&D)");
    // Only the new-item command matching the selected record's kind is offered.
    if (s.isTemplate)
        menu.Item(kNewTemplate, "新しく定型メールを作成する(&F)...");
    else
        menu.Item(kNewDraft, "新しく下書きメールを作成する(&N)...");
    return menu.Item(kDraftAttributes, what + "の属性を変更する(&A)")
        .Item(kExportSelected, "このアイテムをエクスポートする(&X)")
        .Separator()
        .Item(kItemProperties, "プロパティ(&Z)")
        .Take();
}

// One marks submenu, built from kFirstAddressMark, serves both the several-item and one-item
// menus.
frame::PopupItems AddressListPopup(const PopupContext& context) {
    const PopupSelection& s = context.selection;
    const frame::PopupItems marks = MarkItems(kFirstAddressMark);
    frame::PopupBuilder menu;
    if (s.selectedCount > 1)
        return menu.Item(kNewMailToEntries, "この宛先にメールを作成する(&N)...")
            .Separator()
            .Item(kPurgeAddresses, "このアイテムを削除する(&D)")
            .Item(kCopyAddressItems, "このアイテムをクリップボードにコピーする(&C)")
            .Submenu("このアイテムをマークする", marks)
            .Item(kClearAddressMarks, "このアイテムのマークを消す(&M)")
            .Separator()
            .Item(kNewGroupList, "新規にグループリストを作成する(&G)...")
            .Take();
    if (s.selectedCount == 1) {
        // A group list gets mailing to the group plus member change and add; a plain entry gets
        // mailing to it. Both then get change, delete and copy with wording to match.
        if (s.isGroupList)
            menu.Item(kNewMailToGroups, "このグループリストにメールを作成する(&N)...")
                .Separator()
                .Item(kChangeGroupMembers, "このグループリストのメールアドレスを変更する(&U)...")
                .Item(kAddGroupMembers, "このグループリストにメールアドレスを追加する(&A)...")
                .Separator()
                .Item(kChangeItem, "このアイテムを変更する(&H)...")
                .Item(kPurgeAddresses, "このアイテムを削除する(&D)")
                .Item(kCopyAddressItems,
                      "このグループリストのメールアドレスをクリップボードにコピーする(&C)");
        else
            menu.Item(kNewMailToEntries, "この宛先にメールを作成する(&N)...")
                .Separator()
                .Item(kChangeItem, "このアイテムを変更する(&H)...")
                .Item(kPurgeAddresses, "このアイテムを削除する(&D)")
                .Item(kCopyAddressItems, "このメールアドレスをクリップボードにコピーする(&C)");
        menu.Submenu("このアイテムをマークする", marks);
        // For one item, clear marks appears only when it has a mark; with several selected it is
        // always offered.
        if (s.hasMark)
            menu.Item(kClearAddressMarks, "このアイテムのマークを消す(&M)");
        menu.Separator();
    }
    // New entry and new group close the one- and no-selection menus; rebuild needs nothing
    // selected in the address-list view, and Properties needs exactly one.
    menu.Item(kNewAddressEntry, "新規に宛先を追加する(&L)...")
        .Item(kNewGroupList, "新規にグループリストを作成する(&G)...");
    if (context.viewKind == store::kViewAddressList && s.selectedCount == 0)
        menu.Separator().Item(kRebuildList, "このフォルダのメールリストを再構築する(&W)");
    if (s.selectedCount == 1)
        menu.Separator().Item(kAddressProperties, "プロパティ(&Z)");
    return menu.Take();
}

// Group members get a fixed menu whatever is selected.
frame::PopupItems GroupMemberPopup() {
    return frame::PopupBuilder()
        .Item(kNewMailToEntries, "この宛先にメールを作成する(&N)...")
        .Separator()
        .Item(kChangeItem, "この宛先を変更する(&H)...")
        .Item(kPurgeAddresses, "この宛先を削除する(&D)")
        .Item(kCopyMemberAddresses, "メールアドレスをクリップボードにコピーする(&C)")
        .Take();
}

frame::PopupItems JunkSenderPopup(const PopupContext& context) {
    const PopupSelection& s = context.selection;
    frame::PopupBuilder menu;
    // Delete needs a selection. Delete-all needs rows and at most one selected, and puts the row
    // count in its caption; e.g. 12 rows show 12.
    if (s.selectedCount > 0)
        menu.Item(kDeleteJunkEntries, "このアイテムを削除する(&D)");
    if (s.selectedCount <= 1 && s.rowCount > 0)
        menu.Item(kDeleteAllJunkEntries, "全てのアイテム(" + std::to_string(s.rowCount) + "件)を削除する(&A)")
            .Separator();
    // Customize is always added last, so even an empty list shows a menu.
    return menu.Item(kCustomizeJunkList, "フォルダをカスタマイズする(&C)...").Take();
}

// No rows or no selection gives an empty list and so no menu.
frame::PopupItems SendBoxPopup(const PopupContext& context) {
    if (context.selection.rowCount == 0 || context.selection.selectedCount == 0)
        return {};
    return frame::PopupBuilder().Item(kDeleteSendBoxItem, "このアイテムを削除する").Take();
}

frame::PopupItems ListPopup(const PopupContext& context) {
    switch (context.listId) {
    case store::kPendingListId:
        return PendingListPopup(context);
    case store::kSentListId:
        return SentListPopup(context);
    case store::kDraftsListId:
        return DraftsListPopup(context);
    case store::kAddressListId:
        return AddressListPopup(context);
    case store::kGroupListId:
        return GroupMemberPopup();
    case store::kJunkSenderListId:
        return JunkSenderPopup(context);
    case store::kBroadcastBoxListId:
        return SendBoxPopup(context);
    default:
        // For ids not handled above, received-mail lists get the mail menu and all others get no
        // menu.
        return store::IsReceivedMailListId(context.listId) ? MailListPopup(context) : frame::PopupItems{};
    }
}

} // namespace mainwnd
