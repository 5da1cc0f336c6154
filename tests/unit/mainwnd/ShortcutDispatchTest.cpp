/*
 * Tests KeyMap::Dispatch, which maps a key press and the window's state to a ShortcutAction. The
 * state covers the view kind, the current list, the focused control, which controls are blocked,
 * and a few flags. The action holds a command, whether the key is handled, and whether the command
 * runs at once while the key is handled or is posted after it. Keys builds one map from the
 * command table that DescribeMainKeys fills. The cases, grouped by modifiers, go through Check,
 * which compares each field. ParseKey is tested for turning key texts into key presses, and a last
 * test shows that only the command's own control decides availability.
 */
#include "mainwnd/ShortcutDispatch.h"

#include <gtest/gtest.h>

#include "addressbook/AddressCommandIds.h"
#include "compose/ComposeLaunchIds.h"
#include "frame/CommandTable.h"
#include "mainwnd/KeyCommandIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/MainKeys.h"
#include "mainwnd/MenuBarTable.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"

using namespace mainwnd;

namespace {

// Bit flags combined with |; Key turns kAlt into the press's systemKey flag.
enum Modifiers { kNone = 0, kAlt = 1, kCtrl = 2, kShift = 4 };

// Used both as the current list id and as a focus control id: focusing kFolder means focusing the
// shown list.
constexpr int kFolder = store::kFirstFolderListId + 3;

// A key in the folder view of a folder whose list has its control, nothing focused, every
// control available.
ShortcutInput Key(int key, int modifiers = kNone) {
    // Defaults stand for nothing focused and no control blocked; each helper below changes only
    // its own fields.
    ShortcutInput in;
    in.key.key = key;
    in.key.systemKey = (modifiers & kAlt) != 0;
    in.key.ctrl = (modifiers & kCtrl) != 0;
    in.key.shift = (modifiers & kShift) != 0;
    in.viewKind = store::kViewMailFolder;
    in.currentListId = kFolder;
    in.currentListHasControl = true;
    return in;
}

// The web-mail view has no current list and so no list control.
ShortcutInput Web(ShortcutInput in) {
    in.viewKind = store::kViewWebMail;
    in.currentListId = 0;
    in.currentListHasControl = false;
    return in;
}

// Keeps currentListHasControl from the input, unlike Web.
ShortcutInput OnList(ShortcutInput in, int viewKind, int listId) {
    in.viewKind = viewKind;
    in.currentListId = listId;
    return in;
}

ShortcutInput Focus(ShortcutInput in, int control) {
    in.focusControl = control;
    return in;
}

// Every control of the window hidden or disabled.
ShortcutInput Blocked(ShortcutInput in) {
    // Every id reports blocked, so only commands that skip the availability check still come
    // through.
    in.controlBlocked = [](int) { return true; };
    return in;
}

// All-default action: the key is not handled.
constexpr ShortcutAction kNo{};
// Posted after the key.
constexpr ShortcutAction Post(int command) {
    // Handled, with the command posted rather than run during the key.
    return {command, true, false};
}
// Run while the key is handled.
constexpr ShortcutAction Now(int command) {
    return {command, true, true};
}

// The window's keys as the rows hold them.
const KeyMap& Keys() {
    // Built once on the first call and shared by every test that dispatches.
    static const KeyMap keys = [] {
        frame::CommandTable table;
        DescribeMainKeys(table);
        return KeyMap(table);
    }();
    return keys;
}

struct Case {
    const char* name;
    ShortcutInput input;
    ShortcutAction action;
};

// Compares field by field so a failure names the case and the field that differs.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const ShortcutAction got = Keys().Dispatch(c.input);
        EXPECT_EQ(got.command, c.action.command) << c.name;
        EXPECT_EQ(got.handled, c.action.handled) << c.name;
        EXPECT_EQ(got.atOnce, c.action.atOnce) << c.name;
    }
}

