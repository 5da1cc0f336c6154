/*
 * Exercises LayoutButtonBar, which takes a bar width and a hidden flag and fills a map from every
 * command id (buttons, five separators and the frame line) to a rectangle. Bar runs it and returns
 * the map. PlacedButtons reduces the map to the set of buttons given a width. The tests check,
 * against widths of the form 10 + 45 × n, which buttons appear as the width grows. They also check
 * the exact rectangles of buttons, separators and frame, where the last separator may appear, and
 * that a hidden bar keeps zero-sized entries.
 */
#include "mainwnd/ButtonBarLayout.h"

#include <gtest/gtest.h>

#include <set>

#include "addressbook/AddressCommandIds.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

using namespace mainwnd;

namespace {

std::map<int, LayoutRect> Bar(int width, bool hidden = false) {
    std::map<int, LayoutRect> out;
    LayoutButtonBar(width, hidden, out);
    return out;
}

// Uses at(), which throws for a missing key, so every command in ButtonTable must have an entry in
// the map, even when it is not placed.
std::set<int> PlacedButtons(const std::map<int, LayoutRect>& bar) {
    std::set<int> placed;
    for (const BarButton& button : ButtonTable())
        if (bar.at(button.command).width > 0)
            placed.insert(button.command);
    return placed;
}

// The ten buttons placed once the width reaches 10 + 45 = 55. One unit less leaves only Help and
// Settings.
const std::set<int> kRankOne = {kBtnReceive,           kBtnNextUnread,     kBtnHistoryBack,
                                compose::kBtnNewMail,  compose::kBtnReply, reading::kBtnHtml,
                                reading::kBtnPrint,    store::kBtnSearch,  kBtnHelp,
                                settings::kBtnSettings};

std::set<int> With(std::set<int> base, std::initializer_list<int> more) {
    base.insert(more);
    return base;
}

// Each case sits on or just below a step of 45. At 10 + 45 × 11 the Server button joins kRankOne.
// Just below 10 + 45 × 22 there are 21 buttons, and each further step adds one button, up to the
// backup list at 10 + 45 × 26.
TEST(ButtonBarLayout, WidthDecidesTheButtons) {
    const std::set<int> upToRank21 = With(
        kRankOne, {transport::kBtnServer, reading::kBtnFullScreen, store::kBtnDelete, compose::kBtnReplyAll,
                   compose::kBtnForward, compose::kBtnRedirect, transport::kBtnSend,
                   addressbook::kBtnAddressBook, store::kBtnMark, store::kBtnRead, store::kBtnUnread});
    const struct {
        int width;
        std::set<int> placed;
    } cases[] = {
        {10 + 45 - 1, {kBtnHelp, settings::kBtnSettings}},
        {10 + 45, kRankOne},
        {10 + 45 * 11 - 1, kRankOne},
        {10 + 45 * 11, With(kRankOne, {transport::kBtnServer})},
        {10 + 45 * 22 - 1, upToRank21},
        {10 + 45 * 22, With(upToRank21, {kBtnFolderBack})},
        {10 + 45 * 26 - 1,
         With(upToRank21, {kBtnFolderBack, kBtnHistoryForward, kBtnNextItem, kBtnPrevItem})},
        {10 + 45 * 26, With(upToRank21, {kBtnFolderBack, kBtnHistoryForward, kBtnNextItem, kBtnPrevItem,
                                         settings::kBtnBackupList})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacedButtons(Bar(c.width)), c.placed) << c.width;
}

// At width 505 the buttons are 45 wide and 47 tall at y 3, starting at x 4, with each 2-wide
// separator pushing later buttons on by 2. Separators 3 and 4 stand side by side at 323 and 325,
// separator 5 is empty, and the frame line at y 51 spans 501 from x 2.
TEST(ButtonBarLayout, GroupsAndSeparators) {
    const auto bar = Bar(10 + 45 * 11);
    const std::pair<int, LayoutRect> expected[] = {
        {kBtnReceive, {4, 3, 45, 47}},
        {kBtnNextUnread, {49, 3, 45, 47}},
        {kBtnHistoryBack, {94, 3, 45, 47}},
        {kBarSeparator1, {139, 3, 2, 47}},
        {compose::kBtnNewMail, {141, 3, 45, 47}},
        {compose::kBtnReply, {186, 3, 45, 47}},
        {kBarSeparator2, {231, 3, 2, 47}},
        {transport::kBtnServer, {233, 3, 45, 47}},
        {reading::kBtnHtml, {278, 3, 45, 47}},
        {kBarSeparator3, {323, 3, 2, 47}},
        {kBarSeparator4, {325, 3, 2, 47}},
        {reading::kBtnPrint, {327, 3, 45, 47}},
        {store::kBtnSearch, {372, 3, 45, 47}},
        {kBarSeparator5, {}},
        {kBtnHelp, {410, 3, 45, 47}},
        {settings::kBtnSettings, {455, 3, 45, 47}},
        {kBarFrame, {2, 51, 501, 1}},
        {kBtnFolderBack, {}},
    };
    for (const auto& [id, rect] : expected)
        EXPECT_EQ(bar.at(id), rect) << id;
}

// The twenty-three buttons of 45 plus the start of 4 and four separators of 2 give x 1047 for the
// separator, so it begins where Search ends and the backup button follows at 1049.
TEST(ButtonBarLayout, TheLastSeparatorStandsOnlyBeforeTheBackupButton) {
    EXPECT_EQ(Bar(10 + 45 * 26 - 1).at(kBarSeparator5), LayoutRect{});
    const auto bar = Bar(10 + 45 * 26);
    // 23 buttons and five separators before it.
    EXPECT_EQ(bar.at(kBarSeparator5), (LayoutRect{23 * 45 + 12, 3, 2, 47}));
    EXPECT_EQ(bar.at(settings::kBtnBackupList), (LayoutRect{23 * 45 + 14, 3, 45, 47}));
    EXPECT_EQ(bar.at(store::kBtnSearch).x + 45, bar.at(kBarSeparator5).x);
}

// A hidden bar still returns an entry for every button, each with zero width and height. Help and
// Settings keep x values of 45 and 0 while the frame and separators are empty.
TEST(ButtonBarLayout, HiddenBarHasNoSize) {
    const auto bar = Bar(1200, true);
    for (const BarButton& button : ButtonTable()) {
        EXPECT_EQ(bar.at(button.command).width, 0) << button.command;
        EXPECT_EQ(bar.at(button.command).height, 0) << button.command;
    }
    EXPECT_EQ(bar.at(kBtnHelp).x, 45);
    EXPECT_EQ(bar.at(settings::kBtnSettings).x, 0);
    EXPECT_EQ(bar.at(kBarFrame), LayoutRect{});
    EXPECT_EQ(bar.at(kBarSeparator1), LayoutRect{});
}

} // namespace
