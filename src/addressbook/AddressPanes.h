#pragma once
// The address list (1260) and the group pane (1261) as rows: which rows they hold and in which
// order, the texts a row gives (a recipient, a member line, a completion), the rows put back from
// their files, and the rules of their selected rows. The window side only shows the panes and
// hands in their selection.

#include <functional>
#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "store/ListPane.h"
#include "store/ListSet.h"

namespace addressbook {

class AddressPanes {
public:
    // The file of an address-list row; "" when the row has none.
    using RowFile = std::function<std::string(int row)>;

    // Either pane may be missing (null): lookups on it find nothing, changes do nothing.
    AddressPanes(store::ListPane* addressList, store::ListPane* groupPane, RowFile rowFile,
                 AddressEntryDefaults defaults);
    // The panes of a run's lists, their rows' files as the lists keep them.
    static AddressPanes Of(store::ListSet& lists, const common::AccountTable& accounts,
                           AddressEntryDefaults defaults);

    // Shows a group list's members in the group pane (empty with `fill` false), remembers it as
    // `shownGroup` and answers the group's note; a file that cannot be read gives an empty pane
    // and note.
    std::string LoadGroupList(const std::string& path, bool fill, std::string& shownGroup);
    // The group's members shown in the group pane and answered as "name <address>" joined by ",".
    std::string GroupListAddresses(const std::string& path, std::string& shownGroup);
    // The group pane for address-list row `row`: its group list's members, or empty for an entry.
    void ShowGroupListOfRow(int row, std::string& shownGroup);
    // The members of the group list of row `row`, joined; empty when its file is gone.
    std::string GroupMembersOfRow(int row) const;
    // A row as a recipient: a group list's members, else the entry's "name <address>".
    std::string RowDisplayForm(int row, std::string& shownGroup);
    // The recipients rows stand for when they are dropped in an address field, one a row that
    // gives any: a group list's members joined, else the entry's "name <address>". The group
    // pane is left as it is.
    std::vector<std::string> RecipientsOfRows(const std::vector<int>& rows) const;

    // A completion from row `row` on (mode 0 names, 1 addresses, 2 group lists); `row` is left
    // after the row found.
    std::string FindEntry(const std::string& typed, int mode, int& row) const;
    // A row's image; -1 past the rows.
    int RowImage(int row) const;
    bool Cell(int row, int column, std::string& text) const;
    bool IsGroupListRow(int row) const;
    bool HasGroupLists() const;
    // The member line of the n-th of the selected rows that is an entry; empty when none.
    std::string SelectedEntryMemberLine(const std::vector<int>& selected, int n) const;

    // An empty group-list row appended; its index (-1 without the list).
    int AppendGroupListRow();
    // The row whose file is `path` (by file name, case-insensitive); -1 when none.
    int FindRowByPath(const std::string& path) const;
    // The row of an entry (added when missing; `added` tells); -1 without the list.
    int ShowEntry(const CAddressEntry& entry, bool* added = nullptr);
    void SetGroupListRow(int row, const CAddressEntry& group);
    // A restored file's row: a group list's (added with `setRowFile` naming its file when
    // missing) or an entry's.
    void RestoreItem(const std::string& path, bool groupList, const std::function<void(int row)>& setRowFile);

    // The selected members of the group pane deleted from the shown group file.
    void DeleteGroupMembers(const std::vector<int>& selected, const std::string& shownGroup);
    // The group pane's members written into the shown group file (its header kept) and its row
    // updated; false when nothing was written.
    bool WriteShownGroupList(const std::string& shownGroup);

private:
    // An entry row's "name <address>": from its card, else from its cells.
    std::string EntryDisplayForm(int row) const;

    store::ListPane* m_address;
    store::ListPane* m_group;
    RowFile m_rowFile;
    AddressEntryDefaults m_defaults;
};

// The trash record of an address-book file and its entry kind (0 group list, 1 entry, 2 another
// program's card); false when the entry cannot be read.
bool DescribeAddressItem(const std::string& path, const AddressEntryDefaults& defaults,
                         common::SendItemRecord& record, int& entryKind);

} // namespace addressbook
