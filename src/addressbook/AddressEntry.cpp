/*
 * Formats and resets the fields of an address-book item: the creation date text, the defaults a
 * reset entry gets, and the values of one-line fields.
 */
#include "addressbook/AddressEntry.h"

#include <cstdio>

namespace addressbook {

std::string FormatAddressDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900.
    std::snprintf(text, sizeof text, "%02d:%02d %02d/%02d/%04d", local.tm_hour, local.tm_min,
                  local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

AddressEntryDefaults MakeAddressEntryDefaults(std::string sendAccount) {
    // The date is taken once here, so every entry reset with these defaults shares it.
    return {std::move(sendAccount), FormatAddressDate(std::time(nullptr))};
}

void ResetAddressEntry(CAddressEntry& entry, const AddressEntryDefaults& defaults) {
    entry.familyName.clear();
    entry.givenName.clear();
    entry.displayName.clear();
    entry.recipientName.clear();
    entry.address.clear();
    entry.note.clear();
    entry.sendAccount = defaults.sendAccount;
    entry.date = defaults.date;
    entry.memberCount = 0;
    entry.useCounter = 0;
    entry.mark = 0;
    entry.foreign = false;
    entry.members.clear();
}

std::string OneLineValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Example: "a\r\nb\tc" gives "abc".
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\t')
            out += c;
    return out;
}

} // namespace addressbook
