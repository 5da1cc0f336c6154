#include "addressbook/BroadcastPageRules.h"

#include "addressbook/BroadcastPersonalText.h"
#include "store/ListIds.h"

namespace addressbook {

BroadcastControlState UpdateBroadcastControls(const BroadcastPageCounts& counts) {
    BroadcastControlState out;
    if (counts.state != BroadcastRunState::Idle) {
        out.mainBarDisabled = true;
        out.stop = true;
        out.changeBody = out.deleteBody = counts.bodyItems > 0;
        return out;
    }
    out.setCaptions = true;
    out.rosterCaption = counts.rosterRows > 0
                            ? "送信名簿には " + std::to_string(counts.rosterRows) + "件のアイテムがあります"
                            : "送信名簿";
    out.sendBoxCaption = counts.sendBoxRows > 0
                             ? "送信BOXには " + std::to_string(counts.sendBoxRows) + "件のアイテムがあります"
                             : "送信BOX";
    out.copyRoster = counts.rosterRows > 0;
    out.copySelection = counts.rosterRowSelected && counts.rosterRows > 0;
    out.send = out.clear = counts.sendBoxRows > 0;
    out.changeBody = out.deleteBody = counts.bodyItems > 0;
    return out;
}

std::string FormatNameAddress(std::string_view name, std::string_view address) {
    if (name.empty())
        return std::string(address);
    std::string line(name);
    line += " <";
    line += address;
    line += '>';
    return line;
}

std::string RecipientLine(std::string_view name, std::string_view address, bool honorific) {
    std::string shown(name);
    if (honorific)
        shown += kHonorific;
    return FormatNameAddress(shown, address);
}

int StepBroadcastInterval(int value, int delta) {
    if (delta <= 0)
        return value < kMaxBroadcastInterval ? value + 1 : value;
    return value > 0 ? value - 1 : value;
}

PreviewChoice ChoosePreviewRow(const PreviewLists& lists) {
    using List = PreviewChoice::List;
    List named = List::None;
    if (lists.lastList == store::kBroadcastBoxListId)
        named = List::SendBox;
    else if (lists.lastList == store::kBroadcastRosterListId)
        named = List::Roster;
    else if (lists.sendBoxFocused)
        named = List::SendBox;
    else if (lists.rosterFocused)
        named = List::Roster;
    if (named == List::SendBox && lists.sendBoxSelected >= 0 && lists.sendBoxSelected < lists.sendBoxRows)
        return {List::SendBox, lists.sendBoxSelected};
    if (named == List::Roster && lists.rosterSelected >= 0 && lists.rosterSelected < lists.rosterRows)
        return {List::Roster, lists.rosterSelected};
    if (lists.sendBoxRows > 0)
        return {List::SendBox, lists.sendBoxSelected >= 0 && lists.sendBoxSelected < lists.sendBoxRows
                                   ? lists.sendBoxSelected
                                   : 0};
    if (lists.rosterRows > 0)
        return {List::Roster, lists.rosterSelected >= 0 && lists.rosterSelected < lists.rosterRows
                                  ? lists.rosterSelected
                                  : 0};
    return {};
}

} // namespace addressbook
