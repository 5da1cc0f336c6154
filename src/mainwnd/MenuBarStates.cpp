/*
 * Builds the items of one menu-bar popup when it opens. BuildMenuBarPopup first completes a copy
 * of the button state with the folder count and facts about the shown folder. It then takes that
 * popup's rows from MenuBarEntries, with captions and enabling from the command table. A per-popup
 * step follows: the receive item is moved and retitled, folder transfer items are added under a
 * copy or move header, or tool items are removed. Finally every unhandled command is greyed and
 * leftover separators are dropped. MenuFoldersOf turns the folder table into the ordinal-sorted
 * folder list the context carries.
 */
#include "mainwnd/MenuBarStates.h"

#include <algorithm>

#include "frame/CommandTable.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MenuBarTable.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

// Each nesting level indents a folder name by one full-width space.
constexpr std::string_view kIdeographicSpace = "　";

void Remove(std::vector<MenuBarItem>& items, int id) {
    // Separators share id 0, so they are spared here and left to TidySeparators.
    std::erase_if(items, [id](const MenuBarItem& item) { return item.id == id && !item.IsSeparator(); });
}

// Separators that would stand first, last or twice after removed items go too.
void TidySeparators(std::vector<MenuBarItem>& items) {
    // [sep, A, sep, sep, B, sep] becomes [A, sep, B].
    std::vector<MenuBarItem> kept;
    for (MenuBarItem& item : items) {
        if (item.IsSeparator() && (kept.empty() || kept.back().IsSeparator()))
            continue;
        kept.push_back(std::move(item));
    }
    while (!kept.empty() && kept.back().IsSeparator())
        kept.pop_back();
    items = std::move(kept);
}

bool Handled(const MenuBarContext& context, int id) {
    // Without a command table every command counts as unhandled.
    return context.commands && context.commands->HasHandler(id);
}

std::vector<MenuBarItem> BaseItems(int position, const MenuBarContext& context,
                                   const frame::ButtonState& state) {
    std::vector<MenuBarItem> items;
    for (const MenuBarEntry& entry : MenuBarEntries()) {
        if (entry.popup != position)
            continue;
        MenuBarItem item;
        item.id = entry.id;
        // Id-0 rows, such as separators and submenu holders, keep an empty caption and the default
        // enabling.
        if (entry.id != 0 && context.commands) {
            item.caption = context.commands->MenuText(entry.id);
            item.enabled = !context.commands->IsDisabled(entry.id, state);
        }
        if (entry.submenu.empty()) {
            items.push_back(std::move(item));
            continue;
        }
        // Consecutive rows naming the same submenu gather under one holder item. A row with that
        // name after another kind of item starts a new holder.
        if (items.empty() || items.back().caption != entry.submenu || items.back().submenu.empty()) {
            MenuBarItem submenu;
            submenu.caption = std::string(entry.submenu);
            items.push_back(std::move(submenu));
        }
        items.back().submenu.push_back(std::move(item));
    }
    return items;
}

std::string Indent(int level) {
    std::string indent;
    for (int i = 0; i < level; ++i)
        indent += kIdeographicSpace;
    return indent;
}

const MenuFolder* FolderOfList(const MenuBarContext& context, int listId) {
    for (const MenuFolder& folder : context.folders)
        if (folder.listId == listId)
            return &folder;
    return nullptr;
}

// Counts account receive folders; UserFolders treats this count as the first ordinal of the user
// folders.
int ServerFolderCount(const MenuBarContext& context) {
    return static_cast<int>(
        std::count_if(context.folders.begin(), context.folders.end(),
                      [](const MenuFolder& f) { return f.kind == store::kFolderAccountReceive; }));
}

// The receive item leads the popup and says what it does now.
void SendReceivePopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    auto receive =
        std::find_if(items.begin(), items.end(), [](const MenuBarItem& i) { return i.id == kBtnReceive; });
    if (receive == items.end())
        return;
    MenuBarItem item = std::move(*receive);
    items.erase(receive);
    if (context.receiveBusy) {
        // While receiving, the item becomes the stop command but keeps the text from the tab
        // onward, so the shortcut still shows.
        const size_t tab = item.caption.find('\t');
        item.caption = "受信中止(&R)" + (tab == std::string::npos ? std::string() : item.caption.substr(tab));
    }
    items.insert(items.begin(), std::move(item));
}

class FolderItems {
public:
    FolderItems(std::vector<MenuBarItem>& items, const MenuBarContext& context)
        : m_items(items), m_context(context) {}

