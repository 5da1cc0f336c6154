/*
 * Computes the button bar's rectangles for one client width and writes them into the caller's map.
 * Every button and separator is first given a zero-size rectangle; when the bar is shown, the
 * groups are walked in bar order. Each button whose rank fits the slot count takes the next free
 * slot. A group's separator is held back until a button of a later group is placed, so a trailing
 * separator keeps its zero size. Help and settings are placed from the right edge, apart from the
 * slots.
 */
#include "mainwnd/ButtonBarLayout.h"

#include "addressbook/AddressCommandIds.h"
#include "compose/ComposeLaunchIds.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"
#include "transport/TransportCommandIds.h"

#include <array>
#include <utility>
#include <vector>

namespace mainwnd {

namespace {

struct BarGroup {
    std::vector<int> buttons;
    int separator; // after the group; 0 none
};

// Each group starts 2 pixels further right than the slots alone would put it: the separator
// before it is 2 wide. A separator shows only when a button of a later group follows it.
const std::array<BarGroup, 6>& BarGroups() {
    static const std::array<BarGroup, 6> groups = {{
        {{kBtnReceive, kBtnNextUnread, kBtnFolderBack, kBtnHistoryBack, kBtnHistoryForward, kBtnNextItem,
          kBtnPrevItem},
         kBarSeparator1},
        {{compose::kBtnNewMail, compose::kBtnReply, compose::kBtnReplyAll, compose::kBtnForward,
          compose::kBtnRedirect, transport::kBtnSend, addressbook::kBtnAddressBook},
         kBarSeparator2},
        {{transport::kBtnServer, reading::kBtnFullScreen, reading::kBtnHtml}, kBarSeparator3},
        {{store::kBtnDelete, store::kBtnMark, store::kBtnRead, store::kBtnUnread}, kBarSeparator4},
        {{reading::kBtnPrint, store::kBtnSearch}, kBarSeparator5},
        {{settings::kBtnBackupList}, 0},
    }};
    return groups;
}

// The first group's buttons start 4 pixels in, and each later group is shifted 2 more pixels,
// which leaves room for the separator before it.
constexpr int kFirstGroupOffset = 4;
constexpr int kGroupStep = 2;

} // namespace

// The 10 pixels are taken off before dividing. For example, a width of 1000 gives (1000 - 10) / 45
// = 22 slots. Below 55 pixels no button of rank 1 or more fits.
int ButtonBarSlots(int clientWidth) {
    return (clientWidth - 10) / kBarButtonWidth;
}

void LayoutButtonBar(int clientWidth, bool hidden, std::map<int, LayoutRect>& out) {
    // Everything is zeroed first, so a button skipped for its rank, or a separator never flushed,
    // does not keep a rectangle from an earlier layout in the same map.
    for (const BarButton& button : ButtonTable())
        out[button.command] = {};
    for (int separator : {kBarSeparator1, kBarSeparator2, kBarSeparator3, kBarSeparator4, kBarSeparator5})
        out[separator] = {};

    if (hidden) {
        out[kBarFrame] = {};
        // With the bar hidden, help and settings keep an x position but have zero width and
        // height.
        out[kBtnHelp] = {45, kBarButtonTop, 0, 0};
        out[settings::kBtnSettings] = {0, kBarButtonTop, 0, 0};
        return;
    }
    out[kBarFrame] = {2, 51, clientWidth - 4, 1};

    const int slots = ButtonBarSlots(clientWidth);
    int placed = 0;
    int offset = kFirstGroupOffset;
    std::vector<std::pair<int, LayoutRect>> separators; // waiting for a button after them
    for (const BarGroup& group : BarGroups()) {
        for (int command : group.buttons) {
            // Every command in the groups has a row in the button table, so FindButton does not
            // return null here. A skipped button takes no slot, so the buttons after it close up.
            if (slots < FindButton(command)->rank)
                continue;
            // A separator from an earlier group is flushed only now, because a button follows it.
            for (const auto& [id, rect] : separators)
                out[id] = rect;
            separators.clear();
            // For example, the first button sits at 0 * 45 + 4 = 4. When all seven buttons of the
            // first group fit, its separator sits at 7 * 45 + 4 = 319, and the next group's first
            // button at 7 * 45 + 6 = 321.
            out[command] = {placed * kBarButtonWidth + offset, kBarButtonTop, kBarButtonWidth,
                            kBarButtonHeight};
            ++placed;
        }
        if (group.separator)
            separators.push_back(
                {group.separator, {placed * kBarButtonWidth + offset, kBarButtonTop, 2, kBarButtonHeight}});
        // The offset grows even for a group that placed no button, so later groups still move 2
        // pixels right.
        offset += kGroupStep;
    }
    out[kBtnHelp] = {clientWidth - 95, kBarButtonTop, kBarButtonWidth, kBarButtonHeight};
    out[settings::kBtnSettings] = {clientWidth - 50, kBarButtonTop, kBarButtonWidth, kBarButtonHeight};
}

} // namespace mainwnd
