/*
 * Checks the routing of right clicks and key presses in the main window. RouteRightClick maps a
 * control id plus a few state flags to an action kind and its values, and RouteKey sorts a key
 * into swallow, pass on or dispatch. Actions compare by value, so a default RightClickAction
 * stands for a click that gets no special handling.
 */
#include "mainwnd/InputRouting.h"

#include <gtest/gtest.h>

#include "compose/ComposeLaunchIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/WebMailIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"

using namespace mainwnd;

namespace {

// Builds an input for one control with every flag left at its default, so each case sets only the
// state it tests.
RightClickInput On(int control) {
    RightClickInput input;
    input.control = control;
    return input;
}

TEST(InputRouting, RightClick) {
    // Only a click above the bottom of the first web tab opens the tab menu, with the tab index as
    // the last value; the same click lower down falls through to the default action.
    RightClickInput tabStrip = On(reading::kWebTabs);
    tabStrip.aboveFirstWebTabBottom = true;
    tabStrip.webTabIndex = 3;
    RightClickInput belowTabs = tabStrip;
    belowTabs.aboveFirstWebTabBottom = false;
    // Mark posts its command only while the button is enabled, and next and previous act only when
    // the list has rows; next selects the last row and previous the first. Otherwise they get the
    // default action.
    RightClickInput markEnabled = On(store::kBtnMark);
    markEnabled.markButtonEnabled = true;
    RightClickInput nextWithRows = On(kBtnNextItem);
    nextWithRows.listHasRows = true;
    RightClickInput prevWithRows = On(kBtnPrevItem);
    prevWithRows.listHasRows = true;

    using K = RightClickKind;
    const struct {
        const char* name;
        RightClickInput input;
        RightClickAction action;
    } cases[] = {
        {"6094", On(6094), {K::Swallow}},
        {"6096", On(6096), {K::Swallow}},
        {"web tab", tabStrip, {K::PostMessage, kMessageWebMenu, 10, 3}},
        {"web tab page", belowTabs, {}},
        {"add tab", On(reading::kWebAddTab), {K::PostMessage, kMessageWebMenu, 0, 0}},
        {"id", On(reading::kWebId), {K::PostMessage, kMessageWebMenu, 1, 0}},
        {"password", On(reading::kWebPassword), {K::PostMessage, kMessageWebMenu, 2, 0}},
        {"home", On(reading::kWebHome), {K::PostMessage, kMessageWebMenu, 3, 0}},
        {"signature 1", On(reading::kWebSignature1), {K::PostMessage, kMessageWebMenu, 100, 0}},
        {"signature 2", On(reading::kWebSignature2), {K::PostMessage, kMessageWebMenu, 101, 0}},
        {"signature 3", On(reading::kWebSignature3), {K::PostMessage, kMessageWebMenu, 102, 0}},
        {"favourites", On(reading::kWebFavorites), {K::PostMessage, kMessageFavoritesMenu, 0, 0}},
        {"receive", On(kBtnReceive), {K::PostCommand, 0, 1047, 0}},
        {"new mail", On(compose::kBtnNewMail), {K::PostCommand, 0, 1078, 0}},
        {"mark enabled", markEnabled, {K::PostCommand, 0, 20342, 0}},
        {"mark disabled", On(store::kBtnMark), {}},
        {"delete", On(store::kBtnDelete), {K::PostCommand, 0, 32796, 0}},
        {"history back", On(kBtnHistoryBack), {K::PostCommand, 0, 1607, 0}},
        {"read", On(store::kBtnRead), {K::PostCommand, 0, 60111, 0}},
        {"search", On(store::kBtnSearch), {K::PostCommand, 0, 60112, 0}},
        {"next item", nextWithRows, {K::SelectLastRow}},
        {"previous item", prevWithRows, {K::SelectFirstRow}},
        {"next item, empty list", On(kBtnNextItem), {}},
        {"a button without a menu", On(settings::kBtnSettings), {}},
        {"the folder tree", On(kFolderTree), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteRightClick(c.input), c.action) << c.name;
}

TEST(InputRouting, Keys) {
    // Escape is swallowed whatever the three flags say; modifier keys pass on with only the second
    // flag set, and other keys dispatch with the first and third set.
    EXPECT_EQ(RouteKey({kKeyEscape}), KeyRoute::Swallow);
    EXPECT_EQ(RouteKey({kKeyEscape, true, true, true}), KeyRoute::Swallow);
    for (int modifier : {kKeyShift, kKeyControl, kKeyAlt})
        EXPECT_EQ(RouteKey({modifier, false, true, false}), KeyRoute::PassOn) << modifier;
    for (int key : {0x0D, 0x41, 0x70, 0x2E})
        EXPECT_EQ(RouteKey({key, true, false, true}), KeyRoute::Dispatch) << key;
}

} // namespace
