/*
 * Cuts an imported entry's text fields to the import byte limits and counts each field that
 * CutToUtf8Bytes reports as cut.
 */
#include "addressbook/ImportedFieldLimit.h"

#include "common/TextUtil.h"

namespace addressbook {

int CutImportedEntry(CAddressEntry& entry) {
    int cut = 0;
    for (std::string* field :
         {&entry.familyName, &entry.givenName, &entry.displayName, &entry.recipientName, &entry.address})
        cut += common::CutToUtf8Bytes(*field, kMaxImportedFieldBytes) ? 1 : 0;
    // The note alone gets the larger kMaxImportedNoteBytes limit.
    cut += common::CutToUtf8Bytes(entry.note, kMaxImportedNoteBytes) ? 1 : 0;
    for (GroupMember& member : entry.members)
        for (std::string* field : {&member.address, &member.recipientName})
            cut += common::CutToUtf8Bytes(*field, kMaxImportedFieldBytes) ? 1 : 0;
    return cut;
}

} // namespace addressbook
