#pragma once
// The address-book subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace addressbook {

class AddressBookService : public mainwnd::AddressBookServices {
public:
    // Each waits for the broadcast page and does nothing until it exists.
    void InitBroadcastPage(mainwnd::CMain& main) override;
    void StopBroadcast(mainwnd::CMain& main) override;
};

} // namespace addressbook
