#include "mainwnd/MenuBarStates.h"

#include <algorithm>

#include "common/MailRecords.h"
#include "mainwnd/ControlIds.h"
#include "mainwnd/MenuBarTable.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

constexpr std::string_view kIdeographicSpace = "　";

MenuBarItem* FindItem(std::vector<MenuBarItem>& items, int id) {
    for (MenuBarItem& item : items) {
        if (item.id == id && !item.IsSeparator())
            return &item;
        if (MenuBarItem* inner = FindItem(item.submenu, id))
            return inner;
    }
    return nullptr;
}

void SetEnabled(std::vector<MenuBarItem>& items, int id, bool enabled) {
    if (MenuBarItem* item = FindItem(items, id))
        item->enabled = enabled;
}

void Grey(std::vector<MenuBarItem>& items, int id) {
    SetEnabled(items, id, false);
}

bool IsEnabled(std::vector<MenuBarItem>& items, int id) {
    const MenuBarItem* item = FindItem(items, id);
    return item && item->enabled;
}

void Remove(std::vector<MenuBarItem>& items, int id) {
    std::erase_if(items, [id](const MenuBarItem& item) { return item.id == id && !item.IsSeparator(); });
}

// Separators that would stand first, last or twice after removed items go too.
void TidySeparators(std::vector<MenuBarItem>& items) {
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

bool Ask(const std::function<bool(int)>& rule, int id, bool otherwise) {
    return rule ? rule(id) : otherwise;
}

std::vector<MenuBarItem> BaseItems(int position, const MenuBarContext& context) {
    std::vector<MenuBarItem> items;
    for (const MenuBarEntry& entry : MenuBarEntries()) {
        if (entry.popup != position)
            continue;
        MenuBarItem item;
        item.id = entry.id;
        item.caption = std::string(entry.caption);
        item.enabled = entry.id == 0 || !Ask(context.commandDisabled, entry.id, false);
        if (entry.submenu.empty()) {
            items.push_back(std::move(item));
            continue;
        }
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

int ServerFolderCount(const MenuBarContext& context) {
    return static_cast<int>(
        std::count_if(context.folders.begin(), context.folders.end(),
                      [](const MenuFolder& f) { return f.kind == store::kFolderAccountReceive; }));
}

void FilePopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    const bool selected = context.selectedCount > 0;
    const bool received = store::IsReceivedMailView(context.viewKind);
    if (IsEnabled(items, kCmdSaveAttachmentsOfRow)) {
        bool enabled = selected;
        if (selected && received)
            enabled = (context.firstSelectedFlags & common::kHeaderHasAttachment) != 0;
        else if (selected && context.viewKind >= store::kViewPending && context.viewKind <= store::kViewSent)
            enabled = context.firstSelectedInfo.starts_with("A");
        SetEnabled(items, kCmdSaveAttachmentsOfRow, enabled);
    }
    for (int id : {32788, 32923})
        if (!(received && selected))
            Grey(items, id);
    SetEnabled(items, 32892, Ask(context.treeItemShown, store::kTreeBackupId, true));
}

void EditPopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    const int textCommands[] = {kCmdEditCut, kCmdEditClear, kCmdEditPaste, kCmdEditUndo};
    const int list = context.currentListId;
    if (list == 0 || list == store::kAddressListId) {
        for (int id : textCommands)
            Grey(items, id);
        Grey(items, kCmdEditCopy);
        Grey(items, kCmdEditSelectAll);
    } else {
        SetEnabled(items, kCmdEditCopy, true);
        SetEnabled(items, kCmdEditSelectAll, true);
        const bool editing = list == store::kDraftsListId && context.draftTextEditable;
        for (int id : textCommands)
            SetEnabled(items, id, editing);
    }
    if (!store::IsReceivedMailListId(list) || context.contentViewHidden)
        Grey(items, kCmdFindInShownPage);
}

void ViewPopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    if (!(context.contentViewHidden && Ask(context.buttonEnabled, kBtnFullScreen, true)))
        Grey(items, kCmdOpenItemInViewer);
    if (!Ask(context.buttonEnabled, kBtnHtml, true))
        Grey(items, kBtnHtml);
    const bool signedOrSealed =
        (context.firstSelectedFlags & (common::kHeaderSigned | common::kHeaderEncrypted)) != 0;
    if (!(context.certificatesAvailable && store::IsReceivedMailListId(context.currentListId) &&
          context.selectedCount > 0 && signedOrSealed))
        Grey(items, kSmimeCertificate);
    if (!store::IsReceivedMailView(context.viewKind))
        Grey(items, kToggleContentView);
}

void SendReceivePopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    for (int id : {kBtnNewMail, kBtnReply, kBtnReplyAll, kBtnForward, kBtnRedirect, kBtnSend})
        if (!Ask(context.buttonEnabled, id, true))
            Grey(items, id);
    if (!Ask(context.buttonEnabled, kBtnAddressBook, true))
        Grey(items, kCmdShowAddressList);
    if (!Ask(context.treeItemShown, store::kPendingListId, true))
        Grey(items, kBtnSend);
    // The receive item leads the popup and says what it does now.
    auto receive =
        std::find_if(items.begin(), items.end(), [](const MenuBarItem& i) { return i.id == kBtnReceive; });
    if (receive == items.end())
        return;
    MenuBarItem item = std::move(*receive);
    items.erase(receive);
    item.caption = context.receiveBusy ? "受信中止(&R)\tAlt+R" : "受信する(&R)\tAlt+R";
    items.insert(items.begin(), std::move(item));
}

