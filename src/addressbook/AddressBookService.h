#pragma once
// The address-book subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace addressbook {

class AddressBookService : public mainwnd::AddressBookServices {
public:
    // Converts an old "meibo.txt" of the data folder once; a failed rename is told to the user.
    void ConvertLegacyMeibo(mainwnd::CMain& main) override;
    // Writes the entry as a new vCard of the address book.
    void AddAddressEntry(mainwnd::CMain& main, const mainwnd::NewAddressEntry& entry) override;
    // The trash row of an entry file: its name, address and recipient name; group lists are left to
    // the caller (false).
    bool DescribeAddressItem(mainwnd::CMain& main, const std::string& path, common::SendItemRecord& record,
                             int& entryKind) override;
    // Each waits for the broadcast page and does nothing until it exists.
    void InitBroadcastPage(mainwnd::CMain&) override {}
    void StopBroadcast(mainwnd::CMain&) override {}
};

} // namespace addressbook
