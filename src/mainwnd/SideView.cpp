/*
 * Works out which side-panel and status-line controls to show or hide, as maps from control id to
 * shown. The free functions are stateless: they keep a stored side tab page in range, size the
 * side tabs and pick the status-line buttons for a view. SideView::Switch combines the remembered
 * tab page with the caller's SideViewInput. It can return an empty map when an address-list switch
 * would repeat the last one. Every non-empty result ends with the ContentViewControls entries.
 */
#include "mainwnd/SideView.h"

#include "addressbook/AddressCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "transport/TransportCommandIds.h"

#include <algorithm>

namespace mainwnd {

// Both ends are inclusive, so 0, 1 and 2 pass through unchanged, while 3 or -1 become the
// addresses page.
int NormalizeSidePage(int page) {
    return page >= kSidePageAddresses && page <= kSidePageCalendar ? page : kSidePageAddresses;
}

// Each tab takes a third of the width less 15, minus 1, capped at 90, and one less in the themed
// look. For example, a width of 300 gives 285 / 3 - 1 = 94, capped to 90, or 89 when themed.
int SideTabWidth(int sideWidth, bool themedLook) {
    return std::min(90, (sideWidth - 15) / 3 - 1) - (themedLook ? 1 : 0);
}

// The font buttons and the two content-view buttons always get an entry. Save-attachments gets one
// only when it must hide.
Visibility ContentViewControls(int viewKind, int shownListId, bool contentViewHidden) {
    Visibility shown;
    const bool fontButtons = viewKind == store::kViewBroadcast;
    shown[reading::kMailFontLarger] = fontButtons;
    shown[reading::kMailFontSmaller] = fontButtons;
    const bool receivedMail = store::IsReceivedMailListId(shownListId);
    shown[reading::kToggleContentView] = receivedMail;
    shown[reading::kShowItemAgain] = receivedMail && !contentViewHidden;
    // Save-attachments is only ever hidden here. For mail and draft lists it stays out of the map,
    // so it keeps whatever state it had.
    if (!store::IsMailListId(shownListId) && shownListId != store::kDraftsListId)
        shown[reading::kSaveAttachments] = false;
    return shown;
}

Visibility SideView::Switch(int view, const SideViewInput& input) {
    Visibility shown;
    const auto set = [&shown](std::initializer_list<int> ids, bool visible) {
        for (int id : ids)
            shown[id] = visible;
    };

    // With the tool view hidden, every tool control is hidden. Only the address list can stay, and
    // only for the address-list view kind, whatever the tab page.
    if (input.toolViewHidden) {
        set({kCalendar, kHolidayLink, kHideToolViewButton, kSideSplitBar, kThemedSideTabs, kPlainSideTabs,
             kNoGroupNote, transport::kJunkSenderList, addressbook::kGroupList},
            false);
        // Clearing the memory makes the repeat check below fail once, so the view is rebuilt when
        // the tool view returns.
        shown[addressbook::kAddressList] = (view >= 0 ? view : input.viewKind) == store::kViewAddressList;
        // The next switch after the tool view comes back must show it whole.
        m_remembered = false;
    } else {
        set({kHideToolViewButton, kSideSplitBar}, true);
        const bool hasFile = input.selectedAddressRowHasFile;
        // The group-list request forces the addresses page. The view stays negative, so the kind
        // test below falls back to input.viewKind.
        if (view == kSwitchGroupList) {
            m_page = kSidePageAddresses;
        } else if (view == kSwitchCurrentView) {
            view = input.viewKind;
        } else if (view == store::kViewAddressList && m_remembered && m_lastView == view &&
                   m_lastPage == m_page && m_lastHasFile == hasFile) {
            // The repeat check covers only a plain address-list switch. It needs the same page and
            // the same has-file state as last time. The empty map also skips the status-line
            // entries appended at the end.
            return {};
        }
        // The state is stored before the controls are set, so the next identical address-list
        // switch is caught above.
        m_remembered = true;
        m_lastView = view;
        m_lastPage = m_page;
        m_lastHasFile = hasFile;

        // Exactly one of the two tab strips shows, chosen by the look.
        shown[kThemedSideTabs] = input.themedLook;
        shown[kPlainSideTabs] = !input.themedLook;
        set({addressbook::kAddressList, kNoGroupNote}, true);
        if (m_page == kSidePageJunkSenders)
            shown[transport::kJunkSenderList] = true;
        if (m_page == kSidePageCalendar)
            set({kCalendar, kHolidayLink}, true);

        // Only kSwitchGroupList can still be negative here, because kSwitchCurrentView was
        // replaced above.
        const int kind = view >= 0 ? view : input.viewKind;
        if (kind == store::kViewAddressList) {
            if (m_page == kSidePageAddresses) {
                set({transport::kJunkSenderList, kCalendar, kHolidayLink}, false);
                // The group list shows only when the selected address row has a file, and then it
                // replaces the no-group note.
                shown[addressbook::kGroupList] = hasFile;
                if (hasFile)
                    shown[kNoGroupNote] = false;
            } else if (m_page == kSidePageJunkSenders) {
                set({kNoGroupNote, kCalendar, kHolidayLink, addressbook::kGroupList}, false);
            } else {
                set({kNoGroupNote, transport::kJunkSenderList, addressbook::kGroupList}, false);
            }
        } else {
            // Outside the address-list view the note never shows. On the addresses page, the group
            // list shows only for a kSwitchGroupList request, and then it takes the address list's
            // place.
            shown[kNoGroupNote] = false;
            if (m_page == kSidePageAddresses) {
                set({transport::kJunkSenderList, kCalendar, kHolidayLink}, false);
                const bool groupList = view == kSwitchGroupList;
                shown[addressbook::kGroupList] = groupList;
                if (groupList)
                    shown[addressbook::kAddressList] = false;
            } else if (m_page == kSidePageJunkSenders) {
                set({addressbook::kAddressList, kCalendar, kHolidayLink, addressbook::kGroupList}, false);
            } else {
                set({addressbook::kAddressList, transport::kJunkSenderList, addressbook::kGroupList}, false);
            }
        }
    }

    // These entries are merged last, so they overwrite any same id set above.
    for (const auto& [id, visible] :
         ContentViewControls(input.viewKind, input.shownListId, input.contentViewHidden))
        shown[id] = visible;
    return shown;
}

} // namespace mainwnd
