#pragma once
// Completion of a typed recipient from the address book: the address-list rows looked up by
// address, by recipient name and by group name, in the order the compose window lists them.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressBookFolder.h"

namespace addressbook {

// What the lookups need of one address-list row.
struct AddressCompletionRow {
    bool isGroup = false;
    std::string address;       // entry
    std::string recipientName; // entry, unquoted
    std::string groupName;     // group list: its file title
    // The completion text, made once with the rows (AddressCompletionRows); empty: made on use.
    std::string display;
};

// The rows of a loaded book: entries, then group lists, each in the book's order.
std::vector<AddressCompletionRow> AddressCompletionRows(const AddressBook& book);

enum AddressLookupKind {
    kLookupByName = 0,    // entries whose recipient name begins with the text
    kLookupByAddress = 1, // entries whose address begins with the text
    kLookupGroups = 2,    // group lists whose name begins with the text
};

// From row `cursor` on, the completion text of the first row of the kind whose compared text
// begins with `prefix` (ASCII letters without case): an entry gives its display form (quoted
// recipient name and the address in angle brackets, or the address alone), a group list
// "グループリスト <name>". `cursor` is set to the row after the match; at the end the result is
// empty and `cursor` lies past the last row. An empty prefix gives an empty text.
std::string FindAddressBookEntry(std::span<const AddressCompletionRow> rows, std::string_view prefix,
                                 AddressLookupKind kind, size_t& cursor);

struct AddressCompletion {
    std::string text;
    AddressLookupKind kind;
    size_t row; // the matched row
};

// The candidates for a typed text: every match by address, then by name, then the group lists,
// each text once (the first match keeps it).
std::vector<AddressCompletion> GetAddressCompletions(std::span<const AddressCompletionRow> rows,
                                                     std::string_view typed);

} // namespace addressbook