class FolderItems {
public:
    FolderItems(std::vector<MenuBarItem>& items, const MenuBarContext& context)
        : m_items(items), m_context(context) {}

    void Header(bool copy) {
        m_items.push_back({});
        m_items.push_back({kMenuTransferHeader, copy ? "コピー" : "移動", false, {}});
        mode = copy ? 1 : 0;
    }
    void Folder(const MenuFolder& folder, const std::string& lead, bool greyCurrent) {
        MenuBarItem item;
        item.id = kCmdFirstFolderTransferItem + folder.ordinal;
        item.caption = lead + Indent(folder.nestingLevel) + folder.displayName;
        item.enabled = !(greyCurrent && folder.listId == m_context.currentListId);
        m_items.push_back(std::move(item));
    }
    // The user and outside folders whose directories exist, under one header.
    void UserFolders(bool greyCurrent, bool alwaysCopy) {
        const int first = ServerFolderCount(m_context);
        for (const MenuFolder& folder : m_context.folders) {
            if (folder.ordinal < first || !folder.directoryExists)
                continue;
            if (mode == -1)
                Header(alwaysCopy || m_context.ctrlHeld);
            Folder(folder, std::string(kIdeographicSpace), greyCurrent);
        }
    }
    // The other folders of the current folder's account, below its receive folder.
    void AccountFolders() {
        const MenuFolder* current = FolderOfList(m_context, m_context.currentListId);
        if (!current || current->kind != store::kFolderAccountReceive)
            return;
        bool pastReceiveFolder = false;
        for (const MenuFolder& folder : m_context.folders) {
            if (folder.accountIndex != current->accountIndex)
                continue;
            if (!pastReceiveFolder) {
                pastReceiveFolder = true;
                continue;
            }
            if (mode == -1)
                Header(m_context.ctrlHeld);
            Folder(folder, "", true);
        }
    }

    int mode = -1;

private:
    std::vector<MenuBarItem>& m_items;
    const MenuBarContext& m_context;
};

int MailOperationsPopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    if (!Ask(context.treeItemShown, store::kDraftsListId, true))
        Grey(items, kCmdNewTemplateText);
    const bool received = store::IsReceivedMailView(context.viewKind);
    if (!context.listHasRows) {
        for (int id : {kCmdSelectAll, kCmdDeleteAllToTrash, kCmdPurgeAllItems, kCmdMarkAllRead})
            Grey(items, id);
    } else if (!received) {
        Grey(items, kCmdMarkAllRead);
        Grey(items, kCmdDeleteAllToTrash);
    } else {
        Grey(items, store::IsFolderListId(context.currentListId) ? kCmdPurgeAllItems : kCmdDeleteAllToTrash);
    }

    FolderItems folders(items, context);
    const bool selected = context.selectedCount > 0;
    const bool userFoldersShown = Ask(context.treeItemShown, store::kTreeFolderGroupId, true);
    const int view = context.viewKind;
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

void ToolsPopup(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    if (!Ask(context.treeItemShown, store::kTreeBackupId, true))
        Remove(items, kCmdBackupAll);
    if (!Ask(context.treeItemShown, store::kTreeFolderGroupId, true))
        Remove(items, kCmdCreateMailFolder);
    else if (context.folders.size() >= static_cast<size_t>(store::kFolderCount))
        Grey(items, kCmdCreateMailFolder);
    // Sorting and forwarding belong to a folder whose directory is there; another list has none.
    const MenuFolder* folder = FolderOfList(context, context.currentListId);
    if (!folder || !folder->directoryExists) {
        Grey(items, kCmdFolderSortingRules);
        Grey(items, kCmdEditForwardSettings);
    } else if (folder->kind == store::kFolderAccountReceive && folder->nestingLevel == 0) {
        Grey(items, kCmdFolderSortingRules);
    }
    if (!Ask(context.treeItemShown, store::kPendingListId, true))
        Grey(items, kCmdEditForwardSettings);
}

// A command nobody handles yet is greyed, wherever the rules left it.
void GreyUnhandled(std::vector<MenuBarItem>& items, const MenuBarContext& context) {
    if (!context.hasHandler)
        return;
    for (MenuBarItem& item : items) {
        const bool command = item.id != 0 && item.id != kMenuTransferHeader && item.submenu.empty();
        if (command && !context.hasHandler(item.id))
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
    std::sort(folders.begin(), folders.end(),
              [](const MenuFolder& a, const MenuFolder& b) { return a.ordinal < b.ordinal; });
    return folders;
}

MenuBarPopupState BuildMenuBarPopup(int position, const MenuBarContext& context) {
    MenuBarPopupState state;
    state.items = BaseItems(position, context);
    std::vector<MenuBarItem>& items = state.items;
    switch (position) {
    case kMenuFile:
        FilePopup(items, context);
        break;
    case kMenuEdit:
        EditPopup(items, context);
        break;
    case kMenuView:
        ViewPopup(items, context);
        break;
    case kMenuSendReceive:
        SendReceivePopup(items, context);
        break;
    case kMenuMailOperations:
        state.transferMode = MailOperationsPopup(items, context);
        break;
    case kMenuTools:
        ToolsPopup(items, context);
        state.menuTarget = context.currentListId;
        break;
    default: // the import, utilities and help popups follow the command table alone
        break;
    }
    GreyUnhandled(items, context);
    TidySeparators(items);
    return state;
}

} // namespace mainwnd
