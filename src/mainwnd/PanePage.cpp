/*
 * Turns a page switch into a plan: PlanPanePage sorts every page-table row into shown or hidden by
 * view kind and sets the pane, split and browser flags from the input, with the content browser's
 * flag from ContentBrowserVisible.
 */
#include "mainwnd/PanePage.h"

#include "mainwnd/PageTable.h"
#include "store/ListIds.h"

namespace mainwnd {

// Pending and sent still show it when the content view is switched off; only received mail obeys
// that switch.
bool ContentBrowserVisible(int viewKind, bool contentViewHidden, bool shownListIsImapFolder) {
    const bool receivedMail = store::IsReceivedMailView(viewKind);
    const bool showsMail = receivedMail || viewKind == store::kViewPending || viewKind == store::kViewSent;
    return showsMail && !(contentViewHidden && receivedMail) && !shownListIsImapFolder;
}

PanePagePlan PlanPanePage(const PanePageInput& input) {
    PanePagePlan plan;
    for (const PageControl& row : PageTable())
        (row.viewKind == input.viewKind ? plan.shownControls : plan.hiddenControls).push_back(row.control);

    // Only a local mail folder with a valid folder list id gets its pane; any other case leaves 0.
    if (input.viewKind == store::kViewMailFolder && !input.shownListIsImapFolder &&
        store::IsFolderListId(input.currentFolderListId))
        plan.shownFolderPane = input.currentFolderListId;

    plan.quickSearchShown = !input.searchHidden;
    plan.verticalSplitShown = true;
    const bool noContentView =
        input.viewKind == store::kViewAddressList || input.viewKind == store::kViewWebMail ||
        (input.contentViewHidden && store::IsReceivedMailView(input.viewKind)) || input.shownListIsImapFolder;
    plan.contentSplitShown = !noContentView;
    plan.contentBrowserVisible =
        ContentBrowserVisible(input.viewKind, input.contentViewHidden, input.shownListIsImapFolder);
    plan.webBrowsersShown = input.viewKind == store::kViewWebMail;
    // Trash to sent keeps the layout; sent to address list, or back, needs a relayout.
    plan.relayout =
        input.viewKind != input.previousViewKind &&
        (input.viewKind == store::kViewAddressList || input.previousViewKind == store::kViewAddressList);
    return plan;
}

} // namespace mainwnd
