/*
 * Builds each web control's right-click menu from the code its click posts, and maps the command
 * chosen back to an action for the web side. WebPopup and DecideWebMenuChoice must agree on the
 * command ids: a change to one menu's ids needs the same change in both.
 */
#include "reading/WebPopups.h"

#include <string>

namespace reading {

namespace {

// Command ids inside the menus; a signature item's id is kFirst plus the signature index, 100 to
// 102.
constexpr int kFirst = 100;
constexpr int kSecond = 101;
constexpr int kTabStart = 999;
constexpr int kContentCopy = 1000;
constexpr int kContentSelectAll = 1001;
constexpr int kContentProperties = 1002;

// Codes 100 to 102, one for each signature button.
bool IsSignatureCode(int code) {
    return code >= kWebMenuSignature1 && code <= kWebMenuSignature3;
}

} // namespace

frame::PopupItems WebPopup(int code, int argument, const common::CSignatureSet& signatures) {
    frame::PopupBuilder menu;
    switch (code) {
    case kWebMenuAddTab:
        menu.Item(kFirst, "選択中のタブを削除する");
        break;
    case kWebMenuLogin:
        menu.Item(kFirst, "IDを設定する").Separator().Item(kSecond, "IDをクリップボードにコピーする");
        break;
    case kWebMenuPassword:
        menu.Item(kFirst, "パスワードを設定する...")
            .Separator()
            .Item(kSecond, "パスワードをクリップボードにコピーする");
        break;
    case kWebMenuHome:
        menu.Item(kFirst, "ホームページを設定する");
        break;
    case kWebMenuTab:
        // The first tab is the home tab: it is neither deleted nor sent elsewhere; a click beside
        // the tabs (no index) offers nothing either.
        if (argument > 0)
            menu.Item(kFirst, "このタブを削除する")
                .WithIcon("delete")
                .Item(kTabStart, "このタブの初期ページに移動する")
                .WithIcon("history-back");
        break;
    case kWebMenuContentView:
        menu.Item(kContentCopy, "コピー(&C)")
            .WithIcon("compose-copy")
            .Item(kContentSelectAll, "全て選択(&A)")
            .WithIcon("compose-select-all")
            .Separator()
            .Item(kContentProperties, "プロパティ(&Z)");
        break;
    default:
        if (IsSignatureCode(code)) {
            // k runs 0 to 2: code 101 gives k 1, item id 101, and the caption numbers it 2. A
            // signature with empty text leaves the menu empty.
            const int k = code - kWebMenuSignature1;
            if (!signatures.texts[static_cast<size_t>(k)].empty())
                menu.Item(kFirst + k, "カーソルに署名" + std::to_string(k + 1) + "[" +
                                          signatures.names[static_cast<size_t>(k)] +
                                          "]をクリップボードにコピーする");
        }
        break;
    }
    return menu.Take();
}

// A command id is read only within the code it came from: the same kFirst means deleting a tab,
// setting a login or setting the home page, by code.
WebMenuChoice DecideWebMenuChoice(int code, int argument, int command) {
    WebMenuChoice choice;
    switch (code) {
    case kWebMenuAddTab:
        if (command == kFirst)
            choice.action = WebMenuAction::DeleteSelectedTab;
        break;
    case kWebMenuLogin:
    case kWebMenuPassword:
        choice.login = code == kWebMenuLogin;
        if (command == kFirst)
            choice.action = WebMenuAction::SetLogin;
        else if (command == kSecond)
            choice.action = WebMenuAction::CopyLoginToClipboard;
        break;
    case kWebMenuHome:
        if (command == kFirst)
            choice.action = WebMenuAction::SetHomePage;
        break;
    case kWebMenuTab:
        // The tab is kept even when no action follows; tab 0 or a click beside the tabs never
        // acts, matching the empty menu.
        choice.tab = argument;
        if (argument <= 0)
            break;
        if (command == kFirst)
            choice.action = WebMenuAction::DeleteTab;
        else if (command == kTabStart)
            choice.action = WebMenuAction::GoToTabStart;
        break;
    case kWebMenuContentView:
        if (command == kContentCopy)
            choice.action = WebMenuAction::ContentCopy;
        else if (command == kContentSelectAll)
            choice.action = WebMenuAction::ContentSelectAll;
        else if (command == kContentProperties)
            choice.action = WebMenuAction::ItemProperties;
        break;
    default:
        // Only the id WebPopup gave this signature's item matches; any other command leaves no
        // action.
        if (IsSignatureCode(code) && command == kFirst + (code - kWebMenuSignature1)) {
            choice.action = WebMenuAction::CopySignature;
            choice.signature = code - kWebMenuSignature1;
        }
        break;
    }
    return choice;
}

int WebMenuResult(int code, int command) {
    // 0 only for a signature code with command 0, a menu closed without a choice; every other case
    // answers 1.
    return IsSignatureCode(code) && command == 0 ? 0 : 1;
}

} // namespace reading
