/*
 * Checks BuildMenuBarPopup, which turns a popup index and a MenuBarContext into the popup's items
 * with captions, enabled states, a transfer mode and a menu target. The context carries the shown
 * list's state, the folder list and a frame::CommandTable. An item greys when its command has no
 * handler or its enable rule fails, so the shared table below registers every bar command and
 * leaves only the greying that the list state drives. Captions come from DescribeMenuBarCommands.
 */
#include "mainwnd/MenuBarStates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "addressbook/AddressCommandIds.h"
#include "compose/ComposeLaunchIds.h"
#include "frame/CommandTable.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/MenuBarTable.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

using namespace mainwnd;

namespace {

// Depth-first search through submenus. A separator whose id matches is skipped but its submenu is
// still searched, so the first real item with the id wins.
const MenuBarItem* Find(const std::vector<MenuBarItem>& items, int id) {
    for (const MenuBarItem& item : items) {
        if (item.id == id && !item.IsSeparator())
            return &item;
        if (const MenuBarItem* inner = Find(item.submenu, id))
            return inner;
    }
    return nullptr;
}

// "id:caption" of the items after the popup's own, with "-" for a separator and "(off)" for a
// greyed item.
std::vector<std::string> FolderLines(const MenuBarPopupState& state) {
    std::vector<std::string> lines;
    bool started = false;
    for (const MenuBarItem& item : state.items) {
        // started switches on at the transfer header and stays on, so the header itself is the
        // first line, shown as 1000 in the cases.
        started = started || item.id == kMenuTransferHeader;
        if (!started)
            continue;
        if (item.IsSeparator())
            continue;
        lines.push_back(std::to_string(item.id) + ":" + item.caption + (item.enabled ? "" : "(off)"));
    }
    return lines;
}

// The cases use 21000 plus the ordinal for these folders, so 21004 is keep, as its greyed caption
// in the cases bears out.
MenuFolder Folder(int ordinal, int kind, int account, int level, std::string name, bool exists = true) {
    MenuFolder folder;
    folder.ordinal = ordinal;
    folder.listId = store::kFirstFolderListId + ordinal;
    folder.kind = kind;
    folder.accountIndex = account;
    folder.nestingLevel = level;
    folder.displayName = std::move(name);
    folder.directoryExists = exists;
    return folder;
}

// Two accounts, the first with two nested folders; two user folders (one removed outside the
// program) and an outside folder.
std::vector<MenuFolder> Folders() {
    // Ordinals 0 to 2 nest under the first account and 3 belongs to the second; 5's directory is
    // missing, and it is never listed in the cases below.
    return {Folder(0, store::kFolderAccountReceive, 0, 0, "home"),
            Folder(1, store::kFolderAccountReceive, 0, 1, "clubs"),
            Folder(2, store::kFolderAccountReceive, 0, 2, "chess"),
            Folder(3, store::kFolderAccountReceive, 1, 0, "work"),
            Folder(4, store::kFolderUser, -1, 0, "keep"),
            Folder(5, store::kFolderUser, -1, 0, "gone", false),
            Folder(6, store::kFolderOutside, -1, 0, "usb")};
}

// Every command of the bar handled, described as the window describes them.
const frame::CommandTable& Commands() {
    // Built once on first use and shared by every Context. Each non-zero bar entry, and each
    // folder transfer item from ordinal 0 to kFolderCount - 1, gets a no-op handler, so no item
    // greys for lack of one.
    static const frame::CommandTable table = [] {
        frame::CommandTable commands;
        for (const MenuBarEntry& entry : MenuBarEntries())
            if (entry.id != 0)
                commands.Add(entry.id, "test", [] {});
        commands.Add(kCmdFirstFolderTransferItem, "test", [] {});
        for (int ordinal = 1; ordinal < store::kFolderCount; ++ordinal)
            commands.Add(kCmdFirstFolderTransferItem + ordinal, "test", [] {});
        DescribeMenuBarCommands(commands);
        return commands;
    }();
    return table;
}

// Every context starts with rows present, one item selected by default and the seven folders, so
// each case changes only what it tests.
MenuBarContext Context(int viewKind, int listId, int selected = 1) {
    MenuBarContext context;
    context.state.viewKind = viewKind;
    context.state.currentListId = listId;
    context.state.listHasRows = true;
    context.state.selectedCount = selected;
    context.commands = &Commands();
    context.folders = Folders();
    return context;
}

} // namespace

