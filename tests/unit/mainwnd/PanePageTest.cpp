/*
 * Tests that PlanPanePage turns a view kind, the previous view kind and a few flags into a pane
 * plan. The plan says which folder pane is shown, whether the content split and its browser show,
 * whether the web browsers show, and whether a relayout is needed. A table of cases built with
 * Page is run through PlanPanePage and checked field by field. Every plan must also keep the
 * vertical split shown and place as many controls as the page table holds. A second test checks
 * the drafts page's own controls and when the quick search row shows.
 */
#include "mainwnd/PanePage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "mainwnd/PageTable.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"

using namespace mainwnd;

namespace {

// Sets only the two view kinds and the current folder list id 21003, so the folder cases expect
// 21003 back as shownFolderPane and the others expect 0.
PanePageInput Page(int viewKind, int previous = 0) {
    PanePageInput input;
    input.viewKind = viewKind;
    input.previousViewKind = previous;
    input.currentFolderListId = 21003;
    return input;
}

struct PlanCase {
    const char* name;
    PanePageInput input;
    int folderPane;
    bool contentSplit;
    bool contentBrowser;
    bool webBrowsers;
    bool relayout;
};

TEST(PanePage, Decisions) {
    PanePageInput imap = Page(0);
    imap.shownListIsImapFolder = true;
    PanePageInput folderNoContent = Page(0);
    folderNoContent.contentViewHidden = true;
    PanePageInput pendingNoContent = Page(2);
    pendingNoContent.contentViewHidden = true;
    // In this table relayout is expected only when exactly one of the view kind and the previous
    // view kind is 5. Page(5, 5) stays false, and so do moves between other kinds such as 4 to 9.
    const PlanCase cases[] = {
        {"folder", Page(0), 21003, true, true, false, false},
        {"server folder", imap, 0, false, false, false, false},
        {"folder, content view off", folderNoContent, 21003, false, false, false, false},
        {"pending keeps its content view", pendingNoContent, 0, true, true, false, false},
        {"drafts use the text view", Page(3), 0, true, false, false, false},
        {"sent", Page(4), 0, true, true, false, false},
        {"into the address list", Page(5, 0), 0, false, false, false, true},
        {"out of the address list", Page(0, 5), 21003, true, true, false, true},
        {"address list again", Page(5, 5), 0, false, false, false, false},
        {"web mail", Page(9, 4), 0, false, false, true, false},
        {"broadcast", Page(8, 4), 0, true, false, false, false},
    };
    for (const PlanCase& c : cases) {
        const PanePagePlan plan = PlanPanePage(c.input);
        EXPECT_EQ(plan.shownFolderPane, c.folderPane) << c.name;
        EXPECT_EQ(plan.contentSplitShown, c.contentSplit) << c.name;
        EXPECT_EQ(plan.contentBrowserVisible, c.contentBrowser) << c.name;
        EXPECT_EQ(plan.webBrowsersShown, c.webBrowsers) << c.name;
        EXPECT_EQ(plan.relayout, c.relayout) << c.name;
        EXPECT_TRUE(plan.verticalSplitShown) << c.name;
        // Shown and hidden counts must add up to the page table's size for every case, so no table
        // control is left out of the plan.
        EXPECT_EQ(plan.shownControls.size() + plan.hiddenControls.size(), PageTable().size()) << c.name;
    }
}

TEST(PanePage, PageControlsAndSearchRow) {
    const PanePagePlan drafts = PlanPanePage(Page(3));
    // Order matters here: the drafts page lists its controls as exactly this sequence, starting
    // with 1033.
    EXPECT_EQ(
        drafts.shownControls,
        (std::vector<int>{1033, reading::kTextView, store::kDraftEdit, store::kDraftSave, store::kDraftCancel,
                          store::kDraftKeepOnSend, reading::kDraftPrint, store::kDraftInsertMode}));
    // Lookup helper over the hidden list, so single ids can be checked without fixing that list's
    // whole order.
    const auto hidden = [&drafts](int id) {
        return std::find(drafts.hiddenControls.begin(), drafts.hiddenControls.end(), id) !=
               drafts.hiddenControls.end();
    };
    EXPECT_TRUE(hidden(store::kTrashListId));
    EXPECT_TRUE(hidden(reading::kWebTabs));
    EXPECT_FALSE(hidden(reading::kTextView));
    EXPECT_TRUE(drafts.quickSearchShown);

    // View kinds 0 and 5 have no page controls of their own.
    EXPECT_TRUE(PlanPanePage(Page(0)).shownControls.empty());
    EXPECT_TRUE(PlanPanePage(Page(5)).shownControls.empty());
    EXPECT_EQ(PageControls(9).front(), reading::kWebTabs);

    // Only searchHidden differs from the default input, and that alone turns the quick search row
    // off.
    PanePageInput noSearch = Page(1);
    noSearch.searchHidden = true;
    EXPECT_FALSE(PlanPanePage(noSearch).quickSearchShown);
}

} // namespace
