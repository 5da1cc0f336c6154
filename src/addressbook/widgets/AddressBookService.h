#pragma once
// The address-book subsystem's services to the main window: the entry, group-list and members
// editors and the address-list window.

#include <vector>

#include "mainwnd/Services.h"

namespace addressbook {

class AddressBookService : public mainwnd::AddressBookServices {
public:
    // Each waits for the broadcast page and does nothing until it exists.
    void InitBroadcastPage(mainwnd::CMain& main) override;
    void StopBroadcast(mainwnd::CMain& main) override;

    bool EditAddressEntry(mainwnd::RunContext& run, mainwnd::MainWindowPort& port, CAddressEntry& entry,
                          bool isNew, const AddressEntryWriter& write) override;
    bool EditGroupList(mainwnd::RunContext& run, mainwnd::MainWindowPort& port,
                       GroupEditRequest& request) override;
    bool EditGroupMembers(mainwnd::RunContext& run, mainwnd::MainWindowPort& port, const std::string& path,
                          bool change) override;
    // The address-list window, run modally at the run's remembered rectangle ("MeiboRect"),
    // which it gives back however it ends.
    bool RunAddressListWindow(mainwnd::RunContext& run, mainwnd::MainWindowPort& port,
                              AddressWindowResult& result) override;
};

// The entries of the selected address-list rows, in row order, read from their cards; group
// lists and rows without a card left out.
std::vector<CAddressEntry> SelectedAddressEntries(mainwnd::RunContext& run, mainwnd::MainWindowPort& port);

} // namespace addressbook