// The transfer mode is 0 for move, 1 for copy and -1 when no folders are listed, matching the
// header caption. An account's receive folder lists its own nested folders, and every case that
// lists folders also lists keep and usb unless the tree hides the folder group. The current nested
// or user folder is greyed rather than dropped, and the second account's folder and the missing
// directory never appear.
TEST(MenuBarStates, TheMailOperationsPopupListsTheFoldersTheSelectionCanGoTo) {
    struct Case {
        const char* name;
        MenuBarContext context;
        int mode;
        std::vector<std::string> lines;
    };
    MenuBarContext withCtrl = Context(store::kViewMailFolder, 21000);
    withCtrl.ctrlHeld = true;
    MenuBarContext sentWithCtrl = Context(store::kViewSent, store::kSentListId);
    sentWithCtrl.ctrlHeld = true;
    MenuBarContext foldersHidden = Context(store::kViewMailFolder, 21001);
    // Hiding the folder group in the tree drops the user and outside folders but keeps the
    // account's nested ones.
    foldersHidden.state.treeItemShown = [](int id) { return id != store::kTreeFolderGroupId; };
    const Case cases[] = {
        {"account folder: its nested folders first, then the user folders under one header",
         Context(store::kViewMailFolder, 21000),
         0,
         {"1000:移動(off)", "63001:　clubs", "63002:　　chess", "63004:　keep", "63006:　usb"}},
        {"Ctrl held: copy",
         withCtrl,
         1,
         {"1000:コピー(off)", "63001:　clubs", "63002:　　chess", "63004:　keep", "63006:　usb"}},
        {"a nested folder is listed greyed",
         Context(store::kViewMailFolder, 21001),
         0,
         {"1000:移動(off)", "63001:　clubs(off)", "63002:　　chess", "63004:　keep", "63006:　usb"}},
        {"a user folder lists only the user folders, itself greyed",
         Context(store::kViewMailFolder, 21004),
         0,
         {"1000:移動(off)", "63004:　keep(off)", "63006:　usb"}},
        {"the trash: user folders only",
         Context(store::kViewTrash, store::kTrashListId),
         0,
         {"1000:移動(off)", "63004:　keep", "63006:　usb"}},
        {"sent items with Ctrl", sentWithCtrl, 1, {"1000:コピー(off)", "63004:　keep", "63006:　usb"}},
        {"other mail programs always copy",
         Context(store::kViewOtherPrograms, store::kOtherProgramsListId),
         1,
         {"1000:コピー(off)", "63004:　keep", "63006:　usb"}},
        {"nothing selected: no folders", Context(store::kViewMailFolder, 21000, 0), -1, {}},
        {"the address list: no folders", Context(store::kViewAddressList, store::kAddressListId), -1, {}},
        {"mail folders hidden in the tree",
         foldersHidden,
         0,
         {"1000:移動(off)", "63001:　clubs(off)", "63002:　　chess"}},
    };
    for (const Case& c : cases) {
        const MenuBarPopupState state = BuildMenuBarPopup(kMenuMailOperations, c.context);
        EXPECT_EQ(FolderLines(state), c.lines) << c.name;
        EXPECT_EQ(state.transferMode, c.mode) << c.name;
        EXPECT_EQ(Find(state.items, 231), nullptr) << c.name;
    }
}

