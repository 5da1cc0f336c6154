/*
 * Holds the fixed table of the 26 bar buttons and the lookups on it. Each row's view-kind mask is
 * built by the constexpr helpers. Its rank is compared with ButtonBarSlots when the bar is laid
 * out. Its optional state check reads a frame::ButtonState filled by the window. The table is
 * static and returned by reference, so the row pointers stay valid for the whole run.
 */
#include "mainwnd/ButtonTable.h"

#include "addressbook/AddressCommandIds.h"
#include "common/MailRecords.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/MainCommandIds.h"
#include "reading/ReadingIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

#include <initializer_list>

namespace mainwnd {

namespace {

// Sets one bit per listed kind. For example, Kinds({0, 1, 6}) = 1 + 2 + 64 = 0x43. Kinds must stay
// below 16, or the bit is lost in the narrowing to 16 bits.
constexpr uint16_t Kinds(std::initializer_list<int> kinds) {
    uint16_t bits = 0;
    for (int kind : kinds)
        bits = static_cast<uint16_t>(bits | (1u << kind));
    return bits;
}

// 0x7FF sets the eleven bits 0 to 10.
constexpr uint16_t kAllKinds = 0x7FF; // view kinds 0-10

constexpr uint16_t AllKindsBut(int kind) {
    // For example, AllKindsBut(9) = 0x7FF with bit 9 (0x200) cleared, which is 0x5FF.
    return static_cast<uint16_t>(kAllKinds & ~(1u << kind));
}

using frame::ButtonState;

bool ShownMailHasHtml(const ButtonState& state) {
    // Only the first selected row's flags are looked at. The sent list never counts, and neither
    // does a list with nothing selected.
    return !state.shownListIsSent && state.selectedCount > 0 &&
           (state.firstSelectedFlags & common::kHeaderHasHtml) != 0;
}

bool UnreadRowExists(const ButtonState& state) {
    return state.unreadRowExists;
}

bool CanGoBack(const ButtonState& state) {
    return state.canGoBack;
}

bool PendingItemsShown(const ButtonState& state) {
    // The send button needs the pending tree item shown and pending items present. Either alone is
    // not enough.
    return state.pendingTreeItemShown && state.pendingItemsExist;
}

// Marks are kept in the folders' mark column; the trash keeps its own.
bool MarkColumnKept(const ButtonState& state) {
    // Views other than received mail always pass, and so does the trash. Other received-mail views
    // pass only when the folders keep a mark column.
    return !store::IsReceivedMailView(state.viewKind) || state.viewKind == store::kViewTrash ||
           state.foldersHaveMarkColumn;
}

// Row fields in order: command, caption, icon name, view-kind mask, needs rows, single, rank, tool
// tip, optional check. A rank-1 button is placed whenever one slot fits. The rank-26 backup button
// needs (width - 10) / 45 of at least 26, which means a client width of at least 1180.
constexpr std::array<BarButton, kButtonCount> kButtons = {{
    {kBtnReceive, "受信&R", "receive", kAllKinds, false, false, 1,
     "メールを受信します。右クリックでサーバーを選択できます"},
    {kBtnNextUnread, "未読&G", "next-unread", kAllKinds, false, false, 1,
     "一覧表の次の未読アイテムを表示します", UnreadRowExists},
    {kBtnFolderBack, "前ﾌｫﾙﾀﾞ", "folder-back", kAllKinds, false, false, 22, "フォルダの操作を戻します",
     CanGoBack},
    {kBtnHistoryBack, "戻る", "history-back", AllKindsBut(9), false, false, 1,
     "ひとつ前のメールを表示します。右クリックで履歴メニューを表示します"},
    {kBtnHistoryForward, "進む", "history-forward", AllKindsBut(9), false, false, 23,
     "ひとつ後のメールを表示します"},
    {kBtnNextItem, "次へ", "next-item", Kinds({0, 1, 2, 3, 4, 5, 6, 7, 10}), true, false, 24,
     "次のアイテムを表示します。右クリックで最後尾のアイテムを表示します"},
    {kBtnPrevItem, "前へ", "prev-item", Kinds({0, 1, 2, 3, 4, 5, 6, 7, 10}), true, false, 25,
     "前のアイテムを表示します。右クリックで先頭のアイテムを表示します"},
    {compose::kBtnNewMail, "新規&N", "new-mail", AllKindsBut(8), false, false, 1,
     "新しくメールを作成します。右クリックで署名を選択して作成できます"},
    {compose::kBtnReply, "返信&Y", "reply", Kinds({0, 1, 6, 7, 10}), true, true, 1,
     "選択しているメールに返信します"},
    {compose::kBtnReplyAll, "全返&Q", "reply-all", Kinds({0, 1, 6, 7, 10}), true, true, 14,
     "選択しているメールの関係者全員に返信します"},
    {compose::kBtnForward, "転送&X", "forward", Kinds({0, 1, 6, 7, 10}), true, true, 15,
     "選択しているメールを転送します"},
    {compose::kBtnRedirect, "回送&K", "redirect", Kinds({0, 1, 6, 7, 10}), true, true, 16,
     "選択しているメールを回送します"},
    {transport::kBtnSend, "送信&W", "send", AllKindsBut(8), false, false, 17, "未送信のメールを送信します",
     PendingItemsShown},
    {addressbook::kBtnAddressBook, "宛先", "address-book", Kinds({0, 1, 2, 3, 4, 5, 6, 7, 10}), false, false,
     18, "名簿ダイアログを表示します"},
    {transport::kBtnServer, "ｻｰﾊﾞｰ", "server", kAllKinds, false, false, 11, "サーバーの操作を行います"},
    {reading::kBtnFullScreen, "全画&C", "full-screen", Kinds({0, 1, 4, 6, 7, 10}), true, true, 12,
     "フルスクリーンでアイテムを表示します"},
    {reading::kBtnHtml, "HTML&O", "html", Kinds({0, 1, 2, 4, 5, 6, 7, 10}), true, true, 1,
     "HTML表示とテキスト表示を切り替えます", ShownMailHasHtml},
    {store::kBtnDelete, "削除&D", "delete", Kinds({0, 1, 2, 3, 4, 5, 6, 7, 10}), true, false, 13,
     "選択されているアイテムを削除します、右クリックで複数フォルダのアイテムが削除できます"},
    {store::kBtnMark, "ﾏｰｸ", "mark", Kinds({0, 1, 2, 3, 4, 5, 6, 10}), true, false, 19,
     "選択しているアイテムにマークを付加します。右クリックでマーク一覧メニューを表示します", MarkColumnKept},
    {store::kBtnRead, "既読&A", "read", Kinds({0, 1, 6, 10}), true, false, 20,
     "選択しているメールを既読にします。右クリックですべてのメールを既読にできます"},
    {store::kBtnUnread, "未読&B", "unread", Kinds({0, 1, 6, 10}), true, false, 21,
     "選択しているメールを未読にします"},
    {reading::kBtnPrint, "印刷&P", "print", Kinds({0, 1, 2, 3, 4, 6, 7, 10}), true, true, 1,
     "選択しているアイテムを印刷します"},
    {store::kBtnSearch, "検索&S", "search", Kinds({0, 1, 2, 3, 4, 5, 6, 9, 10}), false, false, 1,
     "全フォルダの検索を行います。右クリックでこのメール内の検索を行います"},
    {settings::kBtnBackupList, "ﾊﾞｯｸｱｯﾌﾟ", "backup", Kinds({0, 1, 6}), true, false, 26,
     "表示しているフォルダのメールをバックアップします"},
    {kBtnHelp, "ﾍﾙﾌﾟ", "help", kAllKinds, false, false, 1, "現在のフォルダのヘルプファイルを表示します"},
    {settings::kBtnSettings, "設定&U", "settings", kAllKinds, false, false, 1, "設定ダイアログを表示します"},
}};

} // namespace

const std::array<BarButton, kButtonCount>& ButtonTable() {
    return kButtons;
}

const BarButton* FindButton(int command) {
    // This is a linear search that returns the first row whose command matches.
    for (const BarButton& row : kButtons)
        if (row.command == command)
            return &row;
    return nullptr;
}

} // namespace mainwnd