// Alt+Shift+Home only works in the web view and without Ctrl. The function keys post fixed
// commands for F1 to F7, but not on the trash for F4, on the sent items for F1 or in the web view
// for F2.
TEST(ShortcutDispatch, AltKeys) {
    ShortcutInput junk = OnList(Key(kKeyF1 + 3, kAlt), store::kViewJunk, store::kJunkListId);
    ShortcutInput trash = OnList(Key(kKeyF1 + 3, kAlt), store::kViewTrash, store::kTrashListId);
    ShortcutInput sent = OnList(Key(kKeyF1, kAlt), store::kViewSent, store::kSentListId);
    Check({
        {"Alt+Shift+Home in the web view", Web(Key(kKeyHome, kAlt | kShift)), Now(kKeySetHomePosition)},
        {"Alt+Shift+Home elsewhere", Key(kKeyHome, kAlt | kShift), kNo},
        {"Alt+Ctrl+Shift+Home", Web(Key(kKeyHome, kAlt | kCtrl | kShift)), kNo},
        {"Alt+Shift+another key", Web(Key(kKeyEnter, kAlt | kShift)), kNo},
        {"Alt+Ctrl+Home", Web(Key(kKeyHome, kAlt | kCtrl)), kNo},
        {"Alt+Ctrl+F2", Key(kKeyF1 + 1, kAlt | kCtrl), kNo},
        {"Alt+Enter", Key(kKeyEnter, kAlt), Post(kCmdItemProperties)},
        {"Alt+Enter in the web view", Web(Key(kKeyEnter, kAlt)), Post(kCmdItemProperties)},
        {"Alt+Home in the web view", Web(Key(kKeyHome, kAlt)), Post(reading::kWebHome)},
        {"Alt+Home elsewhere", Key(kKeyHome, kAlt), kNo},
        {"Alt+Home, home button disabled", Blocked(Web(Key(kKeyHome, kAlt))), kNo},
        {"Alt+Left in the web view", Web(Key(kKeyLeft, kAlt)), Post(reading::kWebBack)},
        {"Alt+Left elsewhere", Key(kKeyLeft, kAlt), kNo},
        {"Alt+Right in the web view", Web(Key(kKeyRight, kAlt)), Post(reading::kWebForward)},
        {"Alt+Right elsewhere", Key(kKeyRight, kAlt), kNo},
        {"Alt+F1", Key(kKeyF1, kAlt), Post(9002)},
        {"Alt+F2", Key(kKeyF1 + 1, kAlt), Post(9005)},
        {"Alt+F3", Key(kKeyF1 + 2, kAlt), Post(9008)},
        {"Alt+F4 on a folder", Key(kKeyF1 + 3, kAlt), Post(9006)},
        {"Alt+F4 on the junk list", junk, Post(9006)},
        {"Alt+F4 on the trash", trash, kNo},
        {"Alt+F5", Key(kKeyF1 + 4, kAlt), Post(9007)},
        {"Alt+F6", Key(kKeyF1 + 5, kAlt), Post(9009)},
        {"Alt+F7", Key(kKeyF1 + 6, kAlt), Post(9010)},
        {"Alt+F1 on the sent items", sent, kNo},
        {"Alt+F2 in the web view", Web(Key(kKeyF1 + 1, kAlt)), kNo},
        {"Alt+F8", Key(kKeyF1 + 7, kAlt), kNo},
        {"Alt+A", Key('A', kAlt), kNo},
    });
}

