/*
 * Checks the button-bar enabling rules by running every command in ButtonTable through
 * ButtonEnabled, ButtonStateCheck and IsButtonCommandDisabled against hand-built ButtonState
 * values. The helpers gather enabled or greyed commands into sets, so each case is compared as a
 * whole, usually against all buttons minus a few. Ready gives a state that meets every extra
 * condition, and each case clears one or two fields from it, so a changed set points at the field
 * that changed. Button enabling and menu greying are tested apart, because the menus ask for less
 * than the buttons do.
 */
#include "mainwnd/ButtonEnabling.h"

#include <gtest/gtest.h>

#include <set>

#include "addressbook/AddressCommandIds.h"
#include "common/MailRecords.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainCommandIds.h"
#include "reading/ReadingIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

using namespace mainwnd;

namespace {

// Asks ButtonEnabled about each command in ButtonTable; a set makes the comparison ignore table
// order.
std::set<int> EnabledButtons(const ButtonState& state) {
    std::set<int> enabled;
    for (const BarButton& button : ButtonTable())
        if (ButtonEnabled(button.command, state))
            enabled.insert(button.command);
    return enabled;
}

// Only commands from ButtonTable are asked here, so a command outside the table has to be checked
// directly, as the last check of MenuItemsGreyed does with 4242.
std::set<int> GreyedMenuCommands(const ButtonState& state) {
    std::set<int> greyed;
    for (const BarButton& button : ButtonTable())
        if (IsButtonCommandDisabled(button.command, state))
            greyed.insert(button.command);
    return greyed;
}

// Every extra condition met: rows, one HTML mail selected, something to go back to and to send.
ButtonState Ready(int viewKind) {
    ButtonState state;
    state.viewKind = viewKind;
    state.listHasRows = true;
    state.selectedCount = 1;
    // Only the kHeaderHasHtml bit is set. The plain cases set the flags to 0 or 0x1, and the HTML
    // button then goes off.
    state.firstSelectedFlags = common::kHeaderHasHtml;
    state.unreadRowExists = true;
    state.canGoBack = true;
    // Send needs both pending fields. nothingPending clears pendingItemsExist and the empty list
    // clears pendingTreeItemShown, and either one alone takes send off.
    state.pendingTreeItemShown = true;
    state.pendingItemsExist = true;
    return state;
}

// Built once, at static initialisation. It is the full set that the all-conditions-met folder case
// expects.
const std::set<int> kAllButtons = [] {
    std::set<int> all;
    for (const BarButton& button : ButtonTable())
        all.insert(button.command);
    return all;
}();

// erase ignores a command that is not in the set, and AllBut({}) is every button.
std::set<int> AllBut(std::initializer_list<int> off) {
    std::set<int> result = kAllButtons;
    for (int command : off)
        result.erase(command);
    return result;
}

struct EnableCase {
    const char* name;
    ButtonState state;
    std::set<int> enabled;
};

TEST(ButtonEnabling, ViewKindRowsAndSelection) {
    // Clearing rows, selection, unread, back and pending-shown leaves the nine buttons that need
    // no list content. History back and forward stay on even with canGoBack false.
    ButtonState empty = Ready(0);
    empty.listHasRows = false;
    empty.selectedCount = 0;
    empty.unreadRowExists = false;
    empty.canGoBack = false;
    empty.pendingTreeItemShown = false;

    ButtonState twoPlain = Ready(0);
    twoPlain.selectedCount = 2;
    twoPlain.firstSelectedFlags = 0;

    // shownListIsSent is set on top of view kind 4. The expected set then drops reply, reply all,
    // forward, redirect, HTML, read, unread and backup list.
    ButtonState sent = Ready(4);
    sent.shownListIsSent = true;

    ButtonState noMarkColumn = Ready(0);
    noMarkColumn.foldersHaveMarkColumn = false;
    // The same missing mark column in view kind 1, the case named the trash, leaves every button
    // on. So the mark button depends on the column only in view kind 0 here.
    ButtonState trashNoMarkColumn = Ready(1);
    trashNoMarkColumn.foldersHaveMarkColumn = false;

    ButtonState nothingPending = Ready(0);
    nothingPending.pendingItemsExist = false;

    // View kinds 9 and 8 expect short explicit lists because most buttons are off there. The
    // address list keeps HTML, delete and mark but loses reply and the other mail actions.
    const EnableCase cases[] = {
        {"folder, all conditions met", Ready(0), kAllButtons},
        {"folder, empty list",
         empty,
         {kBtnReceive, kBtnHistoryBack, kBtnHistoryForward, compose::kBtnNewMail,
          addressbook::kBtnAddressBook, transport::kBtnServer, store::kBtnSearch, kBtnHelp,
          settings::kBtnSettings}},
        {"two plain mails: buttons ignore the single rule, HTML needs the bit", twoPlain,
         AllBut({reading::kBtnHtml})},
        {"web mail",
         Ready(9),
         {kBtnReceive, kBtnNextUnread, kBtnFolderBack, compose::kBtnNewMail, transport::kBtnSend,
          transport::kBtnServer, store::kBtnSearch, kBtnHelp, settings::kBtnSettings}},
        {"broadcast",
         Ready(8),
         {kBtnReceive, kBtnNextUnread, kBtnFolderBack, kBtnHistoryBack, kBtnHistoryForward,
          transport::kBtnServer, kBtnHelp, settings::kBtnSettings}},
        {"sent items: no HTML switch, no backup of send items", sent,
         AllBut({compose::kBtnReply, compose::kBtnReplyAll, compose::kBtnForward, compose::kBtnRedirect,
                 reading::kBtnHtml, store::kBtnRead, store::kBtnUnread, settings::kBtnBackupList})},
        {"address list",
         Ready(5),
         {kBtnReceive, kBtnNextUnread, kBtnFolderBack, kBtnHistoryBack, kBtnHistoryForward, kBtnNextItem,
          kBtnPrevItem, compose::kBtnNewMail, transport::kBtnSend, addressbook::kBtnAddressBook,
          transport::kBtnServer, reading::kBtnHtml, store::kBtnDelete, store::kBtnMark, store::kBtnSearch,
          kBtnHelp, settings::kBtnSettings}},
        {"folders without a mark column", noMarkColumn, AllBut({store::kBtnMark})},
        {"the trash keeps its marks", trashNoMarkColumn, AllBut({})},
        {"nothing pending", nothingPending, AllBut({transport::kBtnSend})},
    };
    for (const EnableCase& c : cases)
        EXPECT_EQ(EnabledButtons(c.state), c.enabled) << c.name;
}

// Checked one command at a time, so a failure names the command, and ButtonEnabled is called
// directly instead of through the set helper.
TEST(ButtonEnabling, WebMailDisablesRowAndHistoryButtons) {
    for (int command :
         {kBtnNextItem, kBtnPrevItem, kBtnHistoryBack, kBtnHistoryForward, addressbook::kBtnAddressBook})
        EXPECT_FALSE(ButtonEnabled(command, Ready(9))) << command;
}

struct StateCheckCase {
    const char* name;
    int command;
    ButtonState state;
    bool expected;
};

TEST(ButtonEnabling, StateCheck) {
    ButtonState noSelection = Ready(0);
    noSelection.selectedCount = 0;
    ButtonState plain = Ready(0);
    // The case expects false, so 0x1 does not carry the HTML bit even with one mail selected.
    plain.firstSelectedFlags = 0x1;
    ButtonState sent = Ready(4);
    sent.shownListIsSent = true;
    ButtonState noUnread = Ready(0);
    noUnread.unreadRowExists = false;
    ButtonState noBack = Ready(0);
    noBack.canGoBack = false;
    ButtonState pendingHidden = Ready(0);
    pendingHidden.pendingTreeItemShown = false;
    // The last two rows show that a default ButtonState passes for delete and for 4242. The check
    // only fails for the commands it has a condition for.
    const StateCheckCase cases[] = {
        {"html mail", reading::kBtnHtml, Ready(0), true},
        {"html without selection", reading::kBtnHtml, noSelection, false},
        {"plain mail", reading::kBtnHtml, plain, false},
        {"html in sent items", reading::kBtnHtml, sent, false},
        {"next unread", kBtnNextUnread, noUnread, false},
        {"folder back", kBtnFolderBack, noBack, false},
        {"send with the pending item switched off", transport::kBtnSend, pendingHidden, false},
        {"other commands", store::kBtnDelete, ButtonState{}, true},
        {"not a button", 4242, ButtonState{}, true},
    };
    for (const StateCheckCase& c : cases)
        EXPECT_EQ(ButtonStateCheck(c.command, c.state), c.expected) << c.name;
}

TEST(ButtonEnabling, MenuItemsGreyed) {
    ButtonState two = Ready(0);
    two.selectedCount = 2;
    ButtonState empty = Ready(0);
    empty.listHasRows = false;
    empty.selectedCount = 0;
    // The extra conditions of the buttons are not the menus' concern.
    ButtonState nothingMet;
    // Only rows and a single selection are set, yet nothing is greyed. Ready's extra fields play
    // no part in the menu rule.
    nothingMet.listHasRows = true;
    nothingMet.selectedCount = 1;

    EXPECT_EQ(
        GreyedMenuCommands(two),
        (std::set<int>{compose::kBtnReply, compose::kBtnReplyAll, compose::kBtnForward, compose::kBtnRedirect,
                       reading::kBtnFullScreen, reading::kBtnHtml, reading::kBtnPrint}));
    // Two selected rows grey the single-mail menu items but leave every button enabled, so the two
    // rules differ on selection count.
    EXPECT_EQ(EnabledButtons(two), AllBut({}));
    EXPECT_EQ(GreyedMenuCommands(empty),
              (std::set<int>{kBtnNextItem, kBtnPrevItem, compose::kBtnReply, compose::kBtnReplyAll,
                             compose::kBtnForward, compose::kBtnRedirect, reading::kBtnFullScreen,
                             reading::kBtnHtml, store::kBtnDelete, store::kBtnMark, store::kBtnRead,
                             store::kBtnUnread, reading::kBtnPrint, settings::kBtnBackupList}));
    EXPECT_EQ(GreyedMenuCommands(nothingMet), std::set<int>{});
    // Seventeen items: the empty list's fourteen plus history back, history forward and the
    // address book.
    EXPECT_EQ(GreyedMenuCommands(Ready(9)),
              (std::set<int>{kBtnHistoryBack, kBtnHistoryForward, kBtnNextItem, kBtnPrevItem,
                             compose::kBtnReply, compose::kBtnReplyAll, compose::kBtnForward,
                             compose::kBtnRedirect, addressbook::kBtnAddressBook, reading::kBtnFullScreen,
                             reading::kBtnHtml, store::kBtnDelete, store::kBtnMark, store::kBtnRead,
                             store::kBtnUnread, reading::kBtnPrint, settings::kBtnBackupList}));
    EXPECT_FALSE(IsButtonCommandDisabled(4242, two));
}

} // namespace
