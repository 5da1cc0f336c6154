/*
 * Checks LayoutMainWindow, which turns a LayoutInput of client size, splitter positions and show
 * or hide flags into a map from control id to rectangle. The rectangles read as left, top, width
 * and height, as the traced sums below show. Each test lists only the controls it cares about:
 * ExpectRects asserts that those ids are present and equal and ignores the rest of the map.
 */
#include "mainwnd/MainLayout.h"

#include <gtest/gtest.h>

#include "addressbook/AddressCommandIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/ListIds.h"

using namespace mainwnd;

namespace {

using Expected = std::vector<std::pair<int, LayoutRect>>;

// ASSERT leaves the helper at the first missing id, so at() is never reached for it.
void ExpectRects(const std::map<int, LayoutRect>& layout, const Expected& expected, const char* name) {
    for (const auto& [id, rect] : expected) {
        ASSERT_TRUE(layout.count(id)) << name << ": " << id;
        EXPECT_EQ(layout.at(id), rect) << name << ": " << id;
    }
}

// With sideWidth 300 the side controls end at x 288 (3 + 285 for the tree, 25 + 263 for the search
// edit), and the list starts at 300 and fills to 1067 of the 1070-wide client. The tree runs from
// y 80 down to sideSplit 350 (80 + 270), and the status row sits at y 786, 16 above the 802 client
// height.
TEST(MainLayout, EverythingShown) {
    LayoutInput in;
    in.clientWidth = 1070;
    in.clientHeight = 802;
    in.sideWidth = 300;
    in.sideSplit = 350;
    in.listBottom = 350;
    in.webMailButtons = true;
    in.firstWebTabHeight = 20;
    const auto layout = LayoutMainWindow(in);
    ExpectRects(layout,
                {
                    {kQuickSearchButton, {3, 55, 20, 20}},
                    {kQuickSearchEdit, {25, 55, 263, 22}},
                    {kFolderTree, {3, 80, 285, 270}},
                    {kSideSplitBar, {3, 353, 265, 15}},
                    {kHideToolViewButton, {270, 350, 18, 18}},
                    {kPlainSideTabs, {3, 370, 285, 410}},
                    {kNoGroupNote, {6, 374, 278, 381}},
                    {addressbook::kGroupList, {6, 374, 276, 379}},
                    {addressbook::kAddressList, {6, 374, 276, 379}},
                    {kCalendar, {6, 374, 276, 379}},
                    {kHolidayLink, {6, 377, 272, 20}},
                    {store::kTrashListId, {300, 55, 767, 305}},
                    {kAreaFolderPanes, {300, 55, 767, 305}},
                    {store::kDraftsListId, {300, 55, 767, 305}},
                    {kContentSplitBar, {310, 360, 752, 20}},
                    {reading::kContentBrowser, {300, 380, 767, 400}},
                    {reading::kTextView, {300, 380, 767, 400}},
                    {reading::kWebFavorites, {300, 55, 32, 23}},
                    {reading::kWebId, {497, 55, 32, 23}},
                    {reading::kWebTabKey, {689, 55, 32, 23}},
                    {reading::kWebAddressCombo, {726, 55, 304, 20}},
                    {reading::kWebHistory, {1032, 55, 32, 23}},
                    {reading::kWebLoading, {1010, 786, 35, 20}},
                    {reading::kWebTabs, {300, 83, 767, 697}},
                    {kAreaWebPages, {305, 108, 758, 668}},
                    {kVerticalSplitBar, {290, 55, 10, 725}},
                    {kStatusLeft, {10, 786, 280, 20}},
                    {kStatusMiddle, {300, 786, 345, 20}},
                    {kStatusRight, {645, 786, 325, 20}},
                    {kProgressBar, {830, 788, 130, 15}},
                    {reading::kSaveAttachments, {970, 786, 18, 20}},
                    {reading::kMailFontLarger, {990, 786, 18, 10}},
                    {reading::kMailFontSmaller, {990, 796, 18, 10}},
                    {reading::kShowItemAgain, {1010, 786, 18, 20}},
                    {reading::kToggleContentView, {1030, 786, 18, 20}},
                    {kStatusIcon, {1050, 786, 32, 32}},
                    {settings::kBtnSettings, {1020, 3, 45, 47}},
                },
                "shown");
}

// Hidden buttons collapse to empty rectangles or to zero size at their place, and the panes move
// up to y 5. With the content browser hidden, the text view takes its area and ends at 578 (280 +
// 298), the same bottom as the tree (5 + 573). The group list still sits 24 below sideSplit, at
// 324 here as at 374 above.
TEST(MainLayout, EverythingHiddenOnTheAddressList) {
    LayoutInput in;
    in.clientWidth = 800;
    in.clientHeight = 600;
    in.sideWidth = 200;
    in.sideSplit = 300;
    in.listBottom = 250;
    in.viewKind = store::kViewAddressList;
    in.buttonsHidden = in.searchHidden = in.toolViewHidden = in.contentViewHidden = true;
    in.themedLook = true;
    in.contentBrowserVisible = false;
    const auto layout = LayoutMainWindow(in);
    ExpectRects(layout,
                {
                    {kBtnReceive, {}},
                    {kBtnHelp, {45, 3, 0, 0}},
                    {kFolderTree, {3, 5, 185, 573}},
                    {store::kTrashListId, {200, 5, 597, 573}},
                    {kAreaFolderPanes, {200, 5, 597, 573}},
                    {store::kSentListId, {200, 5, 597, 255}},
                    {addressbook::kAddressList, {200, 5, 597, 573}},
                    {addressbook::kGroupList, {6, 324, 176, 227}},
                    {reading::kContentBrowser, {}},
                    {reading::kTextView, {200, 280, 597, 298}},
                    {kVerticalSplitBar, {190, 5, 10, 573}},
                    {kStatusLeft, {10, 580, 180, 20}},
                    {kStatusIcon, {780, 580, 32, 32}},
                },
                "hidden");
    // With webMailButtons left false the web-mail row is absent from the map, not given an empty
    // rectangle.
    EXPECT_FALSE(layout.count(reading::kWebId)) << "no web-mail row without its buttons";
}

// A side width of 20 leaves less room than the side controls need; widths clamp to 0 instead of
// going negative, as the edit and the holiday link show, and the loop checks every entry of the
// map.
TEST(MainLayout, NarrowWindowGivesNoNegativeSizes) {
    LayoutInput in;
    in.clientWidth = 600;
    in.clientHeight = 400;
    in.sideWidth = 20;
    in.sideSplit = 300;
    in.listBottom = 250;
    in.webMailButtons = true;
    const auto layout = LayoutMainWindow(in);
    EXPECT_EQ(layout.at(reading::kWebAddressCombo), (LayoutRect{446, 55, 114, 20}));
    EXPECT_EQ(layout.at(kQuickSearchEdit), (LayoutRect{25, 55, 0, 22}));
    EXPECT_EQ(layout.at(kHolidayLink), (LayoutRect{6, 327, 0, 20}));
    for (const auto& [id, rect] : layout) {
        EXPECT_GE(rect.width, 0) << id;
        EXPECT_GE(rect.height, 0) << id;
    }
}

} // namespace