// greyed must be a subset of checked. Every checked id must exist and is disabled exactly when it
// is in greyed, so an id left out of greyed is asserted to be enabled.
TEST(MenuBarStates, EachPopupGreysWhatTheShownListCannotDo) {
    struct Case {
        const char* name;
        int popup;
        MenuBarContext context;
        std::set<int> greyed; // of `checked`
        std::set<int> checked;
    };
    auto with = [](MenuBarContext context, auto change) {
        change(context);
        return context;
    };
    // File cases: with nothing selected and every tree item hidden, all four save items grey; in
    // drafts, 32923 and 32788 always grey, and the row's attachment item follows firstSelectedInfo
    // "A".
    const std::set<int> saving = {32923, 32788, kCmdSaveAttachmentsOfRow, 32892};
    // Edit cases: the address list greys them all, and an editable draft enables all but find. A
    // shown-only draft, or a mail with its content view hidden, keeps only copy and select all,
    // and a plain mail also keeps find.
    const std::set<int> editing = {kCmdEditUndo,
                                   kCmdEditCut,
                                   kCmdEditCopy,
                                   kCmdEditPaste,
                                   kCmdEditClear,
                                   kCmdEditSelectAll,
                                   reading::kCmdFindInShownPage};
    const std::set<int> textEditing = {kCmdEditUndo, kCmdEditCut, kCmdEditPaste, kCmdEditClear};
    // With no rows every whole-list item greys; sent items grey delete-all-to-trash and
    // mark-all-read, a folder greys purge-all, and the trash greys delete-all-to-trash.
    const std::set<int> emptied = {kCmdSelectAll, store::kCmdDeleteAllToTrash, store::kCmdPurgeAllItems,
                                   store::kCmdMarkAllRead};
    // A mail with 0x1000000 set greys open-in-viewer and keeps the certificate item; with the
    // content view hidden it is the reverse; a sent item greys all three.
    const std::set<int> viewing = {kCmdOpenItemInViewer, reading::kSmimeCertificate,
                                   reading::kToggleContentView};
    // Sorting rules grey for an account's receive folder and for lists that are no folder, and a
    // folder whose directory is missing also greys forward settings. With fifty entries in
    // folders, creating a folder greys, while the seven-folder cases keep it enabled.
    const std::set<int> tools = {transport::kCmdFolderSortingRules, transport::kCmdEditForwardSettings,
                                 kCmdCreateMailFolder};
    // Setting 0x10 in the first selected row's flags is what the case names call an attachment;
    // without it the row's save-attachments item greys.
    auto hasAttachment = [](MenuBarContext& c) { c.state.firstSelectedFlags = 0x10; };
    const Case cases[] = {
        {"a mail with an attachment", kMenuFile, with(Context(0, 21000), hasAttachment), {}, saving},
        {"a mail without one", kMenuFile, Context(0, 21000), {kCmdSaveAttachmentsOfRow}, saving},
        {"nothing selected, backup hidden", kMenuFile,
         with(Context(0, 21000, 0),
              [](MenuBarContext& c) { c.state.treeItemShown = [](int) { return false; }; }),
         saving, saving},
        {"a draft marked as having attachments",
         kMenuFile,
         with(Context(store::kViewDrafts, store::kDraftsListId),
              [](MenuBarContext& c) { c.state.firstSelectedInfo = "A"; }),
         {32923, 32788},
         saving},
        {"a draft without",
         kMenuFile,
         Context(store::kViewDrafts, store::kDraftsListId),
         {32923, 32788, kCmdSaveAttachmentsOfRow},
         saving},
        {"the address list greys every edit item", kMenuEdit,
         Context(store::kViewAddressList, store::kAddressListId), editing, editing},
        {"a draft being edited enables them all",
         kMenuEdit,
         with(Context(store::kViewDrafts, store::kDraftsListId),
              [](MenuBarContext& c) { c.state.draftTextEditable = true; }),
         {reading::kCmdFindInShownPage},
         editing},
        {"a draft only shown: copy and select all",
         kMenuEdit,
         Context(store::kViewDrafts, store::kDraftsListId),
         {kCmdEditUndo, kCmdEditCut, kCmdEditPaste, kCmdEditClear, reading::kCmdFindInShownPage},
         editing},
        {"a mail: copy, select all and find", kMenuEdit, Context(0, 21000), textEditing, editing},
        {"a mail with the content view hidden",
         kMenuEdit,
         with(Context(0, 21000), [](MenuBarContext& c) { c.state.contentViewHidden = true; }),
         {kCmdEditUndo, kCmdEditCut, kCmdEditPaste, kCmdEditClear, reading::kCmdFindInShownPage},
         editing},
        {"a signed mail",
         kMenuView,
         with(Context(0, 21000), [](MenuBarContext& c) { c.state.firstSelectedFlags = 0x1000000; }),
         {kCmdOpenItemInViewer},
         viewing},
        {"a sent item",
         kMenuView,
         Context(store::kViewSent, store::kSentListId),
         {kCmdOpenItemInViewer, reading::kSmimeCertificate, reading::kToggleContentView},
         viewing},
        {"content view hidden: open in a viewer",
         kMenuView,
         with(Context(0, 21000), [](MenuBarContext& c) { c.state.contentViewHidden = true; }),
         {reading::kSmimeCertificate},
         viewing},
        {"an empty list", kMenuMailOperations,
         with(Context(0, 21000, 0), [](MenuBarContext& c) { c.state.listHasRows = false; }), emptied,
         emptied},
        {"sent items",
         kMenuMailOperations,
         Context(store::kViewSent, store::kSentListId),
         {store::kCmdDeleteAllToTrash, store::kCmdMarkAllRead},
         emptied},
        {"a folder", kMenuMailOperations, Context(0, 21004), {store::kCmdPurgeAllItems}, emptied},
        {"the trash",
         kMenuMailOperations,
         Context(store::kViewTrash, store::kTrashListId),
         {store::kCmdDeleteAllToTrash},
         emptied},
        {"an account's receive folder has no sorting rules",
         kMenuTools,
         Context(0, 21000),
         {transport::kCmdFolderSortingRules},
         tools},
        {"a nested folder has", kMenuTools, Context(0, 21001), {}, tools},
        {"a folder whose directory is gone",
         kMenuTools,
         Context(0, 21005),
         {transport::kCmdFolderSortingRules, transport::kCmdEditForwardSettings},
         tools},
        {"a list that is no folder",
         kMenuTools,
         Context(store::kViewSent, store::kSentListId),
         {transport::kCmdFolderSortingRules, transport::kCmdEditForwardSettings},
         tools},
        {"fifty folders",
         kMenuTools,
         with(Context(0, 21004), [](MenuBarContext& c) { c.folders.resize(50, c.folders.back()); }),
         {kCmdCreateMailFolder},
         tools},
    };
    for (const Case& c : cases) {
        const MenuBarPopupState state = BuildMenuBarPopup(c.popup, c.context);
        for (int id : c.checked) {
            const MenuBarItem* item = Find(state.items, id);
            ASSERT_NE(item, nullptr) << c.name << ": " << id;
            EXPECT_EQ(!item->enabled, c.greyed.count(id) == 1) << c.name << ": " << id;
        }
    }
}

