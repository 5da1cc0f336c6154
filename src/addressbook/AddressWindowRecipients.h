#pragma once
// What the address-list window gives without its window: the recipient text and send account of
// the rows chosen in its address list (entries and group lists, as the picker copies them) or in
// its member list, for a new mail, a forward, a redirect or the clipboard.

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "store/ListPane.h"

namespace addressbook {

// The recipients of a selection: "name <address>" items (a name with "," ";" "<" ">" quoted, so
// the text splits back into the same people) joined by ",", and the send account of the first
// chosen row (the address list's ｻｰﾊﾞｰ text; none for members).
struct AddressWindowRecipients {
    std::string to;
    std::string account;
};

// The recipients of one row of the window's address list, found by the row's file name in the
// address-book folder: an entry gives its recipient name and address, a group list all its
// members; an entry's row whose file is gone gives its own 宛先名 and ﾒｰﾙｱﾄﾞﾚｽ texts (a group
// list's row only counts its members). Empty when the row names nobody.
std::string AddressRowRecipients(const store::ListPane& list, int row,
                                 const std::filesystem::path& bookFolder,
                                 const AddressEntryDefaults& defaults);
// One member row of the member list (its recipient name and address).
std::string MemberRowRecipient(const store::ListPane& members, int row);

// `rows` (in list order) of the address list, or of the member list with `memberList`.
AddressWindowRecipients RecipientsOfRows(const store::ListPane& pane, const std::vector<int>& rows,
                                         bool memberList, const std::filesystem::path& bookFolder,
                                         const AddressEntryDefaults& defaults);

// True when a row of the list is a group list: only then may the member pane open.
bool HasGroupListRow(const store::ListPane& list);

} // namespace addressbook
