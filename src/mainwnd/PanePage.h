#pragma once
// What showing the page of a view kind changes: the page table's controls, the folder pane, the
// quick search row, the split bars, the content browser, the web-mail browsers and whether the
// window must be laid out again.

#include <vector>

namespace mainwnd {

struct PanePageInput {
    int viewKind = 0;            // the page to show
    int previousViewKind = -1;   // the page shown before; -1 none
    int currentFolderListId = 0; // the folder shown on page 0
    bool shownListIsImapFolder = false;
    bool searchHidden = false;
    bool contentViewHidden = false;
};

struct PanePagePlan {
    std::vector<int> shownControls;  // the page's controls, in table (stacking) order
    std::vector<int> hiddenControls; // the other pages' controls
    int shownFolderPane = 0;         // the one folder pane shown; 0: all 50 hidden
    bool quickSearchShown = false;   // 1111 and 1110
    bool verticalSplitShown = true;  // 1106
    bool contentSplitShown = false;  // 1107
    bool contentBrowserVisible = false;
    bool webBrowsersShown = false; // the browser of the selected web tab; the others are parked
    bool relayout = false;         // the address list moves between side panel and list area
};

PanePagePlan PlanPanePage(const PanePageInput& input);

// Whether the HTML content view is shown for a view kind: received mail, pending and sent items,
// unless the content view is switched off for received mail or the list is a server folder.
bool ContentBrowserVisible(int viewKind, bool contentViewHidden, bool shownListIsImapFolder);

} // namespace mainwnd
