#pragma once
// The address-book folder ("Group" in the mail root) read whole: its visible entry files and
// group lists, for the address list and for lookups that need no window.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace addressbook {

// The address-book folder of a data folder.
std::filesystem::path AddressBookFolder(const std::filesystem::path& dataFolder);

// The visible files of the folder whose extension is `extension` (letters compared without case:
// "V1.VCF" and "V1.vcf" are both found and are two files), in name order. Folders and files
// listed as hidden (items in the trash) are left out.
std::vector<std::filesystem::path> ListAddressBookFiles(const std::filesystem::path& bookFolder,
                                                        std::string_view extension);

// How a load reports and stops: `onProgress` gets 0-100 by the files seen against
// `expectedCount` (0 counts as 1), `isCancelled` is asked before each file. Either may be empty.
struct AddressBookLoadControl {
    int expectedCount = 0;
    std::function<void(int percent)> onProgress;
    std::function<bool()> isCancelled;
    // Told of each entry file that could not be read (and is left out).
    std::function<void(const std::filesystem::path& file)> onUnreadable;
};

// Every visible "*.vcf" entry read (state kEntryStateNoSelect), in name order; files that cannot be
// read are left out (and kept). Nothing is written or deleted. Safe on a worker thread.
std::vector<CAddressEntry> LoadVCardEntries(const std::filesystem::path& bookFolder,
                                            const AddressEntryDefaults& defaults,
                                            const AddressBookLoadControl& control = {});

// Every visible "*.txt" group list read with its members, in name order.
std::vector<CAddressEntry> LoadGroupLists(const std::filesystem::path& bookFolder,
                                          const AddressEntryDefaults& defaults);

// The whole book.
struct AddressBook {
    std::vector<CAddressEntry> entries;
    std::vector<CAddressEntry> groups;
};
AddressBook LoadAddressBook(const std::filesystem::path& bookFolder, const AddressEntryDefaults& defaults);

} // namespace addressbook
