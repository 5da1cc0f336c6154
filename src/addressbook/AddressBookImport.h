#pragma once
// Importing other programs' vCard files into the address book: a file whose cards hold several
// addresses becomes a group list named after the file, a file with at most one address a new
// entry of its own.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace addressbook {

// The most addresses one card gives; further ones take the last place.
inline constexpr size_t kMaxCardAddresses = 99;

// Every card of a vCard file's bytes as members: per card each address of an EMAIL line, with an
// empty mark and the card's name (the family part of N) as the recipient.
std::vector<GroupMember> ReadMultiVCard(std::string_view bytes);

// The first free group-list file for a name: "<name>.txt", else "<name>_0.txt", "<name>_1.txt"...
std::filesystem::path NewGroupListPath(const std::filesystem::path& bookFolder, std::string_view name);

struct VCardImportResult {
    bool ok = false;      // false: the file could not be read or the item not written
    bool isGroup = false; // a group list was made (else an entry)
    CAddressEntry item;   // the entry or group list as written (path set)
    int cutFields = 0;    // fields cut to their limits (ImportedFieldLimit.h)
};

// Imports one file, its fields cut to their limits. A group list gets use counter 0, no mark and
// `groupAccount` (the SMTP server name of account slot 0); an entry is the file's first card written as a new
// entry of ours.
VCardImportResult ImportVCardFile(const std::filesystem::path& bookFolder, const std::filesystem::path& file,
                                  const AddressEntryDefaults& defaults, const std::string& groupAccount);

} // namespace addressbook
