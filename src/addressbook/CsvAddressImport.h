#pragma once
// The ticked rows of a CSV address list written as new address-book entries, one vCard each,
// with the send account and mark chosen for the whole import.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "addressbook/CsvAddressList.h"

namespace addressbook {

struct CsvImportChoice {
    std::string sendAccount; // the account identifier the entries send with
    int mark = 0;            // 0 none, 1-8
};

struct CsvImportCounts {
    int inserted = 0;  // entries written
    int existing = 0;  // entries that could not be written
    int cutFields = 0; // fields of the written entries cut to their limits (ImportedFieldLimit.h)
};

// Every ticked row, in list order, becomes a new entry (display name and recipient name as the
// row has them, the name split into family and given name). Entries get the first free names in
// the folder, which is read once for the whole run; the cards are flushed to disk together at
// the end, not one by one. Nothing is compared with the entries already
// there: importing a file twice adds its rows twice.
// `onWritten`, when given, gets each entry written (its path set), for the address list's rows.
CsvImportCounts ImportCsvRows(const std::vector<CsvAddressRow>& rows, const std::filesystem::path& bookFolder,
                              const AddressEntryDefaults& defaults, const CsvImportChoice& choice,
                              const std::function<void(const CAddressEntry&)>& onWritten = {});

// The closing message: "%d 件挿入、(既存 %d）しました", and when fields were cut, how many and
// to what length.
std::string FormatCsvImportCounts(const CsvImportCounts& counts);

} // namespace addressbook
