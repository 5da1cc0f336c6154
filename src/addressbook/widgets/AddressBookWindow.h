#pragma once
// What the address book's controllers need beyond the window's port: the address book's editors
// and its address-list window (the services'), and the sender and header of a stored mail.

#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "frame/widgets/Services.h"

namespace common {
struct CMailHeader;
}

namespace addressbook {

class AddressBookWindow {
public:
    AddressBookWindow(frame::RunContext& run, frame::MainWindowPort& port);

    // The editors and the address-list window of the address-book services; false when none.
    bool EditAddressEntry(addressbook::CAddressEntry& entry, bool isNew,
                          const frame::AddressBookServices::AddressEntryWriter& write);
    bool EditGroupList(frame::AddressBookServices::GroupEditRequest& request);
    bool EditGroupMembers(const std::string& path, bool change);
    bool EditGroupMember(const std::vector<GroupMember>& members, int row, GroupMember& member);
    bool RunAddressListWindow(frame::AddressBookServices::AddressWindowResult& result);

    // The header of a stored mail, read as the window reads it.
    void LoadMailHeader(const std::string& mailPath, common::CMailHeader& header);
    // The sender of a row of a mail list: its columns when the list shows them, else its mail's.
    void RowSender(int listId, int row, std::string& name, std::string& address);

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
};

} // namespace addressbook
