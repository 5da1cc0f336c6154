#include "mainwnd/MainKeys.h"

#include <iterator>
#include <string>

#include "addressbook/AddressCommandIds.h"
#include "compose/ComposeLaunchIds.h"
#include "frame/CommandTable.h"
#include "frame/KeyBinding.h"
#include "mainwnd/KeyCommandIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/MenuBarTable.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"

namespace mainwnd {

namespace {

// Commands that no other table of this library names.
constexpr int kCmdNewFolder = 1617;
constexpr int kCmdCopyMailToClipboard = 1819;
constexpr int kCmdFindInWebPage = 60112;
// The list filters that Alt+F1 to Alt+F7 choose, in key order.
constexpr int kFilterCommands[] = {9002, 9005, 9008, 9006, 9007, 9009, 9010};

using When = bool (*)(const frame::KeyContext&);

enum How {
    kPost,   // posted, unless the command's control is hidden or disabled
    kDirect, // posted whatever its control
    kPassOn, // posted as kPost, and the key still reaches the focused control
    kAtOnce, // run while the key is handled, whatever a control
};

struct Key {
    int id;
    const char* key;
    How how = kPost;
    When when = nullptr;
};

bool Web(const frame::KeyContext& at) {
    return at.viewKind == store::kViewWebMail;
}

bool NotWeb(const frame::KeyContext& at) {
    return !Web(at);
}

bool TreeFocused(const frame::KeyContext& at) {
    return at.focusControl == kFolderTree;
}

const Key kKeys[] = {
    // Alt
    {kKeySetHomePosition, "Alt+Shift+Home", kAtOnce, Web},
    {kCmdItemProperties, "Alt+Return"},
    {reading::kWebHome, "Alt+Home", kPost, Web},
    {reading::kWebBack, "Alt+Left", kPost, Web},
    {reading::kWebForward, "Alt+Right", kPost, Web},
    // Ctrl+Shift
    {kKeyPrevWebTab, "Ctrl+Shift+Tab", kAtOnce, Web},
    {kCmdNewFolder, "Ctrl+Shift+E", kPost, [](const frame::KeyContext& at) { return at.folderGroupShown; }},
    {kKeyShowFirstFolder, "Ctrl+Shift+I", kAtOnce},
    {kKeyShowPending, "Ctrl+Shift+O", kAtOnce},
    {kKeyDeleteWebTab, "Ctrl+Shift+W", kAtOnce, Web},
    {reading::kMailFontLarger, "Ctrl+Shift+Up"},
    {reading::kMailFontSmaller, "Ctrl+Shift+Down"},
    {store::kCmdMarkAllRead, "Ctrl+Shift+A"},
    {addressbook::kBtnAddressBook, "Ctrl+Shift+B"},
    {addressbook::kCmdNewAddressEntry, "Ctrl+Shift+C"},
    {store::kBtnSearch, "Ctrl+Shift+F"},
    {store::kBtnMark, "Ctrl+Shift+G"},
    {compose::kBtnReplyAll, "Ctrl+Shift+R", kDirect},
    {addressbook::kCmdNewGroupList, "Ctrl+Shift+S", kDirect},
    {reading::kWebAddTab, "Ctrl+Shift+T", kPost, Web},
    {kCmdToggleToolView, "Ctrl+Shift+V"},
    {kBtnFolderBack, "Ctrl+Shift+X", kDirect},
    {kCmdCopyMailToClipboard, "Ctrl+Shift+Y", kDirect},
    {reading::kWebHistory, "Ctrl+Shift+Z", kPost, Web},
    // Shift
    {store::kBtnDelete, "Shift+Del"},
    // Ctrl
    {kKeyNextWebTab, "Ctrl+Tab", kAtOnce, Web},
    // In the web view the page's find is posted and the key still reaches the page.
    {kCmdFindInWebPage, "Ctrl+E", kPassOn, Web},
    {kKeyFocusQuickSearch, "Ctrl+E", kAtOnce,
     [](const frame::KeyContext& at) { return !Web(at) && at.quickSearchUsable; }},
    {kCmdOpenItemInViewer, "Ctrl+O", kDirect},
    {reading::kWebReload, "Ctrl+R", kPost, Web},
    {compose::kBtnReply, "Ctrl+R", kPost, NotWeb},
    {kBtnNextUnread, "Ctrl+Down"},
    {kCmdSelectAll, "Ctrl+B"},
    {compose::kBtnForward, "Ctrl+F"},
    {reading::kToggleContentView, "Ctrl+G"},
    {reading::kWebFavorites, "Ctrl+H", kPost, Web},
    {reading::kShowItemAgain, "Ctrl+I"},
    {compose::kBtnRedirect, "Ctrl+K"},
    {kBtnReceive, "Ctrl+M"},
    {compose::kBtnNewMail, "Ctrl+N"},
    {store::kBtnRead, "Ctrl+Q"},
    {kCmdToggleSearchView, "Ctrl+S"},
    {kCmdToggleMainButtons, "Ctrl+W"},
    {addressbook::kCmdShowAddressList, "Ctrl+Y"},
    // No modifier. Tab goes from the folder tree to the shown list (in the web-mail view the
    // selected tab's browser) and from the shown list back to the tree; it ends there too, or the
    // focus chain would carry the focus past the tree at once.
    {kKeyFocusWebBrowser, "Tab", kAtOnce,
     [](const frame::KeyContext& at) {
         return TreeFocused(at) && at.currentListId == 0 && at.webBrowserExists;
     }},
    {kKeyFocusCurrentList, "Tab", kAtOnce,
     [](const frame::KeyContext& at) {
         return TreeFocused(at) && at.currentListId != 0 && at.currentListHasControl;
     }},
    {kKeyFocusFolderTree, "Tab", kAtOnce,
     [](const frame::KeyContext& at) {
         return !TreeFocused(at) && at.currentListId != 0 && at.focusControl == at.currentListId;
     }},
    {kKeyGoToTypedUrl, "Return", kAtOnce,
     [](const frame::KeyContext& at) { return at.focusControl == reading::kWebAddressCombo; }},
    {kKeyQuickFind, "Return", kAtOnce,
     [](const frame::KeyContext& at) { return at.focusControl == kQuickSearchEdit; }},
    {kKeySelectPrevFolder, "Up", kAtOnce, TreeFocused},
    {kKeySelectNextFolder, "Down", kAtOnce, TreeFocused},
    {store::kBtnDelete, "Del", kPost,
     [](const frame::KeyContext& at) { return store::IsItemListId(at.focusControl); }},
    {kCmdFolderHelpKey, "F1", kPost, NotWeb},
    {reading::kWebId, "F1", kPost, Web},
    {reading::kWebPassword, "F2", kPost, Web},
};

frame::KeyBinding Binding(const char* key, How how, When when) {
    frame::KeyBinding binding;
    binding.key = key;
    if (when)
        binding.when = when;
    binding.direct = how == kDirect || how == kAtOnce;
    binding.passOn = how == kPassOn;
    binding.atOnce = how == kAtOnce;
    return binding;
}

} // namespace

void DescribeMainKeys(frame::CommandTable& table) {
    for (const Key& key : kKeys)
        table.AddKey(key.id, Binding(key.key, key.how, key.when));
    // The list filters only apply to a mail folder or the junk list.
    for (int i = 0; i < static_cast<int>(std::size(kFilterCommands)); ++i)
        table.AddKey(kFilterCommands[i], Binding(("Alt+F" + std::to_string(i + 1)).c_str(), kPost,
                                                 [](const frame::KeyContext& at) {
                                                     return store::IsFolderOrJunkListId(at.currentListId);
                                                 }));
    for (int tab = 0; tab <= kKeySelectLastWebTab - kKeySelectWebTab; ++tab)
        table.AddKey(kKeySelectWebTab + tab,
                     Binding(("Ctrl+" + std::to_string(tab + 1)).c_str(), kAtOnce, Web));
}

} // namespace mainwnd