// Some of these post even when every control is blocked (R, S, X, Y), while others such as Up and
// G are dropped. Ctrl+Shift+E needs folderGroupShown.
TEST(ShortcutDispatch, CtrlShiftKeys) {
    ShortcutInput newFolder = Key('E', kCtrl | kShift);
    newFolder.folderGroupShown = true;
    Check({
        {"Ctrl+Shift+Tab in the web view", Web(Key(kKeyTab, kCtrl | kShift)), Now(kKeyPrevWebTab)},
        {"Ctrl+Shift+Tab elsewhere", Key(kKeyTab, kCtrl | kShift), kNo},
        {"Ctrl+Shift+Up", Key(kKeyUp, kCtrl | kShift), Post(reading::kMailFontLarger)},
        {"Ctrl+Shift+Down", Key(kKeyDown, kCtrl | kShift), Post(reading::kMailFontSmaller)},
        {"Ctrl+Shift+Up, button hidden", Blocked(Key(kKeyUp, kCtrl | kShift)), kNo},
        {"Ctrl+Shift+A", Key('A', kCtrl | kShift), Post(store::kCmdMarkAllRead)},
        {"Ctrl+Shift+B", Key('B', kCtrl | kShift), Post(addressbook::kBtnAddressBook)},
        {"Ctrl+Shift+C", Key('C', kCtrl | kShift), Post(addressbook::kCmdNewAddressEntry)},
        {"Ctrl+Shift+E, user folders shown", newFolder, Post(1617)},
        {"Ctrl+Shift+E, user folders not shown", Key('E', kCtrl | kShift), kNo},
        {"Ctrl+Shift+F", Key('F', kCtrl | kShift), Post(store::kBtnSearch)},
        {"Ctrl+Shift+G", Key('G', kCtrl | kShift), Post(store::kBtnMark)},
        {"Ctrl+Shift+G, mark disabled", Blocked(Key('G', kCtrl | kShift)), kNo},
        {"Ctrl+Shift+I", Key('I', kCtrl | kShift), Now(kKeyShowFirstFolder)},
        {"Ctrl+Shift+O", Key('O', kCtrl | kShift), Now(kKeyShowPending)},
        {"Ctrl+Shift+R", Key('R', kCtrl | kShift), Post(compose::kBtnReplyAll)},
        {"Ctrl+Shift+R, button hidden", Blocked(Key('R', kCtrl | kShift)), Post(compose::kBtnReplyAll)},
        {"Ctrl+Shift+S", Blocked(Key('S', kCtrl | kShift)), Post(addressbook::kCmdNewGroupList)},
        {"Ctrl+Shift+T in the web view", Web(Key('T', kCtrl | kShift)), Post(reading::kWebAddTab)},
        {"Ctrl+Shift+T elsewhere", Key('T', kCtrl | kShift), kNo},
        {"Ctrl+Shift+V", Key('V', kCtrl | kShift), Post(kCmdToggleToolView)},
        {"Ctrl+Shift+W in the web view", Web(Key('W', kCtrl | kShift)), Now(kKeyDeleteWebTab)},
        {"Ctrl+Shift+W elsewhere", Key('W', kCtrl | kShift), kNo},
        {"Ctrl+Shift+X", Blocked(Key('X', kCtrl | kShift)), Post(kBtnFolderBack)},
        {"Ctrl+Shift+Y", Blocked(Key('Y', kCtrl | kShift)), Post(1819)},
        {"Ctrl+Shift+Z in the web view", Web(Key('Z', kCtrl | kShift)), Post(reading::kWebHistory)},
        {"Ctrl+Shift+Z elsewhere", Key('Z', kCtrl | kShift), kNo},
        {"Ctrl+Shift+D", Key('D', kCtrl | kShift), kNo},
        {"Ctrl+Shift+Delete", Key(kKeyDelete, kCtrl | kShift), kNo},
    });
}

// Shift+Delete posts delete even with the tree focused, while plain Delete on the tree is dropped.
TEST(ShortcutDispatch, ShiftKeys) {
    Check({
        {"Shift+Delete", Key(kKeyDelete, kShift), Post(store::kBtnDelete)},
        {"Shift+Delete, delete disabled", Blocked(Key(kKeyDelete, kShift)), kNo},
        {"Shift+Delete on the tree", Focus(Key(kKeyDelete, kShift), kFolderTree), Post(store::kBtnDelete)},
        {"Shift+Tab", Focus(Key(kKeyTab, kShift), kFolderTree), kNo},
        {"Shift+A", Key('A', kShift), kNo},
    });
}

