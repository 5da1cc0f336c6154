#pragma once
// After a mail went or was held: the address-book items it was addressed from count one use more.
// The entries and group lists the window was filled from are counted; without them the recipients
// are handed to the address book's own registration (which counts known addresses and adds new
// ones). The rows of the address list are the caller's, told through the hooks.

#include <filesystem>
#include <functional>
#include <string>

#include "addressbook/AddressEntry.h"
#include "common/MailRecords.h"

namespace compose {

struct AddressBookUseHooks {
    // A group list's file was rewritten; `row` is the record's row of it, or -1 to find it by file.
    std::function<void(const addressbook::CAddressEntry& group, int row)> groupListCounted;
    // An entry's file was rewritten: its row is shown again.
    std::function<void(const addressbook::CAddressEntry& entry)> entryCounted;
    // Neither address-book files nor a group list: the recipients go to the address book.
    std::function<void(const common::SendItemRecord& record)> addRecipients;
};

// Counts one use: of each existing file of the record's address-book files ("|"-joined), else of
// its existing group list (shown at `groupRow` when that is not negative), else hands the
// recipients on. A ".txt" file is a group list, any other an address-book entry.
void UpdateAddressBookUse(const common::SendItemRecord& record, int groupRow,
                          const std::filesystem::path& bookFolder,
                          const addressbook::AddressEntryDefaults& defaults,
                          const AddressBookUseHooks& hooks);

} // namespace compose
