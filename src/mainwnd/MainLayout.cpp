/*
 * Computes one rectangle per child control of the main window from the client size, the three
 * stored split positions and the show/hide switches, and returns them in a map keyed by control
 * id. The button bar is laid out first into the same map, then the side panel, list area, content
 * view, web-mail row and status line, all measured from the same few edges. b is the top below the
 * button bar, s is the search row's height, y0 is the bottom edge above the status line, and W is
 * the left edge of everything right of the side panel.
 */
#include "mainwnd/MainLayout.h"

#include "addressbook/AddressCommandIds.h"
#include "mainwnd/ButtonBarLayout.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "transport/TransportCommandIds.h"

#include <algorithm>

namespace mainwnd {

namespace {

// A size that comes out negative in a very small window is zero.
LayoutRect Rect(int x, int y, int width, int height) {
    return {x, y, std::max(0, width), std::max(0, height)};
}

// Takes edges instead of a size, so Span(3, 55, 188, 300) becomes Rect(3, 55, 185, 245), clamped
// like Rect when right is left of left.
LayoutRect Span(int left, int top, int right, int bottom) {
    return Rect(left, top, right - left, bottom - top);
}

// Each web button is 32 wide, so the offsets below step by 32. AddTab ends at 192 and Id starts at
// 197, which leaves a 5 px gap between the two groups.
constexpr int kWebButtonWidth = 32;
constexpr int kWebButtonHeight = 23;

// The web-mail row's buttons by their offset from the side panel's edge.
constexpr std::pair<int, int> kWebRow[] = {
    {reading::kWebFavorites, 0},    {reading::kWebHome, 32},        {reading::kWebBack, 64},
    {reading::kWebForward, 96},     {reading::kWebReload, 128},     {reading::kWebAddTab, 160},
    {reading::kWebId, 197},         {reading::kWebPassword, 229},   {reading::kWebSignature1, 261},
    {reading::kWebSignature2, 293}, {reading::kWebSignature3, 325}, {reading::kWebAddressList, 357},
    {reading::kWebTabKey, 389},
};

} // namespace

std::map<int, LayoutRect> LayoutMainWindow(const LayoutInput& in) {
    std::map<int, LayoutRect> out;
    const int cx = in.clientWidth;
    const int cy = in.clientHeight;
    const int W = in.sideWidth;
    const int T = in.sideSplit;
    const int L = in.listBottom;
    // 55 leaves room for the button bar and 5 is the margin when it is hidden. s adds the 25 px
    // search row under b unless search is hidden.
    const int b = in.buttonsHidden ? 5 : 55;
    const int s = in.searchHidden ? 0 : 25;
    const int y0 = cy - 22;

    // Fills the button bar's controls into out before anything else is placed.
    LayoutButtonBar(cx, in.buttonsHidden, out);

    // Side panel.
    out[kQuickSearchButton] = Rect(3, b, 20, 20);
    // The edit ends at W - 12, the folder tree's right edge: with W = 200 it runs from x 25 for
    // 163 px to 188.
    out[kQuickSearchEdit] = Rect(25, b, W - 37, 22);
    // With the tool view hidden the tree reaches down to y0, otherwise it stops at the split
    // position T.
    out[kFolderTree] = Span(3, b + s, W - 12, in.toolViewHidden ? y0 : T);
    out[kSideSplitBar] = Rect(3, T + 3, W - 35, 15);
    out[kHideToolViewButton] = Rect(W - 30, T, 18, 18);
    out[kThemedSideTabs] = out[kPlainSideTabs] = Span(3, T + 20, W - 12, y0);
    out[kNoGroupNote] = Span(6, T + 24, W - 16, cy - 47);
    // Shared by the group list, junk-sender list and calendar, and by the address list in any view
    // but the address-list view.
    const LayoutRect sideList = Span(6, T + 24, W - 18, cy - 49);
    out[addressbook::kGroupList] = out[transport::kJunkSenderList] = out[kCalendar] = sideList;
    out[kHolidayLink] = Rect(6, T + 27, W - 28, 20);

    // List area.
    const int listBottom = in.contentViewHidden ? y0 : L + 10;
    for (int id : {store::kTrashListId, store::kBackupListId, store::kOtherProgramsListId, store::kJunkListId,
                   kAreaFolderPanes})
        out[id] = Span(W, b, cx - 3, listBottom);
    for (int id : {store::kDraftsListId, store::kSentListId, store::kPendingListId})
        out[id] = Span(W, b, cx - 3, L + 10);
    out[addressbook::kAddressList] =
        in.viewKind == store::kViewAddressList ? Span(W, b, cx - 3, y0) : sideList;

    // Content view.
    out[kContentSplitBar] = Rect(W + 10, L + 10, cx - W - 18, 20);
    const LayoutRect content = Span(W, L + 30, cx - 3, y0);
    // A hidden browser gets an all-zero rectangle; the text view always gets the content area.
    out[reading::kContentBrowser] = in.contentBrowserVisible ? content : LayoutRect{};
    out[reading::kTextView] = content;

    // Web mail.
    if (in.webMailButtons) {
        for (const auto& [id, offset] : kWebRow)
            out[id] = Rect(W + offset, b, kWebButtonWidth, kWebButtonHeight);
        // Starts after the last button (389 + 32 + 5) and ends at cx - 40, just left of the
        // history button at cx - 38.
        out[reading::kWebAddressCombo] = Rect(W + 426, b, cx - W - 466, 20);
        out[reading::kWebHistory] = Rect(cx - 38, b, kWebButtonWidth, kWebButtonHeight);
        out[reading::kWebLoading] = Rect(cx - 60, cy - 16, 35, 20);
    }
    out[reading::kWebTabs] = Span(W, b + 28, cx - 3, y0);
    // Inset 5 px inside the web tabs and pushed below the first tab's height, since the tabs start
    // at b + 28.
    out[kAreaWebPages] = Span(W + 5, b + 33 + in.firstWebTabHeight, cx - 7, cy - 26);

    // The 10 px strip just left of W, between the side panel and the list area.
    out[kVerticalSplitBar] = Span(W - 10, b, W, y0);

    // Status line.
    const int yS = in.themedLook ? cy - 20 : cy - 16;
    out[kStatusLeft] = Rect(10, yS, W - 20, 20);
    // Takes half of what is left after 40 px, less 20. With cx = 1000 and W = 200 the width is
    // 360, and the right part then spans 340 px to x 900, where the save-attachments button
    // begins.
    const LayoutRect middle = Rect(W, yS, (cx - W - 40) / 2 - 20, 20);
    out[kStatusMiddle] = middle;
    out[kStatusRight] = Rect(W + middle.width, yS, cx - W - 100 - middle.width, 20);
    out[kProgressBar] = Rect(cx - 240, yS + 2, 130, 15);
    out[reading::kSaveAttachments] = Rect(cx - 100, yS, 18, 20);
    // The two font buttons split one 20 px slot into stacked 10 px halves.
    out[reading::kMailFontLarger] = Rect(cx - 80, yS, 18, 10);
    out[reading::kMailFontSmaller] = Rect(cx - 80, yS + 10, 18, 10);
    out[reading::kShowItemAgain] = Rect(cx - 60, yS, 18, 20);
    out[reading::kToggleContentView] = Rect(cx - 40, yS, 18, 20);
    out[kStatusIcon] = Rect(cx - 20, yS, 32, 32);
    return out;
}

} // namespace mainwnd
