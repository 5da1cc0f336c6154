#pragma once
// The address book the address-book benchmarks work on: 20,000 entries with Japanese given names
// and 500 group lists of ten members each, written by the program's own vCard and group-list
// writers.

#include <cstdio>
#include <filesystem>
#include <string>

#include "addressbook/AddressEntry.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"

namespace bench {

inline constexpr int kBookEntries = 20000;
inline constexpr int kBookGroups = 500;
inline const addressbook::AddressEntryDefaults kBookDefaults{"main", "09:05 01/02/2024"};

// The family name of person `i` (also the start of its address); five families share the book.
inline std::string BookPersonName(int i) {
    static const char* const kFamilies[] = {"tanaka", "yamada", "suzuki", "sato", "ito"};
    return std::string(kFamilies[i % 5]) + std::to_string(i);
}

struct BookShape {
    bool notes = false;    // every tenth entry gets a two-line note
    bool unmarked = false; // the group lists carry mark -1
};

// Writes the book's entry files "V%08d.vcf" and group lists "team <name>.txt" into `book`.
inline void WriteBenchAddressBook(const std::filesystem::path& book, BookShape shape = {}) {
    for (int i = 0; i < kBookEntries; ++i) {
        addressbook::CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, kBookDefaults);
        entry.familyName = BookPersonName(i);
        entry.givenName = "太郎";
        entry.recipientName = BookPersonName(i) + " 太郎";
        entry.address = BookPersonName(i) + "@example.jp";
        if (shape.notes && i % 10 == 0)
            entry.note = "メモ\r\nnote line";
        char name[32];
        std::snprintf(name, sizeof name, "V%08d.vcf", i);
        entry.path = (book / name).string();
        addressbook::WriteVCardItem(entry, book);
    }
    for (int g = 0; g < kBookGroups; ++g) {
        addressbook::CAddressEntry group;
        addressbook::ResetAddressEntry(group, kBookDefaults);
        group.path = (book / ("team " + BookPersonName(g) + ".txt")).string();
        if (shape.unmarked)
            group.mark = -1;
        for (int m = 0; m < 10; ++m)
            group.members.push_back(
                {"", BookPersonName(g * 10 + m) + "@example.jp", BookPersonName(g * 10 + m)});
        addressbook::WriteGroupList(group);
    }
}

} // namespace bench
