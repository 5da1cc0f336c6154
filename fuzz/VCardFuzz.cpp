// Address-book cards from outside: the entry reader and the reader of files of many cards take any
// bytes without a fault and give UTF-8; an entry read is written and read again.

#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "addressbook/AddressBookImport.h"
#include "addressbook/VCardFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    addressbook::CAddressEntry entry;
    addressbook::ParseVCardItem(bytes, entry);
    for (const std::string* text :
         {&entry.familyName, &entry.givenName, &entry.displayName, &entry.recipientName, &entry.address,
          &entry.note, &entry.sendAccount, &entry.date})
        fuzzcheck::RequireValidUtf8(*text, "card field");
    const std::string written = addressbook::FormatVCardItem(entry);
    addressbook::CAddressEntry again;
    addressbook::ParseVCardItem(written, again);

    for (const addressbook::GroupMember& member : addressbook::ReadMultiVCard(bytes)) {
        fuzzcheck::RequireValidUtf8(member.address, "member address");
        fuzzcheck::RequireValidUtf8(member.recipientName, "member name");
    }
    return 0;
}
