#pragma once
// The address-book subsystem's services to the main window.

#include "mainwnd/Services.h"

namespace addressbook {

class AddressBookService : public mainwnd::AddressBookServices {
public:
    // Each waits for the broadcast page and does nothing until it exists.
    void InitBroadcastPage(mainwnd::CMain&) override {}
    void StopBroadcast(mainwnd::CMain&) override {}

    // The address list and the group pane belong to the main window, which does these itself.
    void ConvertLegacyMeibo(mainwnd::CMain& main) override;
    void AddAddressEntry(mainwnd::CMain& main, const mainwnd::NewAddressEntry& entry) override;
    bool IsGroupPaneActive(mainwnd::CMain& main) override;
    void DeleteSelectedGroupMembers(mainwnd::CMain& main) override;
    bool DescribeAddressItem(mainwnd::CMain& main, const std::string& path, common::SendItemRecord& record,
                             int& entryKind) override;
    void RestoreAddressItem(mainwnd::CMain& main, const std::string& path, bool groupList) override;
    void ClearGroupPane(mainwnd::CMain& main) override;
};

} // namespace addressbook
