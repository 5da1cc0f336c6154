#include "addressbook/widgets/AddressBookService.h"

namespace addressbook {

void AddressBookService::InitBroadcastPage(mainwnd::CMain&) {}

void AddressBookService::StopBroadcast(mainwnd::CMain&) {}

} // namespace addressbook
