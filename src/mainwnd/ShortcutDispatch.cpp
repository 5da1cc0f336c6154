#include "mainwnd/ShortcutDispatch.h"

#include <iterator>

#include "mainwnd/ControlIds.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

// Commands that no other table of this library names.
constexpr int kCmdNewFolder = 1617;
constexpr int kCmdCopyMailToClipboard = 1819;
constexpr int kCmdFindInWebPage = 60112;
// The list filters that Alt+F1 to Alt+F7 choose, in key order.
constexpr int kFilterCommands[] = {9002, 9005, 9008, 9006, 9007, 9009, 9010};

enum class Rule {
    Post,       // post when the command's control is neither hidden nor disabled
    PostDirect, // post without that test
    WebPost,    // in the web-mail view only, with the test
};

struct KeyRow {
    int key;
    Rule rule;
    int command;
};

constexpr KeyRow kAltKeys[] = {
    {kKeyEnter, Rule::Post, kCmdItemProperties},
    {kKeyHome, Rule::WebPost, kWebHome},
    {kKeyLeft, Rule::WebPost, kWebBack},
    {kKeyRight, Rule::WebPost, kWebForward},
};

constexpr KeyRow kCtrlShiftKeys[] = {
    {kKeyUp, Rule::Post, kMailFontLarger},
    {kKeyDown, Rule::Post, kMailFontSmaller},
    {'A', Rule::Post, kCmdMarkAllRead},
    {'B', Rule::Post, kBtnAddressBook},
    {'C', Rule::Post, kCmdNewAddressEntry},
    {'F', Rule::Post, kBtnSearch},
    {'G', Rule::Post, kBtnMark},
    {'R', Rule::PostDirect, kBtnReplyAll},
    {'S', Rule::PostDirect, kCmdNewGroupList},
    {'T', Rule::WebPost, kWebAddTab},
    {'V', Rule::Post, kCmdToggleToolView},
    {'X', Rule::PostDirect, kBtnFolderBack},
    {'Y', Rule::PostDirect, kCmdCopyMailToClipboard},
    {'Z', Rule::WebPost, kWebHistory},
};

constexpr KeyRow kCtrlKeys[] = {
    {kKeyDown, Rule::Post, kBtnNextUnread},  {'B', Rule::Post, kCmdSelectAll},
    {'F', Rule::Post, kBtnForward},          {'G', Rule::Post, kToggleContentView},
    {'H', Rule::WebPost, kWebFavorites},     {'I', Rule::Post, kShowItemAgain},
    {'K', Rule::Post, kBtnRedirect},         {'M', Rule::Post, kBtnReceive},
    {'N', Rule::Post, kBtnNewMail},          {'Q', Rule::Post, kBtnRead},
    {'S', Rule::Post, kCmdToggleSearchView}, {'W', Rule::Post, kCmdToggleMainButtons},
    {'Y', Rule::Post, kCmdShowAddressList},
};

constexpr KeyRow kPlainKeys[] = {
    {kKeyF1, Rule::WebPost, kWebId},
    {kKeyF1 + 1, Rule::WebPost, kWebPassword},
};

constexpr ShortcutAction kNotHandled{};

constexpr ShortcutAction Handled(ShortcutKind kind, int value = 0) {
    return {kind, value, true};
}

bool IsWebView(const ShortcutInput& in) {
    return in.viewKind == store::kViewWebMail;
}

// Posts the command unless its control is hidden or disabled, in which case the key goes on.
ShortcutAction PostIfAvailable(const ShortcutInput& in, int command) {
    if (in.controlBlocked && in.controlBlocked(command))
        return kNotHandled;
    return Handled(ShortcutKind::PostCommand, command);
}

const KeyRow* FindRow(const KeyRow* begin, const KeyRow* end, int key) {
    for (const KeyRow* row = begin; row != end; ++row)
        if (row->key == key)
            return row;
    return nullptr;
}

template <std::size_t N> ShortcutAction FromTable(const KeyRow (&table)[N], const ShortcutInput& in) {
    const KeyRow* row = FindRow(table, table + N, in.key.key);
    if (!row)
        return kNotHandled;
    switch (row->rule) {
    case Rule::PostDirect:
        return Handled(ShortcutKind::PostCommand, row->command);
    case Rule::WebPost:
        if (!IsWebView(in))
            return kNotHandled;
        return PostIfAvailable(in, row->command);
    case Rule::Post:
        return PostIfAvailable(in, row->command);
    }
    return kNotHandled;
}

