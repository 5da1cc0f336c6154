#pragma once
// A new address-list entry made from a mail's sender, and the account a mail file belongs to by
// the folder that holds it.

#include <string>
#include <string_view>

#include "common/AccountRecords.h"

namespace addressbook {

// The data of a new address-list entry ("new" state: the address book picks its file name).
struct NewAddressEntry {
    std::string address;
    std::string recipientName;
    std::string displayName;
    std::string familyName;
    std::string givenName;
    std::string sendAccount;
    bool operator==(const NewAddressEntry&) const = default;
};

// The entry for a sender: the name is the recipient and display name and is split into family
// and given name; the account is the entry's send account.
NewAddressEntry BuildSenderEntry(const std::string& name, const std::string& address,
                                 const std::string& accountName);

// The account slot of a mail file by the name of the folder that holds it: the first in-use
// account whose receive folder has that name (its own folder "Recv/<name>" or its outside
// folder); else the account named like the folder; else slot 0.
int AccountSlotOfMailFile(const common::AccountTable& accounts, std::string_view mailPath);

} // namespace addressbook