// The receive command leads the send and receive popup, and its caption changes while receiving.
// The web-mail view greys reply and the address-list item, a tree without the pending list greys
// send, and new mail stays enabled.
TEST(MenuBarStates, TheReceiveItemLeadsAndSaysWhatItDoes) {
    MenuBarContext context = Context(0, 21000);
    EXPECT_EQ(BuildMenuBarPopup(kMenuSendReceive, context).items.front().caption, "受信する(&R)\tAlt+R");
    context.receiveBusy = true;
    // Web mail: no reply and no address book; no unsent list in the tree.
    context.state.viewKind = store::kViewWebMail;
    context.state.treeItemShown = [](int id) { return id != store::kPendingListId; };
    const MenuBarPopupState state = BuildMenuBarPopup(kMenuSendReceive, context);
    EXPECT_EQ(state.items.front().id, kBtnReceive);
    EXPECT_EQ(state.items.front().caption, "受信中止(&R)\tAlt+R");
    EXPECT_FALSE(Find(state.items, compose::kBtnReply)->enabled);
    EXPECT_FALSE(Find(state.items, addressbook::kCmdShowAddressList)->enabled)
        << "it follows the address-book button";
    EXPECT_FALSE(Find(state.items, transport::kBtnSend)->enabled) << "no unsent list in the tree";
    EXPECT_TRUE(Find(state.items, compose::kBtnNewMail)->enabled);
}

