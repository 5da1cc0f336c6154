/*
 * Tests how the side area and the content view decide which controls to show. SideView::Switch
 * takes a view number and a SideViewInput and returns a Visibility map from control id to a shown
 * flag. The map is empty when the switch is skipped. SetPage picks the side page before a switch,
 * and it holds that page between calls together with what the last switch saw, which is what lets
 * a repeated address-view switch be skipped. Free functions normalize a stored page number, give
 * the side tab width and decide the content view's own controls.
 */
#include "mainwnd/SideView.h"

#include <gtest/gtest.h>

#include "addressbook/AddressCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "store/ListIds.h"
#include "transport/TransportCommandIds.h"

using namespace mainwnd;

namespace {

// Every control a switch has to decide. ShownSideControls checks that each one is a key of the
// returned map, so a switch that leaves one out fails even when the shown set matches.
constexpr int kSideControls[] = {kCalendar,
                                 kHolidayLink,
                                 kHideToolViewButton,
                                 kSideSplitBar,
                                 kThemedSideTabs,
                                 kPlainSideTabs,
                                 kNoGroupNote,
                                 transport::kJunkSenderList,
                                 addressbook::kAddressList,
                                 addressbook::kGroupList};

// The side controls a switch shows; every side control must be decided.
std::set<int> ShownSideControls(const Visibility& visibility) {
    // An id missing from the map is reported and then counted as hidden, so the case's set
    // comparison still runs and shows the rest of the difference.
    std::set<int> shown;
    for (int id : kSideControls) {
        EXPECT_TRUE(visibility.count(id)) << id;
        if (visibility.count(id) && visibility.at(id))
            shown.insert(id);
    }
    return shown;
}

// One switch. The page is set before it, the view is passed to Switch (a view kind,
// kSwitchCurrentView or kSwitchGroupList), and shown is the exact set of side controls expected to
// be visible.
struct SwitchCase {
    const char* name;
    int page;
    int view;
    SideViewInput input;
    std::set<int> shown;
};

// Builds the input for a view kind. Its list id comes from store::ViewKindListId with the first
// folder list id, hasFile says whether the selected address row has a group file, and themed picks
// the themed tabs over the plain ones.
SideViewInput In(int viewKind, bool hasFile = false, bool themed = false) {
    SideViewInput input;
    input.viewKind = viewKind;
    input.shownListId = store::ViewKindListId(viewKind, store::kFirstFolderListId);
    input.selectedAddressRowHasFile = hasFile;
    input.themedLook = themed;
    return input;
}

// The same input with the tool view hidden. In the cases this hides every side control, except
// that view kind 5 still shows the address list.
SideViewInput Hidden(int viewKind) {
    SideViewInput input = In(viewKind);
    input.toolViewHidden = true;
    return input;
}

TEST(SideView, ControlsByViewKindPageAndGroupList) {
    // The plain look shows these controls whenever the tool view is visible; withBar adds what the
    // page and view kind bring.
    const int bar[] = {kHideToolViewButton, kSideSplitBar, kPlainSideTabs};
    const auto withBar = [&bar](std::initializer_list<int> more) {
        std::set<int> shown(std::begin(bar), std::end(bar));
        shown.insert(more);
        return shown;
    };
    // Page 0 shows addresses, page 1 junk senders and page 2 the calendar with its holiday link.
    // View kind 5 keeps the address list on every page and on page 0 adds either the group list or
    // the no-group note, depending on hasFile. Asking for the group list shows it even when page 2
    // was set. The themed look swaps the plain tabs for the themed tabs.
    const SwitchCase cases[] = {
        {"tool view hidden", 0, kSwitchCurrentView, Hidden(0), {}},
        {"tool view hidden, address list view",
         1,
         kSwitchCurrentView,
         Hidden(5),
         {addressbook::kAddressList}},
        {"folder, addresses", 0, kSwitchCurrentView, In(0), withBar({addressbook::kAddressList})},
        {"folder, group list asked", 0, kSwitchGroupList, In(0), withBar({addressbook::kGroupList})},
        {"group list asked resets the page", 2, kSwitchGroupList, In(3), withBar({addressbook::kGroupList})},
        {"folder, junk senders", 1, kSwitchCurrentView, In(0), withBar({transport::kJunkSenderList})},
        {"folder, calendar", 2, 0, In(0), withBar({kCalendar, kHolidayLink})},
        {"address view, group with a file", 0, 5, In(5, true),
         withBar({addressbook::kAddressList, addressbook::kGroupList})},
        {"address view, no group file", 0, 5, In(5, false),
         withBar({addressbook::kAddressList, kNoGroupNote})},
        {"address view, junk senders", 1, 5, In(5, true),
         withBar({addressbook::kAddressList, transport::kJunkSenderList})},
        {"address view, calendar", 2, 5, In(5),
         withBar({addressbook::kAddressList, kCalendar, kHolidayLink})},
        {"themed look",
         0,
         kSwitchCurrentView,
         In(0, false, true),
         {kHideToolViewButton, kSideSplitBar, kThemedSideTabs, addressbook::kAddressList}},
    };
    // A fresh SideView for each case, so the skip of a repeated address-view switch cannot empty a
    // later case's result.
    for (const SwitchCase& c : cases) {
        SideView side;
        side.SetPage(c.page);
        EXPECT_EQ(ShownSideControls(side.Switch(c.view, c.input)), c.shown) << c.name;
    }
}

// Only a second switch to view kind 5 with the same page and the same input is skipped. A new
// group-file flag, a new page, a switch to another view, kSwitchCurrentView or a hidden tool view
// each make the next switch count again.
TEST(SideView, RepeatedAddressViewSwitchIsSkipped) {
    SideView side;
    EXPECT_FALSE(side.Switch(5, In(5)).empty());
    EXPECT_TRUE(side.Switch(5, In(5)).empty());
    EXPECT_FALSE(side.Switch(5, In(5, true)).empty()) << "group file changed";
    side.SetPage(1);
    EXPECT_FALSE(side.Switch(5, In(5, true)).empty()) << "page changed";
    EXPECT_FALSE(side.Switch(0, In(0)).empty());
    EXPECT_FALSE(side.Switch(0, In(0)).empty()) << "only the address view skips";
    EXPECT_FALSE(side.Switch(5, In(5, true)).empty());
    EXPECT_TRUE(side.Switch(5, In(5, true)).empty());
    EXPECT_FALSE(side.Switch(kSwitchCurrentView, In(5, true)).empty()) << "-1 is never skipped";
    // Coming back from a hidden tool view shows it whole.
    EXPECT_FALSE(side.Switch(5, Hidden(5)).empty());
    EXPECT_FALSE(side.Switch(5, In(5, true)).empty());
}

TEST(SideView, PageAndTabWidth) {
    // Stored pages 0 to 2 are kept as they are; 3, -1, 100 and any other value fall back to 0.
    // SetPage applies the same rule, as Page() shows.
    const std::pair<int, int> pages[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {100, 0}};
    for (const auto& [stored, page] : pages)
        EXPECT_EQ(NormalizeSidePage(stored), page) << stored;
    SideView side;
    side.SetPage(3);
    EXPECT_EQ(side.Page(), 0);

    // A width of 300 gives 90 and a width of 150 gives 44 in the plain look; the themed look is
    // one less in both cases.
    EXPECT_EQ(SideTabWidth(300, false), 90);
    EXPECT_EQ(SideTabWidth(300, true), 89);
    EXPECT_EQ(SideTabWidth(150, false), 44);
    EXPECT_EQ(SideTabWidth(150, true), 43);
}

// Each case gives the exact map expected for a view kind and list id. The folder view shows 1425
// and 1424, and hides 1424 when the content view is off. Drafts and sent show none of the four
// ids. Broadcast (kind 8) shows 1173 and 1174. Only kinds 5 and 8 also decide 1175.
TEST(SideView, ContentViewControls) {
    const struct {
        const char* name;
        int viewKind;
        int listId;
        bool contentViewHidden;
        Visibility expected;
    } cases[] = {
        {"folder", 0, 21000, false, {{1173, false}, {1174, false}, {1425, true}, {1424, true}}},
        {"folder, content view off",
         0,
         21000,
         true,
         {{1173, false}, {1174, false}, {1425, true}, {1424, false}}},
        {"drafts keep save attachments",
         3,
         1033,
         false,
         {{1173, false}, {1174, false}, {1425, false}, {1424, false}}},
        {"sent", 4, 1034, false, {{1173, false}, {1174, false}, {1425, false}, {1424, false}}},
        {"address list",
         5,
         1260,
         false,
         {{1173, false}, {1174, false}, {1425, false}, {1424, false}, {1175, false}}},
        {"broadcast",
         8,
         1817,
         false,
         {{1173, true}, {1174, true}, {1425, false}, {1424, false}, {1175, false}}},
    };
    // The whole maps are compared, so an extra or a missing id fails just as a wrong flag does.
    for (const auto& c : cases)
        EXPECT_EQ(ContentViewControls(c.viewKind, c.listId, c.contentViewHidden), c.expected) << c.name;
}

} // namespace
