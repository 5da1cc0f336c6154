/*
 * Works out the broadcast page's decisions as plain functions of their arguments: enabling and
 * captions from the counts, how a recipient reads, one interval step, the preview's row and the
 * roster menu.
 */
#include "addressbook/BroadcastPageRules.h"

#include "addressbook/BroadcastPersonalText.h"
#include "store/ListIds.h"

namespace addressbook {

BroadcastControlState UpdateBroadcastControls(const BroadcastPageCounts& counts) {
    BroadcastControlState out;
    // Both Sending and StopRequested count as running. setCaptions stays false, so the captions
    // keep what they showed.
    if (counts.state != BroadcastRunState::Idle) {
        out.mainBarDisabled = true;
        out.stop = true;
        out.changeBody = out.deleteBody = counts.bodyItems > 0;
        return out;
    }
    out.setCaptions = true;
    // Three rows give "送信名簿には 3件のアイテムがあります"; none gives the bare title.
    out.rosterCaption = counts.rosterRows > 0
                            ? "送信名簿には " + std::to_string(counts.rosterRows) + "件のアイテムがあります"
                            : "送信名簿";
    out.sendBoxCaption = counts.sendBoxRows > 0
                             ? "送信BOXには " + std::to_string(counts.sendBoxRows) + "件のアイテムがあります"
                             : "送信BOX";
    out.copyRoster = counts.rosterRows > 0;
    // Copying a selection needs a selected row and a non-empty roster.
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
    // The honorific is added even to an empty name, so a nameless row reads as the honorific
    // followed by " <address>".
    if (honorific)
        shown += kHonorific;
    return FormatNameAddress(shown, address);
}

// A delta of 0 or less counts as a step up. Stepping up from 10, or down from 0, leaves the value
// as it was.
int StepBroadcastInterval(int value, int delta) {
    if (delta <= 0)
        return value < kMaxBroadcastInterval ? value + 1 : value;
    return value > 0 ? value - 1 : value;
}

PreviewChoice ChoosePreviewRow(const PreviewLists& lists) {
    using List = PreviewChoice::List;
    List named = List::None;
    // The list last named outranks focus; focus counts only when no list is named.
    if (lists.lastList == store::kBroadcastBoxListId)
        named = List::SendBox;
    else if (lists.lastList == store::kBroadcastRosterListId)
        named = List::Roster;
    else if (lists.sendBoxFocused)
        named = List::SendBox;
    else if (lists.rosterFocused)
        named = List::Roster;
    // The named list is used only when its selection lies within its rows.
    if (named == List::SendBox && lists.sendBoxSelected >= 0 && lists.sendBoxSelected < lists.sendBoxRows)
        return {List::SendBox, lists.sendBoxSelected};
    if (named == List::Roster && lists.rosterSelected >= 0 && lists.rosterSelected < lists.rosterRows)
        return {List::Roster, lists.rosterSelected};
    // Otherwise the send box comes first: with 4 rows and a selection of 7, row 0 is shown.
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

std::vector<RosterMenuItem> RosterMenuItems(RosterMenuKind kind, int selectedRows) {
    switch (kind) {
    case RosterMenuKind::AddressBook:
        return {{"CSVファイルに変換する(&V)...", kCmdExportRoster}};
    case RosterMenuKind::File:
        // A roster file has no menu with several rows selected.
        if (selectedRows > 1)
            return {};
        return {{"この名簿を削除する(&D)", kCmdRemoveRoster}, {"この名簿を変更する(&H)", kCmdEditRosterItem}};
    case RosterMenuKind::MailFolder:
        break;
    }
    // A mail folder with several rows selected offers delete alone. With one row it offers edit,
    // delete and show ahead of add, export and remove; with none it offers only those last three.
    if (selectedRows > 1)
        return {{"項目を削除する(&D)...", kCmdDeleteRosterItems}};
    std::vector<RosterMenuItem> items;
    if (selectedRows == 1)
        items = {{"項目を変更する(&H)...", kCmdEditRosterItem},
                 {"項目を削除する(&D)", kCmdDeleteRosterItems},
                 {"項目を表示する(&P)...", kCmdShowRosterItem}};
    items.push_back({"項目を追加する(&A)...", kCmdAddRosterItem});
    items.push_back({"CSVファイルに変換する(&V)...", kCmdExportRoster});
    items.push_back({"名簿一覧から削除する(&M)", kCmdRemoveRoster});
    return items;
}

} // namespace addressbook
