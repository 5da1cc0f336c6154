// CMain's part of the address book: the list filled from the book, and the editors of the
// address-book services handed to the address book's controllers.

#include "mainwnd/CMain.h"
#include "mainwnd/logic/AddressBookPanes.h"

namespace mainwnd {

void CMain::LoadAddressList() {
    mainwnd::LoadAddressList(m_run, *this);
    if (m_addressListEvents)
        m_addressListEvents->AddressListLoaded();
}

bool CMain::EditAddressEntry(addressbook::CAddressEntry& entry, bool isNew) {
    AddressBookServices* book = m_options.services.addressBook;
    return book && book->EditAddressEntry(*this, entry, isNew);
}

bool CMain::EditGroupList(AddressBookServices::GroupEditRequest& request) {
    AddressBookServices* book = m_options.services.addressBook;
    return book && book->EditGroupList(*this, request);
}

bool CMain::EditGroupMembers(const std::string& path, bool change) {
    AddressBookServices* book = m_options.services.addressBook;
    return book && book->EditGroupMembers(*this, path, change);
}

bool CMain::RunAddressListWindow(AddressBookServices::AddressWindowResult& result) {
    AddressBookServices* book = m_options.services.addressBook;
    return book && book->RunAddressListWindow(*this, result);
}

} // namespace mainwnd
