#pragma once
// The recipients of a mail put into the address book: an address the address list shows already
// gets its recipient name (and, when counted, one use more) in its row and entry file; a new
// address becomes a new entry. Group lists are never touched. The new rows are the caller's.

#include <filesystem>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "store/ListSet.h"

namespace addressbook {

// To, Cc and Bcc of `record` into the address book of `bookFolder` and its list pane in `lists`;
// `count` adds one use. Answers the entries written as new files, for their rows to be shown.
std::vector<CAddressEntry> AddRecipientsToAddressBook(store::ListSet& lists,
                                                      const common::AccountTable& accounts,
                                                      const common::SendItemRecord& record, bool count,
                                                      const std::filesystem::path& bookFolder,
                                                      const AddressEntryDefaults& defaults);

} // namespace addressbook
