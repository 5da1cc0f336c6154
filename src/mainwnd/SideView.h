#pragma once
// The side panel's lower part (the tool view): which of its controls show for the view kind and
// the selected side tab page, and the small controls of the status line that follow the view.

#include <map>

namespace mainwnd {

// Side tab pages.
constexpr int kSidePageAddresses = 0; // address and group lists
constexpr int kSidePageJunkSenders = 1;
constexpr int kSidePageCalendar = 2;

// Arguments of SideView::Switch besides a view kind.
constexpr int kSwitchCurrentView = -1; // the current view kind
constexpr int kSwitchGroupList = -2;   // page 0 with the group list in place of the address list

// A side tab page read from the settings: any value outside 0-2 becomes 0.
int NormalizeSidePage(int page);
// The width of one side tab for the side-panel width W.
int SideTabWidth(int sideWidth, bool themedLook);

struct SideViewInput {
    int viewKind = 0;
    int shownListId = 0;
    bool toolViewHidden = false;
    bool contentViewHidden = false;
    bool themedLook = false;
    bool selectedAddressRowHasFile = false; // the group list has something to show
};

// Control id -> shown. Controls not in the map keep their state.
using Visibility = std::map<int, bool>;

// The status line's buttons that follow the view: font size (broadcast page only), the content
// view toggle and show-again (received mail) and save attachments.
Visibility ContentViewControls(int viewKind, int shownListId, bool contentViewHidden);

// Remembers the side tab page and what the last switch showed, so that a repeat is skipped.
class SideView {
public:
    int Page() const { return m_page; }
    void SetPage(int page) { m_page = NormalizeSidePage(page); }

    // The controls to show and hide for view kind `view` (or kSwitchCurrentView /
    // kSwitchGroupList); empty when nothing changed since the last switch.
    Visibility Switch(int view, const SideViewInput& input);

private:
    int m_page = kSidePageAddresses;
    bool m_remembered = false;
    int m_lastView = 0;
    int m_lastPage = 0;
    bool m_lastHasFile = false;
};

} // namespace mainwnd