    // Adds a blank separator and then a disabled header item that says copy or move, and records
    // mode 1 for copy, 0 for move.
    void Header(bool copy) {
        m_items.push_back({});
        m_items.push_back({kMenuTransferHeader, copy ? "コピー" : "移動", false, {}});
        mode = copy ? 1 : 0;
    }
    void Folder(const MenuFolder& folder, const std::string& lead, bool greyCurrent) {
        MenuBarItem item;
        // The command id is offset by the folder's ordinal, so a chosen item identifies its
        // folder.
        item.id = kCmdFirstFolderTransferItem + folder.ordinal;
        item.caption = lead + Indent(folder.nestingLevel) + folder.displayName;
        // With greyCurrent set, the folder whose list is currently shown cannot be chosen as its
        // own target.
        item.enabled = !(greyCurrent && folder.listId == m_context.state.currentListId);
        m_items.push_back(std::move(item));
    }
    // The user and outside folders whose directories exist, under one header.
    void UserFolders(bool greyCurrent, bool alwaysCopy) {
        const int first = ServerFolderCount(m_context);
        for (const MenuFolder& folder : m_context.folders) {
            // The header is added lazily, before the first folder that qualifies, so no header
            // appears when none does.
            if (folder.ordinal < first || !folder.directoryExists)
                continue;
            if (mode == -1)
                Header(alwaysCopy || m_context.ctrlHeld);
            Folder(folder, std::string(kIdeographicSpace), greyCurrent);
        }
    }
    // The other folders of the current folder's account, below its receive folder.
    void AccountFolders() {
        const MenuFolder* current = FolderOfList(m_context, m_context.state.currentListId);
        // Only a shown account receive folder offers its account's other folders.
        if (!current || current->kind != store::kFolderAccountReceive)
            return;
        bool pastReceiveFolder = false;
        for (const MenuFolder& folder : m_context.folders) {
            if (folder.accountIndex != current->accountIndex)
                continue;
            // The first folder of the account in ordinal order is skipped as the receive folder
            // itself.
            if (!pastReceiveFolder) {
                pastReceiveFolder = true;
                continue;
            }
            if (mode == -1)
                Header(m_context.ctrlHeld);
            Folder(folder, "", true);
        }
    }

    // -1 while no header has been added, otherwise 0 for move or 1 for copy; the popup's
    // transferMode returns it.
    int mode = -1;

private:
    std::vector<MenuBarItem>& m_items;
    const MenuBarContext& m_context;
};

int MailOperationsPopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    FolderItems folders(items, context);
    const bool selected = context.state.selectedCount > 0;
    const bool received = store::IsReceivedMailView(context.state.viewKind);
    const bool userFoldersShown = context.state.TreeItemShown(store::kTreeFolderGroupId);
    const int view = context.state.viewKind;
    // Send-item views move or copy to user folders and grey the current one. The other-programs
    // view always copies and greys nothing. Received views list their account's folders first. In
    // every case nothing is added without a selection.
    if (view >= store::kViewPending && view <= store::kViewSent) {
        if (userFoldersShown && selected)
            folders.UserFolders(true, false);
    } else if (view == store::kViewOtherPrograms) {
        if (userFoldersShown && selected)
            folders.UserFolders(false, true);
    } else if (received && selected) {
        folders.AccountFolders();
        if (userFoldersShown)
            folders.UserFolders(true, false);
    }
    return folders.mode;
}

// Items for what the folder tree hides go.
void ToolsPopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    if (!context.state.TreeItemShown(store::kTreeBackupId))
        Remove(items, kCmdBackupAll);
    if (!context.state.TreeItemShown(store::kTreeFolderGroupId))
        Remove(items, kCmdCreateMailFolder);
}

// A command nobody handles yet is greyed, wherever the rules left it.
void GreyUnhandled(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    for (MenuBarItem& item : items) {
        // Only real commands are greyed: not separators, the transfer header or submenu holders.
        // Submenus are walked recursively.
        const bool command = item.id != 0 && item.id != kMenuTransferHeader && item.submenu.empty();
        if (command && !Handled(context, item.id))
            item.enabled = false;
        GreyUnhandled(item.submenu, context);
    }
}

} // namespace

std::vector<MenuFolder> MenuFoldersOf(const store::FolderTable& table,
                                      const std::function<bool(const std::string& path)>& directoryExists) {
    std::vector<MenuFolder> folders;
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = table.Entry(i);
        // Unused table slots are skipped. Without a directoryExists callback every folder counts
        // as present.
        if (!entry.inUse)
            continue;
        MenuFolder folder;
        folder.ordinal = entry.ordinal;
        folder.listId = entry.listId;
        folder.kind = entry.folderKind;
        folder.accountIndex = entry.accountIndex;
        folder.nestingLevel = entry.nestingLevel;
        folder.displayName = entry.displayName;
        folder.directoryExists = directoryExists ? directoryExists(entry.folderPath) : true;
        folders.push_back(std::move(folder));
    }
    // Sorted by ordinal, which AccountFolders and UserFolders rely on for order and for skipping.
    std::sort(folders.begin(), folders.end(),
              [](const MenuFolder& a, const MenuFolder& b) { return a.ordinal < b.ordinal; });
    return folders;
}

MenuBarPopupState BuildMenuBarPopup(int position, const MenuBarContext& context) {
    frame::ButtonState buttons = context.state;
    // The enable rules read these fields, so they are filled before BaseItems evaluates them.
    buttons.folderCount = static_cast<int>(context.folders.size());
    if (const MenuFolder* shown = FolderOfList(context, buttons.currentListId)) {
        buttons.shownFolderExists = shown->directoryExists;
        // An account's top folder is its receive folder at nesting level 0; sorting rules are
        // refused for it.
        buttons.shownFolderIsAccountTop =
            shown->kind == store::kFolderAccountReceive && shown->nestingLevel == 0;
    }
    MenuBarPopupState state;
    state.items = BaseItems(position, context, buttons);
    std::vector<MenuBarItem>& items = state.items;
    switch (position) {
    case kMenuSendReceive:
        SendReceivePopup(items, context);
        break;
    case kMenuMailOperations:
        state.transferMode = MailOperationsPopup(items, context);
        break;
    case kMenuTools:
        ToolsPopup(items, context);
        // The tools popup records the list that was shown when it opened.
        state.menuTarget = context.state.currentListId;
        break;
    default: // the others follow their rows alone
        break;
    }
    // Greying runs before tidying, and tidying comes last so separators left bare by ToolsPopup's
    // removals also go.
    GreyUnhandled(items, context);
    TidySeparators(items);
    return state;
}

} // namespace mainwnd
