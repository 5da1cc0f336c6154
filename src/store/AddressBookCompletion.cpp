/*
 * Flattens an address book into completion rows, entries first and then groups, and searches them
 * by prefix, letter case aside. FindAddressBookEntry is a scan that can resume. The caller's
 * cursor is left just past each hit, so repeated calls walk through successive matches.
 * GetAddressCompletions drives it by address, then by name, then by group, and keeps each display
 * text once.
 */
#include "store/AddressBookCompletion.h"

#include <unordered_set>

#include "common/TextUtil.h"
#include "store/AddressEntryNames.h"
#include "store/GroupListFile.h"

namespace store {

namespace {

constexpr std::string_view kGroupListCaption = "グループリスト";

bool BeginsWith(std::string_view text, std::string_view prefix) {
    // True only when the whole prefix matches the start of the text, letter case aside; the size
    // test rules out a text shorter than the prefix.
    return text.size() >= prefix.size() && common::MatchPrefixNoCase(text, prefix) == prefix.size();
}

} // namespace

std::vector<AddressCompletionRow> AddressCompletionRows(const AddressBook& book) {
    std::vector<AddressCompletionRow> rows;
    rows.reserve(book.entries.size() + book.groups.size());
    for (const CAddressEntry& entry : book.entries)
        rows.push_back({false, entry.address, entry.recipientName, {}});
    for (const CAddressEntry& group : book.groups)
        rows.push_back({true, {}, {}, GroupListName(group.path)});
    return rows;
}

std::string FindAddressBookEntry(std::span<const AddressCompletionRow> rows, std::string_view prefix,
                                 AddressLookupKind kind, size_t& cursor) {
    if (prefix.empty())
        return {};
    for (; cursor < rows.size(); ++cursor) {
        const AddressCompletionRow& row = rows[cursor];
        // Group rows answer only group lookups, and entry rows answer only address and name
        // lookups.
        if (row.isGroup != (kind == kLookupGroups))
            continue;
        const std::string& compared = kind == kLookupGroups      ? row.groupName
                                      : kind == kLookupByAddress ? row.address
                                                                 : row.recipientName;
        if (!BeginsWith(compared, prefix))
            continue;
        // The cursor moves past the hit before returning, so the next call resumes after it; this
        // is why the hit's row is recorded as cursor - 1.
        ++cursor;
        if (kind == kLookupGroups)
            return std::string(kGroupListCaption) + " " + row.groupName;
        return common::FormatDisplayAddress(QuoteDisplayName(row.recipientName), row.address);
    }
    return {};
}

std::vector<AddressCompletion> GetAddressCompletions(std::span<const AddressCompletionRow> rows,
                                                     std::string_view typed) {
    std::vector<AddressCompletion> found;
    std::unordered_set<std::string> seen;
    for (AddressLookupKind kind : {kLookupByAddress, kLookupByName, kLookupGroups}) {
        size_t cursor = 0;
        for (;;) {
            std::string text = FindAddressBookEntry(rows, typed, kind, cursor);
            if (text.empty())
                break;
            // An entry found both by address and by name gives the same text, so it is kept once,
            // with the kind of the first pass that found it.
            if (seen.insert(text).second)
                found.push_back({std::move(text), kind, cursor - 1});
        }
    }
    return found;
}

std::string JoinGroupMembers(const CAddressEntry& group) {
    std::string joined;
    for (const GroupMember& member : group.members) {
        const std::string form =
            common::FormatDisplayAddress(QuoteDisplayName(member.recipientName), member.address);
        // Members whose form is empty are skipped, so the result never holds an empty piece
        // between commas.
        if (form.empty())
            continue;
        if (!joined.empty())
            joined += ",";
        joined += form;
    }
    return joined;
}

} // namespace store
