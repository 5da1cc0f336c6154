#pragma once
// The address-book subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace addressbook {

class AddressBookService : public mainwnd::AddressBookServices {
public:
    // Each waits for the broadcast page and does nothing until it exists.
    void InitBroadcastPage(mainwnd::CMain& main) override;
    void StopBroadcast(mainwnd::CMain& main) override;
    // The address-list window, run modally at the run's remembered rectangle ("MeiboRect"),
    // which it gives back however it ends.
    bool RunAddressListWindow(mainwnd::RunContext& run, mainwnd::MainWindowPort& port,
                              AddressWindowResult& result) override;
};

} // namespace addressbook
