/*
 * Turns the chosen rows of the address-list window into recipient text. An address row is resolved
 * through its file name in the address-book folder: a group list read by ReadGroupList gives its
 * members, and an entry read by ReadVCardItem gives one address. When neither can be read, the
 * row's own cells are used. Member rows use their two cells directly. RecipientsOfRows joins the
 * non-empty results with "," and takes the send account from the first chosen row.
 */
#include "addressbook/AddressWindowRecipients.h"

#include <system_error>

#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/TextUtil.h"
#include "store/ListColumns.h"

namespace addressbook {

namespace fs = std::filesystem;

std::string AddressRowRecipients(const store::ListPane& list, int row, const fs::path& bookFolder,
                                 const AddressEntryDefaults& defaults) {
    // An out-of-range row gives empty text, which RecipientsOfRows then leaves out.
    if (row < 0 || row >= list.rows.Count())
        return {};
    const std::string_view fileName = list.rows.Cell(row, list.columns.fileColumn);
    if (!fileName.empty()) {
        // Only the name: a row's text never leads out of the address-book folder.
        const fs::path path = bookFolder / fs::path(fileName).filename();
        // The group-list branch is chosen only when FileExistsWithTxtExt accepts the path. A group
        // list that fails to read falls through to the cell fallback below and so gives nothing.
        if (FileExistsWithTxtExt(path.string())) {
            CAddressEntry group;
            group.path = path.string();
            if (ReadGroupList(group, defaults))
                return JoinMemberAddresses(group.members);
        } else {
            std::error_code ec;
            CAddressEntry entry;
            entry.path = path.string();
            // The error_code overload makes a failed stat count as no file instead of throwing. An
            // unreadable vCard falls through to the row's cells.
            if (fs::is_regular_file(path, ec) && ReadVCardItem(entry, defaults))
                return common::FormatDisplayAddress(entry.recipientName, entry.address);
        }
    }
    // A group list's row holds a count where an address would be: without its file it names nobody.
    if (list.rows.Row(row).image == kAddressRowImageGroup)
        return {};
    // This is the fallback for entry rows whose file is missing or unreadable, and for rows with
    // an empty file cell.
    return common::FormatDisplayAddress(
        list.rows.Cell(row, list.columns.ColumnOf(store::address::kRecipientName)),
        list.rows.Cell(row, list.columns.ColumnOf(store::address::kMailAddress)));
}

std::string MemberRowRecipient(const store::ListPane& members, int row) {
    if (row < 0 || row >= members.rows.Count())
        return {};
    return common::FormatDisplayAddress(members.rows.Cell(row, kGroupColumnRecipient),
                                        members.rows.Cell(row, kGroupColumnAddress));
}

AddressWindowRecipients RecipientsOfRows(const store::ListPane& pane, const std::vector<int>& rows,
                                         bool memberList, const fs::path& bookFolder,
                                         const AddressEntryDefaults& defaults) {
    AddressWindowRecipients result;
    bool first = true;
    for (int row : rows) {
        // The account comes from the first listed row even when that row names nobody. For
        // example, with rows {3, 5} and row 3 empty, the account is row 3's server cell.
        if (first && !memberList)
            result.account = pane.rows.Cell(row, pane.columns.ColumnOf(store::address::kServer));
        first = false;
        const std::string recipients = memberList ? MemberRowRecipient(pane, row)
                                                  : AddressRowRecipients(pane, row, bookFolder, defaults);
        if (recipients.empty())
            continue;
        // The comma goes only between non-empty items, so "A", "", "B" give "A,B".
        if (!result.to.empty())
            result.to += ',';
        result.to += recipients;
    }
    return result;
}

bool HasGroupListRow(const store::ListPane& list) {
    for (int row = 0; row < list.rows.Count(); ++row)
        if (list.rows.Row(row).image == kAddressRowImageGroup)
            return true;
    return false;
}

} // namespace addressbook