ShortcutAction AltKey(const ShortcutInput& in) {
    const int key = in.key.key;
    if (in.key.shift) {
        if (key == kKeyHome && !in.key.ctrl && IsWebView(in))
            return Handled(ShortcutKind::SetHomePosition);
        return kNotHandled;
    }
    if (in.key.ctrl)
        return kNotHandled;
    if (key >= kKeyF1 && key < kKeyF1 + static_cast<int>(std::size(kFilterCommands))) {
        // The list filters only apply to a mail folder or the junk list.
        if (!store::IsFolderOrJunkListId(in.currentListId))
            return kNotHandled;
        return PostIfAvailable(in, kFilterCommands[key - kKeyF1]);
    }
    return FromTable(kAltKeys, in);
}

ShortcutAction CtrlShiftKey(const ShortcutInput& in) {
    switch (in.key.key) {
    case kKeyTab:
        return IsWebView(in) ? Handled(ShortcutKind::SelectAdjacentWebTab, 0) : kNotHandled;
    case 'E':
        return in.folderGroupShown ? PostIfAvailable(in, kCmdNewFolder) : kNotHandled;
    case 'I':
        return Handled(ShortcutKind::ShowFirstFolder);
    case 'O':
        return Handled(ShortcutKind::ShowPending);
    case 'W':
        return IsWebView(in) ? Handled(ShortcutKind::DeleteWebTab, -1) : kNotHandled;
    default:
        return FromTable(kCtrlShiftKeys, in);
    }
}

ShortcutAction CtrlKey(const ShortcutInput& in) {
    const int key = in.key.key;
    if (key >= '1' && key <= '9') {
        if (!IsWebView(in))
            return kNotHandled;
        return Handled(ShortcutKind::SelectWebTab, key == '9' ? -1 : key - '1');
    }
    switch (key) {
    case kKeyTab:
        return IsWebView(in) ? Handled(ShortcutKind::SelectAdjacentWebTab, 1) : kNotHandled;
    case 'E':
        if (IsWebView(in)) {
            // The page's find is posted, and the key still reaches the page.
            ShortcutAction find = PostIfAvailable(in, kCmdFindInWebPage);
            find.handled = false;
            return find;
        }
        return in.quickSearchUsable ? Handled(ShortcutKind::FocusQuickSearch) : kNotHandled;
    case 'O':
        return Handled(ShortcutKind::OpenItemInViewer);
    case 'R':
        return PostIfAvailable(in, IsWebView(in) ? kWebReload : kBtnReply);
    default:
        return FromTable(kCtrlKeys, in);
    }
}

ShortcutAction PlainKey(const ShortcutInput& in) {
    switch (in.key.key) {
    case kKeyTab:
        return ToggleTreeListFocus(in);
    case kKeyEnter:
        if (in.focusControl == kWebAddressCombo)
            return Handled(ShortcutKind::GoToTypedUrl);
        if (in.focusControl == kQuickSearchEdit)
            return Handled(ShortcutKind::QuickFind);
        return kNotHandled;
    case kKeyUp:
        return in.focusControl == kFolderTree ? Handled(ShortcutKind::SelectPrevFolder) : kNotHandled;
    case kKeyDown:
        return in.focusControl == kFolderTree ? Handled(ShortcutKind::SelectNextFolder) : kNotHandled;
    case kKeyDelete:
        return store::IsItemListId(in.focusControl) ? PostIfAvailable(in, kBtnDelete) : kNotHandled;
    default:
        return FromTable(kPlainKeys, in);
    }
}

} // namespace

ShortcutAction DispatchShortcutKey(const ShortcutInput& in) {
    const KeyPress& key = in.key;
    if (key.systemKey)
        return AltKey(in);
    if (key.ctrl && key.shift)
        return CtrlShiftKey(in);
    if (key.shift)
        return key.key == kKeyDelete ? PostIfAvailable(in, kBtnDelete) : kNotHandled;
    if (key.ctrl)
        return CtrlKey(in);
    return PlainKey(in);
}

ShortcutAction ToggleTreeListFocus(const ShortcutInput& in) {
    if (in.focusControl == kFolderTree) {
        if (in.currentListId == 0)
            return in.webBrowserExists ? Handled(ShortcutKind::FocusWebBrowser) : kNotHandled;
        return in.currentListHasControl ? Handled(ShortcutKind::FocusCurrentList) : kNotHandled;
    }
    // Back to the tree. The key ends here too: left to go on, the focus chain would carry the focus
    // past the tree at once, and Tab could never reach it from the list.
    if (in.currentListId != 0 && in.focusControl == in.currentListId)
        return Handled(ShortcutKind::FocusFolderTree);
    return kNotHandled;
}

} // namespace mainwnd
