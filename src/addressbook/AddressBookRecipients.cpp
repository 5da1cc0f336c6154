/*
 * Records the recipients of a sent mail in the address book, through the address list's pane and
 * the entry files. For each address of To, Cc and Bcc it looks for a pane row with the same
 * address. A found entry row gets its counter and name updated in both the row and its file, and a
 * group-list row is left alone. An address with no row is written as a new entry and returned.
 */
#include "addressbook/AddressBookRecipients.h"

#include <cstdlib>
#include <system_error>

#include "addressbook/AddressEntryNames.h"
#include "addressbook/VCardFile.h"
#include "common/AddressSplit.h"
#include "common/PersonName.h"
#include "common/TextUtil.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"

namespace addressbook {
namespace {

// A group list's row: its file is a ".txt" file.
bool IsGroupListFile(const std::string& path) {
    // A missing file or an empty path is not a group list, so its row is handled as an entry.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    const std::string extension = std::filesystem::path(path).extension().string();
    // True only when all four characters of ".txt" match, in any letter case.
    return common::MatchPrefixNoCase(extension, ".txt") == 4;
}

} // namespace

std::vector<CAddressEntry> AddRecipientsToAddressBook(store::ListSet& lists,
                                                      const common::AccountTable& accounts,
                                                      const common::SendItemRecord& record, bool count,
                                                      const std::filesystem::path& bookFolder,
                                                      const AddressEntryDefaults& defaults) {
    std::vector<CAddressEntry> added;
    store::ListPane* pane = lists.FindList(store::kAddressListId);
    if (!pane)
        return added;
    const int addressColumn = pane->columns.ColumnOf(store::address::kMailAddress);
    const int nameColumn = pane->columns.ColumnOf(store::address::kRecipientName);
    const int countColumn = pane->columns.ColumnOf(store::address::kUseCount);
    for (const std::string* list : {&record.to, &record.cc, &record.bcc}) {
        for (const common::AddressListItem& item : common::SplitAddressList(*list)) {
            // Items with a name but no address are skipped.
            if (item.address.empty())
                continue;
            const std::string name = UnquotedName(item.name);
            int found = -1;
            // The first row whose address cell equals the address byte for byte is taken.
            for (int row = 0; row < pane->rows.Count() && found < 0; ++row)
                if (pane->rows.Cell(row, addressColumn) == item.address)
                    found = row;
            if (found >= 0) {
                const std::string path = store::GetRowFilePath(lists, accounts, store::kAddressListId, found);
                if (IsGroupListFile(path))
                    continue;
                // A counter cell that is not a number counts as 0; with count false the same
                // number is only written back.
                const int uses =
                    std::atoi(std::string(pane->rows.Cell(found, countColumn)).c_str()) + (count ? 1 : 0);
                pane->rows.SetCell(found, countColumn, std::to_string(uses));
                if (!name.empty())
                    pane->rows.SetCell(found, nameColumn, QuoteDisplayName(name));
                CAddressEntry entry;
                entry.path = path;
                // The file is rewritten only when it could be read, and a failed write is not
                // reported.
                if (ReadVCardItem(entry, defaults)) {
                    entry.useCounter = uses;
                    if (!name.empty())
                        entry.recipientName = name;
                    // Writes the file only, since the row was already updated above.
                    entry.state = kEntryStateFileOnly;
                    WriteVCardItem(entry, bookFolder);
                }
                continue;
            }
            CAddressEntry entry;
            ResetAddressEntry(entry, defaults);
            entry.state = kEntryStateNew;
            entry.displayName = name;
            entry.recipientName = name;
            const common::PersonName parts = common::SplitPersonName(name);
            entry.familyName = parts.family;
            entry.givenName = parts.given;
            entry.address = item.address;
            // A new entry is sent with the mail's own server, not the default account.
            entry.sendAccount = record.server;
            entry.useCounter = count ? 1 : 0;
            // Only entries whose file was written are returned, for the caller to show.
            if (WriteVCardItem(entry, bookFolder) == VCardWriteResult::Written)
                added.push_back(std::move(entry));
        }
    }
    return added;
}

} // namespace addressbook
