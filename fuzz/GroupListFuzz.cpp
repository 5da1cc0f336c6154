// Group-list files from outside: no fault, the member count the same with and without the members
// read, and every text UTF-8.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "addressbook/GroupListFile.h"

// The same bytes are parsed twice: once with the third argument false, which leaves the members
// unread, and once with it true, which reads them into group.members.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    addressbook::CAddressEntry header;
    addressbook::ParseGroupList(bytes, header, false);
    addressbook::CAddressEntry group;
    addressbook::ParseGroupList(bytes, group, true);
    // The member count must not depend on whether members were read, and it must equal the number
    // of members actually collected.
    if (header.memberCount != group.memberCount ||
        static_cast<std::size_t>(group.memberCount) != group.members.size())
        std::abort();
    fuzzcheck::RequireValidUtf8(group.sendAccount, "account");
    fuzzcheck::RequireValidUtf8(group.note, "note");
    for (const addressbook::GroupMember& member : group.members) {
        fuzzcheck::RequireValidUtf8(member.markSymbol, "mark");
        fuzzcheck::RequireValidUtf8(member.address, "address");
        fuzzcheck::RequireValidUtf8(member.recipientName, "recipient");
        // The line and header formatters run only to catch crashes; their output is not checked.
        addressbook::FormatGroupMemberLine(member);
    }
    addressbook::FormatGroupListHeader(group, group.memberCount);
    return 0;
}