TEST(ShortcutDispatch, CtrlKeys) {
    ShortcutInput search = Key('E', kCtrl);
    search.quickSearchUsable = true;
    // In the web view Ctrl+E yields command 60112 but leaves the key unhandled. Outside it, Ctrl+E
    // only focuses the quick search when quickSearchUsable is set.
    std::vector<Case> cases = {
        {"Ctrl+Tab in the web view", Web(Key(kKeyTab, kCtrl)), Now(kKeyNextWebTab)},
        {"Ctrl+Tab elsewhere", Key(kKeyTab, kCtrl), kNo},
        {"Ctrl+Down", Key(kKeyDown, kCtrl), Post(kBtnNextUnread)},
        {"Ctrl+9 in the web view", Web(Key('9', kCtrl)), Now(kKeySelectLastWebTab)},
        {"Ctrl+3 elsewhere", Key('3', kCtrl), kNo},
        {"Ctrl+0 in the web view", Web(Key('0', kCtrl)), kNo},
        {"Ctrl+B", Key('B', kCtrl), Post(kCmdSelectAll)},
        {"Ctrl+E in the web view", Web(Key('E', kCtrl)), ShortcutAction{60112, false, false}},
        {"Ctrl+E in the web view, find disabled", Blocked(Web(Key('E', kCtrl))), kNo},
        {"Ctrl+E, quick search usable", search, Now(kKeyFocusQuickSearch)},
        {"Ctrl+E, quick search hidden", Key('E', kCtrl), kNo},
        {"Ctrl+F", Key('F', kCtrl), Post(compose::kBtnForward)},
        {"Ctrl+F, forward disabled", Blocked(Key('F', kCtrl)), kNo},
        {"Ctrl+G", Key('G', kCtrl), Post(reading::kToggleContentView)},
        {"Ctrl+H in the web view", Web(Key('H', kCtrl)), Post(reading::kWebFavorites)},
        {"Ctrl+H elsewhere", Key('H', kCtrl), kNo},
        {"Ctrl+I", Key('I', kCtrl), Post(reading::kShowItemAgain)},
        {"Ctrl+K", Key('K', kCtrl), Post(compose::kBtnRedirect)},
        {"Ctrl+M", Key('M', kCtrl), Post(kBtnReceive)},
        {"Ctrl+M, receive disabled", Blocked(Key('M', kCtrl)), kNo},
        {"Ctrl+N", Key('N', kCtrl), Post(compose::kBtnNewMail)},
        {"Ctrl+O", Blocked(Key('O', kCtrl)), Post(kCmdOpenItemInViewer)},
        {"Ctrl+Q", Key('Q', kCtrl), Post(store::kBtnRead)},
        {"Ctrl+R in the web view", Web(Key('R', kCtrl)), Post(reading::kWebReload)},
        {"Ctrl+R elsewhere", Key('R', kCtrl), Post(compose::kBtnReply)},
        {"Ctrl+R, reply disabled", Blocked(Key('R', kCtrl)), kNo},
        {"Ctrl+S", Key('S', kCtrl), Post(kCmdToggleSearchView)},
        {"Ctrl+W", Key('W', kCtrl), Post(kCmdToggleMainButtons)},
        {"Ctrl+Y", Key('Y', kCtrl), Post(addressbook::kCmdShowAddressList)},
    };
    // Ctrl+1 to Ctrl+8 select tabs kKeySelectWebTab + 0 to + 7, while Ctrl+9 selects the last tab
    // and Ctrl+0 does nothing.
    for (int n = 0; n < 8; ++n)
        cases.push_back({"Ctrl+1 to 8 in the web view", Web(Key('1' + n, kCtrl)), Now(kKeySelectWebTab + n)});
    // The focused control keeps these.
    for (char key : {'0', 'A', 'C', 'D', 'J', 'L', 'P', 'T', 'U', 'V', 'X', 'Z'})
        cases.push_back({"a Ctrl key of the focused control", Key(key, kCtrl), kNo});
    // The blocked cases here (Ctrl+O) show that some Ctrl commands also skip the availability
    // check.
    Check(cases);
}

