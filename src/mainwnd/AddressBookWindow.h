#pragma once
// What the address book's controllers need of the main window beyond its port: the address-book
// editors and windows, the compose window, a mail's header and sender, and word of the address
// list being filled.

#include <optional>
#include <string>

#include "common/MailRecords.h"
#include "mainwnd/Services.h"
#include "mainwnd/logic/MailtoLink.h"

namespace mainwnd {

// The window tells its address-list controller of the list's events.
class AddressListEvents {
public:
    virtual ~AddressListEvents() = default;
    // The address list was filled from the book; its controls exist by now.
    virtual void AddressListLoaded() = 0;
};

class AddressBookWindow {
public:
    virtual ~AddressBookWindow() = default;
    // The controller that hears of the address list's events; null: none.
    virtual void SetAddressListEvents(AddressListEvents* events) = 0;

    // The address book's editors and its address-list window (the services'); false when none.
    virtual bool EditAddressEntry(addressbook::CAddressEntry& entry, bool isNew) = 0;
    virtual bool EditGroupList(AddressBookServices::GroupEditRequest& request) = 0;
    virtual bool EditGroupMembers(const std::string& path, bool change) = 0;
    virtual bool RunAddressListWindow(AddressBookServices::AddressWindowResult& result) = 0;

    // The compose window: closed first (false: the user keeps it), then opened on a record, in a
    // mode, or as a redirect of the selected mail.
    virtual bool CloseComposeWindow() = 0;
    virtual void CreateComposeWindow(const common::SendItemRecord& record) = 0;
    virtual void OpenComposeWindow(int mode, int signature, const std::string& to,
                                   const std::string& accountName,
                                   const std::optional<MailtoFields>& mailto = std::nullopt) = 0;
    virtual void RedirectMail(const std::string& to, const std::string& accountName) = 0;

    // A stored mail read (LMF_... mode); the sender of a row of a mail list.
    virtual std::string LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                     const std::string& attfPath, common::CMailHeader& header) = 0;
    virtual void RowSender(int listId, int row, std::string& name, std::string& address) = 0;
};

} // namespace mainwnd
