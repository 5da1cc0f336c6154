#pragma once
// The rows of the address list (1260) and of the group pane (1261) made from address-book items,
// the lookups that the compose side and the pickers make on them, and the whole list loaded from
// the address-book folder (at start, and on a worker thread for a rebuild).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressEntry.h"
#include "store/ListPane.h"

namespace addressbook {

// Row images of the address list and the group pane.
constexpr int kAddressRowImageEntry = 6;
constexpr int kAddressRowImageGroup = 7;
constexpr int kAddressRowImageForeign = 8; // another program's card: never rewritten
constexpr int kGroupMemberRowImage = 6;

// The columns of the group pane.
constexpr int kGroupColumnKind = 0;
constexpr int kGroupColumnMark = 1;
constexpr int kGroupColumnRecipient = 2;
constexpr int kGroupColumnAddress = 3;

// True when the file exists and its extension begins with "txt" (letters compared without
// case): a group list. Every other row of the address list is an entry.
bool FileExistsWithTxtExt(const std::string& path);

// The cells and image of an entry's row and of a group list's row (`fileTime` the group file's
// last write as "%02d:%02d %02d/%02d/%04d", empty when unknown). The file column gets the file
// name; columns the layout hides are left out.
store::ListRow MakeAddressEntryRow(const store::ColumnLayout& columns,
                                   const addressbook::CAddressEntry& entry);
store::ListRow MakeGroupListRow(const store::ColumnLayout& columns, const addressbook::CAddressEntry& group,
                                const std::string& fileTime);
// The group file's last-write time in the row's date form; empty when it cannot be read.
std::string GroupFileTime(const std::filesystem::path& path);
// Puts a made row's image and cells into an existing row.
void ReplaceRow(store::ListRows& rows, int row, const store::ListRow& made);

// Every row's item data becomes its index and the rows are sorted by the pane's sort state.
void SortAddressPane(store::ListPane& pane);

// Fills an empty pane with every visible entry and group list of the folder, sorted. `onRow` is
// told once per row added. False when the load was cancelled (the pane then holds a part).
bool LoadAddressPane(store::ListPane& pane, const std::filesystem::path& bookFolder,
                     const addressbook::AddressEntryDefaults& defaults,
                     const addressbook::AddressBookLoadControl& control,
                     const std::function<void()>& onRow = {});

// The group pane filled with the members of a group list (the pane emptied first).
void FillGroupPane(store::ListPane& groupPane, const std::vector<addressbook::GroupMember>& members);
// The cells of a member's row in the group pane (mark, recipient, address, and the empty fourth).
std::vector<std::string> GroupMemberCells(const addressbook::GroupMember& member);
// The members as the group pane shows them, for writing the group file back.
std::vector<addressbook::GroupMember> MembersOfGroupPane(const store::ListPane& groupPane);

// The members as "name <address>" (or the address alone), skipping empty ones, joined by ",".
// A name holding "," ";" "<" or ">" is quoted so the list splits back into the same members.
std::string JoinMemberAddresses(const std::vector<addressbook::GroupMember>& members);
// The member line of an entry: mark symbol, TAB, address, TAB, recipient name, CR LF.
std::string EntryMemberLine(const addressbook::CAddressEntry& entry);

// What a completion lookup compares.
enum class CompletionKind {
    kName = 0,    // an entry's recipient name
    kAddress = 1, // an entry's address
    kGroup = 2,   // a group list's name
};

// From row `cursor` on, the first row of that kind whose text begins with `prefix` (ASCII letters
// without case; the text at least as long as the prefix). Entries give "name <address>" (or the
// address alone), group lists "%s %s" of the recipient-name cell and the group's name. The cursor
// is left after the row found, or past the last row with an empty result; an empty prefix finds
// nothing. `isGroupRow` tells the group-list rows.
std::string FindAddressBookEntry(const store::ListPane& pane, std::string_view prefix, CompletionKind kind,
                                 int& cursor, const std::function<bool(int row)>& isGroupRow);

} // namespace addressbook
