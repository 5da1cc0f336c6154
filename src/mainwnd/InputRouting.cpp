/*
 * Maps a right click or a key press, described by a plain input struct, to the action the main
 * window takes. The right-click tests run in a fixed order, so a control matched early never
 * reaches a later test. Two tables pair web-mail buttons with menu codes and buttons with the
 * commands they post.
 */
#include "mainwnd/InputRouting.h"

#include "compose/ComposeLaunchIds.h"
#include "mainwnd/MainCommandIds.h"
#include "reading/WebMailIds.h"
#include "store/StoreCommandIds.h"

#include <utility>

namespace mainwnd {

namespace {

// Controls whose right click is swallowed before anything else sees it.
constexpr int kSwallowedControlA = 6094;
constexpr int kSwallowedControlB = 6096;

// Web-mail buttons -> the code of their context menu.
constexpr std::pair<int, int> kWebMenus[] = {
    {reading::kWebAddTab, 0},       {reading::kWebId, 1},           {reading::kWebPassword, 2},
    {reading::kWebHome, 3},         {reading::kWebSignature1, 100}, {reading::kWebSignature2, 101},
    {reading::kWebSignature3, 102},
};

// Buttons -> the command whose menu a right click opens.
constexpr std::pair<int, int> kButtonMenus[] = {
    {kBtnReceive, 1047},        {compose::kBtnNewMail, 1078}, {store::kBtnMark, 20342},
    {store::kBtnDelete, 32796}, {kBtnHistoryBack, 1607},      {store::kBtnRead, 60111},
    {store::kBtnSearch, 60112},
};

} // namespace

RightClickAction RouteRightClick(const RightClickInput& in) {
    if (in.control == kSwallowedControlA || in.control == kSwallowedControlB)
        return {RightClickKind::Swallow};
    // On the tab strip, only a click above the first tab's bottom posts code 10 with the tab
    // index; a lower click falls through to the later tests.
    if (in.control == reading::kWebTabs && in.aboveFirstWebTabBottom)
        return {RightClickKind::PostMessage, kMessageWebMenu, 10, in.webTabIndex};
    for (const auto& [control, code] : kWebMenus)
        if (in.control == control)
            return {RightClickKind::PostMessage, kMessageWebMenu, code, 0};
    if (in.control == reading::kWebFavorites)
        return {RightClickKind::PostMessage, kMessageFavoritesMenu, 0, 0};
    for (const auto& [control, command] : kButtonMenus) {
        if (in.control != control)
            continue;
        // A disabled mark button posts nothing; the break goes on to the row tests and so to
        // PassOn.
        if (control == store::kBtnMark && !in.markButtonEnabled)
            break;
        return {RightClickKind::PostCommand, 0, command, 0};
    }
    // Next and previous jump to the far row only when the list has rows; otherwise the click
    // passes on.
    if (in.control == kBtnNextItem && in.listHasRows)
        return {RightClickKind::SelectLastRow};
    if (in.control == kBtnPrevItem && in.listHasRows)
        return {RightClickKind::SelectFirstRow};
    return {};
}

KeyRoute RouteKey(const KeyPress& press) {
    // Only the key code decides the route; the modifier flags in KeyPress play no part, and Escape
    // is tested first.
    if (press.key == kKeyEscape)
        return KeyRoute::Swallow;
    if (press.key == kKeyShift || press.key == kKeyControl || press.key == kKeyAlt)
        return KeyRoute::PassOn;
    return KeyRoute::Dispatch;
}

} // namespace mainwnd
