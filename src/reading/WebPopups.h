#pragma once
// The right-click menus of the web-mail controls (the tab strip, the login, password and home
// buttons, the signature buttons) and of the content view, by the code their click posts, and
// what a choice asks of the web side.

#include <string>

#include "common/AccountRecords.h"
#include "frame/PopupMenu.h"

namespace reading {

// Codes the right clicks post with the web-menu message.
constexpr int kWebMenuAddTab = 0;
constexpr int kWebMenuLogin = 1;
constexpr int kWebMenuPassword = 2;
constexpr int kWebMenuHome = 3;
constexpr int kWebMenuTab = 10; // argument: the tab under the pointer
constexpr int kWebMenuSignature1 = 100;
constexpr int kWebMenuSignature3 = 102;
constexpr int kWebMenuContentView = 1000;

// The menu of a code; empty when it has nothing to offer (tab 0, a signature without text, an
// unknown code).
frame::PopupItems WebPopup(int code, int argument, const common::CSignatureSet& signatures);

enum class WebMenuAction {
    None,
    DeleteSelectedTab, // the selected tab of the strip
    SetLogin,          // the tab's login name (`login`) or password
    CopyLoginToClipboard,
    SetHomePage,   // the shown page becomes the home page
    DeleteTab,     // the tab `tab`
    GoToTabStart,  // the current tab to the start page of tab `tab`
    CopySignature, // signature `signature` (0-2) to the clipboard
    ContentCopy,   // the content view's copy, select-all and item properties
    ContentSelectAll,
    ItemProperties,
    FindInTab, // the shown web tab searched for `text` (the search button's right click)
};

struct WebMenuChoice {
    WebMenuAction action = WebMenuAction::None;
    int tab = -1;
    bool login = false; // the login name, not the password
    int signature = -1;
    std::string text;
    bool operator==(const WebMenuChoice&) const = default;
};

// What the web side does when `command` was chosen from the menu of `code`.
WebMenuChoice DecideWebMenuChoice(int code, int argument, int command);
// The handler's answer: 1, but 0 for a signature menu left without a choice.
int WebMenuResult(int code, int command);

// The web side's part: the web-mail tabs and the content view carry out what their menus chose
// (the signature copies are the window's own).
class WebMenuPort {
public:
    virtual ~WebMenuPort() = default;
    virtual void OnWebMenuChoice(const WebMenuChoice& choice) = 0;
};

} // namespace reading
