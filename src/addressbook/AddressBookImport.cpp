/*
 * Turns another program's vCard file into address-book items. ReadMultiVCard walks the file's
 * lines once and collects the addresses of every card as group members. ImportVCardFile counts
 * those members: with more than one it writes a group list under a free name from
 * NewGroupListPath, else it parses the file as one entry and writes that as a new entry.
 * CutImportedEntry applies the field limits just before either write.
 */
#include "addressbook/AddressBookImport.h"

#include <system_error>

#include "addressbook/GroupListFile.h"
#include "addressbook/ImportedFieldLimit.h"
#include "addressbook/VCardFile.h"
#include "addressbook/VCardLines.h"
#include "common/AtomicFile.h"
#include "common/TextUtil.h"

namespace addressbook {

namespace fs = std::filesystem;

std::vector<GroupMember> ReadMultiVCard(std::string_view bytes) {
    const std::vector<std::string_view> lines = SplitVCardLines(bytes);
    std::vector<GroupMember> members;
    std::vector<std::string> addresses;
    std::string name;
    VCardVersion version = VCardVersion::None;
    // The loop has no step of its own: i moves on only through the calls that take it.
    for (size_t i = 0; i < lines.size();) {
        const std::string line = UnfoldedLine(lines, i, version == VCardVersion::Utf8);
        const VCardProperty property = SplitVCardProperty(line);
        if (common::MatchPrefixNoCase(line, "BEGIN:VCARD")) {
            version = VCardVersion::None;
        } else if (PropertyNameIs(property, "VERSION")) {
            version = VersionOf(property.value);
        } else if (common::MatchPrefixNoCase(line, "END:VCARD")) {
            for (std::string& address : addresses)
                members.push_back({"", std::move(address), name});
            addresses.clear();
            name.clear();
            version = VCardVersion::None;
        } else if (PropertyNameIs(property, "N") && property.hasColon) {
            const VCardValueForm form = ValueFormOf(property, version);
            std::string value(property.value);
            if (form.quotedPrintable && EndsWithEquals(line))
                JoinSoftBreaks(value, lines, i);
            // Only the text before the first ";" is kept, which is the family part.
            name = DecodeVCardValue(std::string_view(value).substr(0, value.find(';')), form);
        } else if (PropertyNameIs(property, "EMAIL")) {
            // The value is taken after the last colon, so any parameters written before it are
            // skipped.
            const size_t lastColon = line.rfind(':');
            if (lastColon == std::string::npos)
                continue;
            std::string_view value = std::string_view(line).substr(lastColon + 1);
            value = value.substr(0, value.find(';'));
            std::string address = common::TrimSpaces(DecodeVCardValue(value, ValueFormOf({}, version)));
            if (address.empty())
                continue;
            // Past the limit, each further address overwrites the last place. Example: a card with
            // 101 addresses keeps the first 98 and the 101st.
            if (addresses.size() < kMaxCardAddresses)
                addresses.push_back(std::move(address));
            else
                addresses.back() = std::move(address);
        }
    }
    return members;
}

fs::path NewGroupListPath(const fs::path& bookFolder, std::string_view name) {
    std::error_code ec;
    fs::path path = bookFolder / (std::string(name) + ".txt");
    // An error from exists counts as free and ends the search. Example: with "Friends.txt" and
    // "Friends_0.txt" present, the result is "Friends_1.txt".
    for (int number = 0; fs::exists(path, ec); ++number)
        path = bookFolder / (std::string(name) + "_" + std::to_string(number) + ".txt");
    return path;
}

VCardImportResult ImportVCardFile(const fs::path& bookFolder, const fs::path& file,
                                  const AddressEntryDefaults& defaults, const std::string& groupAccount) {
    VCardImportResult result;
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes)
        return result;
    std::vector<GroupMember> members = ReadMultiVCard(*bytes);
    CAddressEntry& item = result.item;
    ResetAddressEntry(item, defaults);
    // The count covers all cards together, so two cards of one address each already make a group
    // list.
    if (members.size() > 1) {
        result.isGroup = true;
        item.path = NewGroupListPath(bookFolder, file.stem().string()).string();
        item.mark = -1;
        item.sendAccount = groupAccount;
        item.members = std::move(members);
        result.cutFields = CutImportedEntry(item);
        result.ok = WriteGroupList(item);
        return result;
    }
    // The source path serves only the parse; with state kEntryStateNew the write chooses a new
    // file name first.
    item.path = file.string();
    ParseVCardItem(*bytes, item);
    // Cleared so the entry is written as one of ours even when the card held no line of ours.
    item.foreign = false;
    item.state = kEntryStateNew;
    result.cutFields = CutImportedEntry(item);
    result.ok = WriteVCardItem(item, bookFolder) == VCardWriteResult::Written;
    return result;
}

} // namespace addressbook