// Tab from the tree needs a list control, or in the web view an existing browser. Tab from a list
// only works when the list is the current one. Plain Delete posts in folder, trash, drafts and
// address lists, but not in the group list, on the tree or in the quick search.
TEST(ShortcutDispatch, KeysWithoutModifiers) {
    ShortcutInput treeWithoutList = Focus(Key(kKeyTab), kFolderTree);
    treeWithoutList.currentListHasControl = false;
    ShortcutInput webBrowser = Focus(Web(Key(kKeyTab)), kFolderTree);
    webBrowser.webBrowserExists = true;
    Check({
        {"Tab from the tree", Focus(Key(kKeyTab), kFolderTree), Now(kKeyFocusCurrentList)},
        {"Tab from the tree, no list control", treeWithoutList, kNo},
        {"Tab from the tree to the web browser", webBrowser, Now(kKeyFocusWebBrowser)},
        {"Tab from the tree, no web browser", Focus(Web(Key(kKeyTab)), kFolderTree), kNo},
        {"Tab from the shown list", Focus(Key(kKeyTab), kFolder), Now(kKeyFocusFolderTree)},
        {"Tab from another list", Focus(Key(kKeyTab), store::kTrashListId), kNo},
        {"Tab from another control", Key(kKeyTab), kNo},
        {"Enter in the address combo", Focus(Web(Key(kKeyEnter)), reading::kWebAddressCombo),
         Now(kKeyGoToTypedUrl)},
        {"Enter in the quick search", Focus(Key(kKeyEnter), kQuickSearchEdit), Now(kKeyQuickFind)},
        {"Enter in a list", Focus(Key(kKeyEnter), kFolder), kNo},
        {"Up on the tree", Focus(Key(kKeyUp), kFolderTree), Now(kKeySelectPrevFolder)},
        {"Up in a list", Focus(Key(kKeyUp), kFolder), kNo},
        {"Down on the tree", Focus(Key(kKeyDown), kFolderTree), Now(kKeySelectNextFolder)},
        {"Down in a list", Focus(Key(kKeyDown), kFolder), kNo},
        {"Delete in a folder", Focus(Key(kKeyDelete), kFolder), Post(store::kBtnDelete)},
        {"Delete in the trash", Focus(Key(kKeyDelete), store::kTrashListId), Post(store::kBtnDelete)},
        {"Delete in the drafts", Focus(Key(kKeyDelete), store::kDraftsListId), Post(store::kBtnDelete)},
        {"Delete in the address list", Focus(Key(kKeyDelete), store::kAddressListId),
         Post(store::kBtnDelete)},
        {"Delete in the group list", Focus(Key(kKeyDelete), store::kGroupListId), kNo},
        {"Delete on the tree", Focus(Key(kKeyDelete), kFolderTree), kNo},
        {"Delete in the quick search", Focus(Key(kKeyDelete), kQuickSearchEdit), kNo},
        {"Delete, delete disabled", Blocked(Focus(Key(kKeyDelete), kFolder)), kNo},
        {"F1 in the web view", Web(Key(kKeyF1)), Post(reading::kWebId)},
        {"F2 in the web view", Web(Key(kKeyF1 + 1)), Post(reading::kWebPassword)},
        {"F2 in the web view, button hidden", Blocked(Web(Key(kKeyF1 + 1))), kNo},
        {"F1 elsewhere: the shown view's help", Key(kKeyF1), Post(kCmdFolderHelpKey)},
        {"F1 on the folder tree", Focus(Key(kKeyF1), kFolderTree), Post(kCmdFolderHelpKey)},
        {"F3 in the web view", Web(Key(kKeyF1 + 2)), kNo},
        {"a letter", Focus(Key('A'), kFolder), kNo},
    });
}

// KeyPress is written as {key, systemKey, ctrl, shift}. "Alt" sets systemKey, and "Return" and
// "Del" name Enter and Delete. Texts it cannot read (F25, Meta, a modifier with no key, an empty
// text) give an all-default press.
TEST(ShortcutDispatch, KeyTextsNameTheKeyAndItsModifiers) {
    struct Case {
        const char* text;
        KeyPress key;
    };
    const Case cases[] = {
        {"Ctrl+Shift+E", {'E', false, true, true}},
        {"Alt+Shift+Home", {kKeyHome, true, false, true}},
        {"Alt+F7", {kKeyF1 + 6, true, false, false}},
        {"Return", {kKeyEnter, false, false, false}},
        {"Shift+Del", {kKeyDelete, false, false, true}},
        {"Ctrl+9", {'9', false, true, false}},
        {"F24", {kKeyF1 + 23, false, false, false}},
        {"F25", {}},
        {"Meta+A", {}},
        {"Ctrl+", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const KeyPress key = ParseKey(c.text);
        EXPECT_EQ(key.key, c.key.key) << c.text;
        EXPECT_EQ(key.systemKey, c.key.systemKey) << c.text;
        EXPECT_EQ(key.ctrl, c.key.ctrl) << c.text;
        EXPECT_EQ(key.shift, c.key.shift) << c.text;
    }
}

// The availability test asks about the command's own control.
TEST(ShortcutDispatch, OnlyTheCommandsOwnControlDecides) {
    // Blocking every other control still posts receive, and blocking only kBtnReceive drops it.
    ShortcutInput receive = Key('M', kCtrl);
    receive.controlBlocked = [](int id) { return id != kBtnReceive; };
    EXPECT_EQ(Keys().Dispatch(receive), Post(kBtnReceive));
    receive.controlBlocked = [](int id) { return id == kBtnReceive; };
    EXPECT_EQ(Keys().Dispatch(receive), kNo);
}

} // namespace
