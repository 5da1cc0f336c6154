#pragma once
// The address-book subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace addressbook {

class AddressBookService : public mainwnd::AddressBookServices {
public:
    // Each waits for the address book and the broadcast page and does nothing until they exist.
    void ConvertLegacyMeibo(mainwnd::CMain&) override {}
    void InitBroadcastPage(mainwnd::CMain&) override {}
    void StopBroadcast(mainwnd::CMain&) override {}
};

} // namespace addressbook