// Only the tools popup sets menuTarget, to the current list id. Hiding the backup and folder-group
// tree items removes their commands instead of greying them, and after the removal the popup does
// not end on a separator.
TEST(MenuBarStates, ToolsActOnTheShownFolderAndLoseWhatTheTreeHides) {
    MenuBarContext context = Context(0, 21004);
    MenuBarPopupState state = BuildMenuBarPopup(kMenuTools, context);
    EXPECT_EQ(state.menuTarget, 21004);
    EXPECT_NE(Find(state.items, kCmdBackupAll), nullptr);
    context.state.treeItemShown = [](int id) {
        return id != store::kTreeBackupId && id != store::kTreeFolderGroupId;
    };
    state = BuildMenuBarPopup(kMenuTools, context);
    EXPECT_EQ(Find(state.items, kCmdBackupAll), nullptr);
    EXPECT_EQ(Find(state.items, kCmdCreateMailFolder), nullptr);
    EXPECT_FALSE(state.items.back().IsSeparator()) << "no separator is left at the end";
    EXPECT_EQ(BuildMenuBarPopup(kMenuEdit, context).menuTarget, 0) << "only the tools popup sets the target";
}

// A private table in which take-out has no handler, so it greys but keeps its caption from
// DescribeMenuBarCommands; bring-back has a handler, yet its enable rule returning false greys it
// too.
TEST(MenuBarStates, ItemsWithoutAHandlerOrThatTheirRowsGreyAreGreyed) {
    frame::CommandTable table;
    table.Add(kCmdBringBack, "test", [] {});
    for (int id :
         {kCmdLauncherDesktop, kCmdLauncherApplications, kCmdLauncherAutostart, kCmdLauncherDriveRoot})
        table.Add(id, "test", [] {});
    DescribeMenuBarCommands(table);
    EXPECT_TRUE(table.AddEnableRule(kCmdBringBack, [](const frame::ButtonState&) { return false; }));
    MenuBarContext context = Context(0, 21000);
    context.commands = &table;
    const MenuBarPopupState state = BuildMenuBarPopup(kMenuUtilities, context);
    EXPECT_FALSE(Find(state.items, kCmdTakeOut)->enabled);
    EXPECT_EQ(Find(state.items, kCmdTakeOut)->caption, "メール環境を持ち出す(&G)...")
        << "named though unhandled";
    EXPECT_FALSE(Find(state.items, kCmdBringBack)->enabled);
    // The loop keeps the last item that has a submenu; the launcher group holds four entries, all
    // with handlers, and the first is enabled.
    const MenuBarItem* launchers = nullptr;
    for (const MenuBarItem& item : state.items)
        if (!item.submenu.empty())
            launchers = &item;
    ASSERT_NE(launchers, nullptr);
    EXPECT_EQ(launchers->caption, "ショートカットの作成(&S)");
    EXPECT_EQ(launchers->submenu.size(), 4u);
    EXPECT_TRUE(launchers->submenu.front().enabled);
}

// No caption of the import popup may carry the wording the test searches for, and the signature
// import keeps its own caption.
TEST(MenuBarStates, TheImportPopupKeepsItsOwnWording) {
    const MenuBarPopupState state = BuildMenuBarPopup(kMenuImport, Context(0, 21000));
    for (const MenuBarItem& item : state.items)
        EXPECT_EQ(item.caption.find("Windows メール"), std::string::npos) << item.caption;
    EXPECT_EQ(Find(state.items, kCmdImportSignatures)->caption,
              "Outlook Expressの署名をインポートする(&S)...");
}

// Over the bar's table, rows with id 0 are skipped: each other id appears once, has a non-empty
// described menu text, and names a popup index in [0, kMenuBarPopupCount).
TEST(MenuBarStates, EveryCommandStandsInTheBarOnceNamedByItsRow) {
    frame::CommandTable described;
    DescribeMenuBarCommands(described);
    std::set<int> seen;
    for (const MenuBarEntry& entry : MenuBarEntries()) {
        if (entry.id == 0)
            continue;
        EXPECT_TRUE(seen.insert(entry.id).second) << entry.id;
        EXPECT_FALSE(described.MenuText(entry.id).empty()) << entry.id;
        EXPECT_GE(entry.popup, 0);
        EXPECT_LT(entry.popup, kMenuBarPopupCount);
    }
}
