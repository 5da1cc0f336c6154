#pragma once
// What the window tells the address list's controller, which lives above the window.

#include <string>
#include <vector>

namespace frame {

class AddressListEvents {
public:
    virtual ~AddressListEvents() = default;
    // The address list's and group pane's controls were made, before either is filled (from the
    // book or from its list file): the controller listens to them from now on.
    virtual void AddressListControlsMade() = 0;
    // The group members' menu chose `command` (1044 mail to them, 1070 change the member, 1058
    // delete them, 150 copy their addresses): it acts on the group pane's selected members.
    virtual void OnGroupMemberCommand(int /*command*/) {}
    // Rows of list `sourceListId` (address-list entries, or mails) dropped on the group list of
    // address-list row `groupRow`.
    virtual void AddToGroupList(int /*groupRow*/, int /*sourceListId*/, const std::vector<int>& /*rows*/) {}
    // A mail file dropped on the address list: its sender goes into the address book.
    virtual void RegisterSentItemRecipients(const std::string& /*mailPath*/) {}
};

} // namespace frame
