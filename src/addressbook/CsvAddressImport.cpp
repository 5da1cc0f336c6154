/*
 * Turns each ticked CSV row into a new vCard file in the address-book folder and words the run's
 * counts for the user. ImportCsvRows draws file names from one name sequence, fills each entry
 * from the defaults, the row's fields made one line each and the import-wide choice, writes it,
 * and syncs the folder once at the end; FormatCsvImportCounts turns the counts into the closing
 * message.
 */
#include "addressbook/CsvAddressImport.h"

#include <cstdio>

#include "addressbook/VCardFile.h"
#include "common/AtomicFile.h"
#include "common/CutFieldsText.h"
#include "common/PersonName.h"

namespace addressbook {

CsvImportCounts ImportCsvRows(const std::vector<CsvAddressRow>& rows, const std::filesystem::path& bookFolder,
                              const AddressEntryDefaults& defaults, const CsvImportChoice& choice,
                              const std::function<void(const CAddressEntry&)>& onWritten) {
    CsvImportCounts counts;
    // Made once for the run: every ticked row takes the next name from this one sequence.
    VCardNameSequence names(bookFolder);
    for (const CsvAddressRow& row : rows) {
        if (!row.ticked)
            continue;
        CAddressEntry entry;
        // Reset first, so every field the row does not set holds the defaults rather than
        // leftovers.
        ResetAddressEntry(entry, defaults);
        entry.path = names.Next().string();
        // A quoted field may hold line breaks; every field is one line of the card.
        entry.displayName = OneLineValue(row.name);
        // Split from the one-line display name, so the family and given names carry no line break
        // either.
        const common::PersonName parts = common::SplitPersonName(entry.displayName);
        entry.familyName = parts.family;
        entry.givenName = parts.given;
        entry.recipientName = OneLineValue(row.recipient);
        entry.address = OneLineValue(row.address);
        entry.sendAccount = choice.sendAccount;
        entry.mark = choice.mark;
        // The names are new: nothing is replaced, and the run is made durable once at its end.
        if (!common::WriteWorkFile(entry.path, FormatVCardItem(entry))) {
            ++counts.existing;
            continue;
        }
        ++counts.inserted;
        counts.cutFields += row.cutFields;
        if (onWritten)
            onWritten(entry);
    }
    // Nothing ticked, or every write failed, leaves the disk untouched by a sync.
    if (counts.inserted > 0)
        common::SyncFileSystemOf(bookFolder);
    return counts;
}

std::string FormatCsvImportCounts(const CsvImportCounts& counts) {
    char text[96];
    std::snprintf(text, sizeof text, "%d 件挿入、(既存 %d）しました", counts.inserted, counts.existing);
    std::string message = text;
    // The cut-field line is added only when at least one written entry had a field cut.
    if (counts.cutFields > 0)
        message += "\n" + common::CutFieldsText(counts.cutFields);
    return message;
}

} // namespace addressbook
