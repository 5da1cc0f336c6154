/*
 * Passes each address-book request back to the main window's own member of the same name, since
 * the address list and the group pane are the window's. ClearGroupPane does so by loading the
 * group pane with an empty path and false.
 */
#include "addressbook/AddressBookService.h"

#include "mainwnd/CMain.h"

namespace addressbook {

void AddressBookService::ConvertLegacyMeibo(mainwnd::CMain& main) {
    main.ConvertLegacyMeibo();
}

void AddressBookService::AddAddressEntry(mainwnd::CMain& main, const mainwnd::NewAddressEntry& entry) {
    main.AddAddressEntry(entry);
}

bool AddressBookService::IsGroupPaneActive(mainwnd::CMain& main) {
    return main.IsGroupPaneActive();
}

void AddressBookService::DeleteSelectedGroupMembers(mainwnd::CMain& main) {
    main.DeleteSelectedGroupMembers();
}

bool AddressBookService::DescribeAddressItem(mainwnd::CMain& main, const std::string& path,
                                             common::SendItemRecord& record, int& entryKind) {
    return main.DescribeAddressItem(path, record, entryKind);
}

void AddressBookService::RestoreAddressItem(mainwnd::CMain& main, const std::string& path, bool groupList) {
    main.RestoreAddressItem(path, groupList);
}

void AddressBookService::ClearGroupPane(mainwnd::CMain& main) {
    main.LoadGroupListFile(std::string(), false);
}

} // namespace addressbook
