#pragma once
// Importing a folder of ".contact" files (the XML contact cards of another system's address book,
// copied here by the user) into the one group list "WidowsMail アドレス帳".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace addressbook {

inline constexpr const char* kContactsGroupName = "WidowsMail アドレス帳";

// The n-th (from 0) e-mail address of a contact's XML text: the "<c:Address>" elements inside
// "<c:EmailAddressCollection>", or when there are none, the "<c:EmailAddress>" elements; empty
// when there is no such address.
std::string GetContactEmailAddress(std::string_view xml, int n);

// One contact file: its name (the file name without ".contact") and its addresses.
struct ContactCard {
    std::string name;
    std::vector<std::string> addresses;
};

// The visible "*.contact" files of a folder, in name order.
std::vector<std::filesystem::path> ListContactFiles(const std::filesystem::path& folder);
// The contact files read (files that cannot be read are left out).
std::vector<ContactCard> ReadContactFiles(const std::vector<std::filesystem::path>& files);

std::filesystem::path ContactsGroupPath(const std::filesystem::path& bookFolder);

// Writes the group list anew with one member per address (empty mark, the address, the contact's
// name). The header's use counter, mark and account are the entry's (the caller fills it from the
// existing list, or with 0, -1 and the SMTP server name of account slot 0 for a new one). Sets
// the entry's path, members and member count; false when the file could not be written.
bool WriteContactsGroupList(const std::filesystem::path& bookFolder, const std::vector<ContactCard>& cards,
                            CAddressEntry& group);

} // namespace addressbook
