#pragma once
// The address list (1260) and the group pane (1261) over the run's lists: filling them from the
// address book, the lookups of the compose side, rows put back from their files, and the trash's
// view of address-book items. Shared by the window, the compose window and the address book's
// controllers, so it needs no window beyond the port.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "addressbook/AddressEntry.h"
#include "addressbook/AddressPanes.h"
#include "common/MailRecords.h"
#include "store/ListRebuild.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace addressbook {

// The address book's folder and the defaults of its entries.
std::filesystem::path AddressBookPath(const frame::RunContext& run);
addressbook::AddressEntryDefaults AddressDefaults(const frame::RunContext& run);

// The rebuild's loader of the address list (run on the rebuild's worker thread; it stops when
// `cancel` is set).
void AddAddressListHook(const frame::RunContext& run, store::RebuildHooks& hooks,
                        const std::atomic<bool>* cancel);
// Fills the address list from the address book: every entry, then every group list, sorted by
// the list's sort state.
void LoadAddressList(frame::RunContext& run, frame::MainWindowPort& port);

// Shows a group list's members in the group pane (empty with `fill` false) and answers the
// group's note; a file that cannot be read gives an empty pane and note.
std::string LoadGroupListFile(frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                              bool fill = true);
// The group's members shown in the group pane and answered as "name <address>" joined by ",".
std::string GetGroupListAddresses(frame::RunContext& run, frame::MainWindowPort& port,
                                  const std::string& path);
// The group pane for address-list row `row`: its group list's members, or empty for an entry.
void ShowSelectedGroupList(frame::RunContext& run, frame::MainWindowPort& port, int row);
// The members of the group list of address-list row `row`; empty when its file is gone.
std::string GetAddressCompletions(const frame::RunContext& run, frame::MainWindowPort& port, int row);
// A completion from row `row` on (mode 0 names, 1 addresses, 2 group lists); `row` is left
// after the row found.
std::string FindAddressBookEntry(frame::MainWindowPort& port, const std::string& typed, int mode, int& row);
int GetAddressListItemData(frame::MainWindowPort& port, int row);
bool GetAddressListCell(frame::MainWindowPort& port, int row, int column, std::string& text);
// The selected row of the address view is a group list (in the trash view: a deleted one).
bool SelectedAddressRowHasFile(const frame::RunContext& run, frame::MainWindowPort& port);
bool AddressListHasFiles(frame::MainWindowPort& port);
// The member line of the n-th selected address-list row that is an entry; empty when none.
std::string GetSelectedEntryMemberLine(const frame::RunContext& run, frame::MainWindowPort& port, int n);
// A row as a recipient: a group list's members, else the entry's "name <address>".
std::string AddressRowDisplayForm(frame::RunContext& run, frame::MainWindowPort& port, int row);

// An empty group-list row appended to the address list, which the tree counts at once; its index
// (-1 without the list).
int AppendGroupListRow(frame::MainWindowPort& port);
// The address-list row whose file is `path` (by file name, case-insensitive); -1 when none.
int FindAddressRowByPath(frame::MainWindowPort& port, const std::string& path);
// The row of an entry (added when missing; `added` tells) or of a group list, from its record;
// -1 without the list.
int ShowAddressEntry(frame::MainWindowPort& port, const addressbook::CAddressEntry& entry,
                     bool* added = nullptr);
void SetGroupListRow(frame::MainWindowPort& port, int row, const addressbook::CAddressEntry& group);

// Recipients of a record registered in the address book: a known address counts one more use
// and takes a new name, an unknown one becomes an entry. The selection is kept.
void AddRecipientsToAddressBook(frame::RunContext& run, frame::MainWindowPort& port,
                                const common::SendItemRecord& record, bool count);
// Trash support: the trash record of an address-book file, its entry kind; a restored file's row.
bool DescribeAddressItem(const frame::RunContext& run, const std::string& path,
                         common::SendItemRecord& record, int& entryKind);
void RestoreAddressItem(const frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                        bool groupList);
// The selected members of the group pane deleted from the shown group file.
void DeleteSelectedGroupMembers(frame::RunContext& run, frame::MainWindowPort& port);
// The group pane's members written into the shown group file (its header kept) and its
// address-list row updated; false when nothing was written.
bool WriteShownGroupList(frame::RunContext& run, frame::MainWindowPort& port);
// Converts "meibo.txt" of the data folder into entries, then renames it "meibo.sav"; the list is
// read again through `loadAddressList` (not while the run starts) and the outcome told.
void ConvertLegacyMeibo(frame::RunContext& run, const std::function<void()>& loadAddressList);

} // namespace addressbook
