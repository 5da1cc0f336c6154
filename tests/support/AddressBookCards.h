#pragma once
// Address-book entries written as cards into a folder, for tests that need entries on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/AddressEntry.h"
#include "addressbook/VCardFile.h"

namespace testsupport {

// A new entry of that name and address written into `folder`; its path is the card's.
inline addressbook::CAddressEntry WriteNewCard(const std::filesystem::path& folder,
                                               const addressbook::AddressEntryDefaults& defaults,
                                               const std::string& name, const std::string& address) {
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, defaults);
    entry.state = addressbook::kEntryStateNew;
    entry.recipientName = name;
    entry.address = address;
    EXPECT_EQ(addressbook::WriteVCardItem(entry, folder), addressbook::VCardWriteResult::Written);
    return entry;
}

} // namespace testsupport
