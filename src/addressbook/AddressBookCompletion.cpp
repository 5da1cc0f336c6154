/*
 * Turns a loaded address book into flat rows whose completion texts are made once, then matches
 * typed text against those rows. AddressCompletionRows lists entries before group lists.
 * FindAddressBookEntry walks the rows from a cursor the caller holds and returns one match per
 * call. GetAddressCompletions collects every match of all three kinds at once. Both lookups use
 * BeginsWith, ComparedText and MakeDisplay, so a row matches and reads the same either way.
 */
#include "addressbook/AddressBookCompletion.h"

#include <deque>
#include <iterator>
#include <unordered_set>

#include "addressbook/AddressEntryNames.h"
#include "addressbook/GroupListFile.h"
#include "common/TextUtil.h"

namespace addressbook {

namespace {

constexpr std::string_view kGroupListCaption = "グループリスト";

// The length check fails a prefix longer than the text at once; otherwise the whole prefix must be
// matched, as counted by MatchPrefixNoCase.
bool BeginsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && common::MatchPrefixNoCase(text, prefix) == prefix.size();
}

std::string MakeDisplay(const AddressCompletionRow& row) {
    if (row.isGroup)
        return std::string(kGroupListCaption) + " " + row.groupName;
    return common::FormatDisplayAddress(QuoteDisplayName(row.recipientName), row.address);
}

const std::string& ComparedText(const AddressCompletionRow& row, AddressLookupKind kind) {
    // Returns a reference to the row's own field, so no text is copied per row.
    return kind == kLookupGroups ? row.groupName : kind == kLookupByAddress ? row.address : row.recipientName;
}

} // namespace

std::vector<AddressCompletionRow> AddressCompletionRows(const AddressBook& book) {
    std::vector<AddressCompletionRow> rows;
    rows.reserve(book.entries.size() + book.groups.size());
    for (const CAddressEntry& entry : book.entries)
        rows.push_back({false, entry.address, entry.recipientName, {}, {}});
    for (const CAddressEntry& group : book.groups)
        rows.push_back({true, {}, {}, GroupListName(group.path), {}});
    // Every key typed looks at thousands of rows: their texts are made once here.
    for (AddressCompletionRow& row : rows)
        row.display = MakeDisplay(row);
    return rows;
}

std::string FindAddressBookEntry(std::span<const AddressCompletionRow> rows, std::string_view prefix,
                                 AddressLookupKind kind, size_t& cursor) {
    if (prefix.empty())
        return {};
    for (; cursor < rows.size(); ++cursor) {
        const AddressCompletionRow& row = rows[cursor];
        // Group rows answer only a group lookup, and entry rows only the address and name lookups.
        if (row.isGroup != (kind == kLookupGroups))
            continue;
        if (!BeginsWith(ComparedText(row, kind), prefix))
            continue;
        // The cursor moves past the match before the return, since the loop's own increment is
        // skipped. With address rows "a@x" and "ab@y" and prefix "a", calls give row 0 (cursor 1),
        // then row 1 (cursor 2), then an empty text (cursor at the end).
        ++cursor;
        return row.display.empty() ? MakeDisplay(row) : row.display;
    }
    return {};
}

std::vector<AddressCompletion> GetAddressCompletions(std::span<const AddressCompletionRow> rows,
                                                     std::string_view typed) {
    std::vector<AddressCompletion> found;
    if (typed.empty())
        return found;
    // Texts made on use (rows without their text) live in a deque, which never moves them, so
    // the set can hold views of them as of the rows' own texts.
    std::deque<std::string> made;
    std::unordered_set<std::string_view> seen;
    for (AddressLookupKind kind : {kLookupByAddress, kLookupByName, kLookupGroups}) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const AddressCompletionRow& row = rows[i];
            if (row.isGroup != (kind == kLookupGroups) || !BeginsWith(ComparedText(row, kind), typed))
                continue;
            std::string_view text = row.display;
            if (text.empty())
                text = made.emplace_back(MakeDisplay(row));
            // A text already found under an earlier kind is dropped, so an entry matched both by
            // address and by name is listed once, as an address match.
            if (text.empty() || !seen.insert(text).second)
                continue;
            found.push_back({std::string(text), kind, i});
        }
    }
    return found;
}

} // namespace addressbook
