#pragma once
// The one-time conversion of the older address file "meibo.txt" (one entry a line: mark symbol,
// address, name, date, send account, use counter, TAB-separated, CP932) into entry files.

#include <filesystem>
#include <string>

#include "addressbook/AddressEntry.h"

namespace addressbook {

inline constexpr const char* kLegacyMeiboName = "meibo.txt";
inline constexpr const char* kLegacyMeiboSavedName = "meibo.sav";

struct LegacyMeiboResult {
    bool found = false;  // "meibo.txt" was there and was read
    int converted = 0;   // entries written
    int skipped = 0;     // lines already in the book (same mark, address and account)
    int failed = 0;      // entries that could not be written
    std::string message; // for the user when the file could not be renamed, else empty
};

// Converts "meibo.txt" of the data folder into new entries of the address-book folder, then
// replaces "meibo.sav" with it, so it runs once. A line equal in mark, address and account to an
// item already in the book (or converted before it) is skipped, so a conversion whose rename
// failed does not double the entries when it runs again. When an entry cannot be written the
// file stays "meibo.txt", to be converted at the next start.
LegacyMeiboResult ConvertLegacyMeibo(const std::filesystem::path& dataFolder,
                                     const std::filesystem::path& bookFolder,
                                     const AddressEntryDefaults& defaults);

} // namespace addressbook
