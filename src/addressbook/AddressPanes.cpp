/*
 * Wraps the address-list pane and the group pane, either of which may be null, and answers
 * recipient texts, completions, member lines and restored rows for them. Each row's file comes
 * from the RowFile callback. Whether a row is a group list is decided each time by checking that
 * file on disk, not from the row's image. The group pane shows the group whose path the caller
 * keeps in shownGroup; the loading methods set that path, and DeleteGroupMembers and
 * WriteShownGroupList write the pane's members back to it. DescribeAddressItem builds a trash
 * record for either kind of file.
 */
#include "addressbook/AddressPanes.h"

#include <filesystem>
#include <utility>

#include "addressbook/AddressBookRecipients.h"
#include "addressbook/AddressEntryNames.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/TextUtil.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"

namespace addressbook {

namespace fs = std::filesystem;

AddressPanes::AddressPanes(store::ListPane* addressList, store::ListPane* groupPane, RowFile rowFile,
                           AddressEntryDefaults defaults)
    : m_address(addressList), m_group(groupPane), m_rowFile(std::move(rowFile)),
      m_defaults(std::move(defaults)) {}

AddressPanes AddressPanes::Of(store::ListSet& lists, const common::AccountTable& accounts,
                              AddressEntryDefaults defaults) {
    // The row-file callback captures lists and accounts by reference, so both must outlive the
    // returned AddressPanes.
    return AddressPanes(
        lists.FindList(store::kAddressListId), lists.FindList(store::kGroupListId),
        [&lists, &accounts](int row) {
            return store::GetRowFilePath(lists, accounts, store::kAddressListId, row);
        },
        std::move(defaults));
}

std::string AddressPanes::LoadGroupList(const std::string& path, bool fill, std::string& shownGroup) {
    // The pane is cleared and shownGroup is set before the read, so a file that cannot be read
    // still leaves an empty pane remembering this path.
    if (m_group)
        m_group->rows.Clear();
    shownGroup = path;
    CAddressEntry group;
    group.path = path;
    if (!ReadGroupList(group, m_defaults))
        return {};
    if (m_group && fill)
        FillGroupPane(*m_group, group.members);
    return group.note;
}

std::string AddressPanes::GroupListAddresses(const std::string& path, std::string& shownGroup) {
    // The addresses are taken from the pane after it is filled, so the recipient names come out
    // quoted as the pane shows them. Without a group pane the result is empty even when the file
    // reads.
    LoadGroupList(path, true, shownGroup);
    if (!m_group)
        return {};
    std::string joined;
    for (int row = 0; row < m_group->rows.Count(); ++row)
        common::AppendDisplayAddress(joined, m_group->rows.Cell(row, kGroupColumnRecipient),
                                     m_group->rows.Cell(row, kGroupColumnAddress));
    return joined;
}

void AddressPanes::ShowGroupListOfRow(int row, std::string& shownGroup) {
    const std::string path = m_rowFile(row);
    if (FileExistsWithTxtExt(path)) {
        LoadGroupList(path, true, shownGroup);
    } else if (m_group) {
        m_group->rows.Clear();
        shownGroup.clear();
    }
}

std::string AddressPanes::GroupMembersOfRow(int row) const {
    CAddressEntry group;
    group.path = m_rowFile(row);
    // The path is read as a group list without checking its extension; a row with no file or an
    // unreadable file gives an empty string.
    if (group.path.empty() || !ReadGroupList(group, m_defaults))
        return {};
    return JoinMemberAddresses(group.members);
}

std::string AddressPanes::RowDisplayForm(int row, std::string& shownGroup) {
    const std::string path = m_rowFile(row);
    if (FileExistsWithTxtExt(path))
        return GroupListAddresses(path, shownGroup);
    return EntryDisplayForm(row);
}

std::vector<std::string> AddressPanes::RecipientsOfRows(const std::vector<int>& rows) const {
    std::vector<std::string> recipients;
    for (int row : rows) {
        std::string text;
        CAddressEntry group;
        group.path = m_rowFile(row);
        // A row that is not a group file is treated as an entry. A group file that cannot be read
        // leaves text empty, and that row then adds no recipient.
        if (!FileExistsWithTxtExt(group.path)) {
            text = EntryDisplayForm(row);
        } else if (ReadGroupList(group, m_defaults)) {
            // Named as the group pane shows them, so a name with a comma stays one recipient.
            for (const GroupMember& member : group.members)
                common::AppendDisplayAddress(text, QuoteDisplayName(member.recipientName), member.address);
        }
        if (!text.empty())
            recipients.push_back(std::move(text));
    }
    return recipients;
}

std::string AddressPanes::EntryDisplayForm(int row) const {
    const std::string path = m_rowFile(row);
    CAddressEntry entry;
    entry.path = path;
    // The card on disk is preferred; when there is no path or the card cannot be read, the text
    // falls back to the row's recipient and address cells.
    if (!path.empty() && ReadVCardItem(entry, m_defaults))
        return common::FormatDisplayAddress(QuoteDisplayName(entry.recipientName), entry.address);
    if (!m_address)
        return {};
    const store::ColumnLayout& columns = m_address->columns;
    return common::FormatDisplayAddress(
        m_address->rows.Cell(row, columns.ColumnOf(store::address::kRecipientName)),
        m_address->rows.Cell(row, columns.ColumnOf(store::address::kMailAddress)));
}

std::string AddressPanes::FindEntry(const std::string& typed, int mode, int& row) const {
    // A missing list or a mode outside 0–2 finds nothing and moves the row past the end, matching
    // FindAddressBookEntry's own no-match state.
    if (!m_address || mode < 0 || mode > 2) {
        // Without a list there are no rows, so the cursor is set to 0.
        row = m_address ? m_address->rows.Count() : 0;
        return {};
    }
    return FindAddressBookEntry(*m_address, typed, static_cast<CompletionKind>(mode), row,
                                [this](int r) { return IsGroupListRow(r); });
}

int AddressPanes::RowImage(int row) const {
    if (!m_address || row < 0 || row >= m_address->rows.Count())
        return -1;
    return m_address->rows.Row(row).image;
}

bool AddressPanes::Cell(int row, int column, std::string& text) const {
    if (!m_address || row < 0 || row >= m_address->rows.Count())
        return false;
    text = m_address->rows.Cell(row, column);
    return true;
}

bool AddressPanes::IsGroupListRow(int row) const {
    return FileExistsWithTxtExt(m_rowFile(row));
}

bool AddressPanes::HasGroupLists() const {
    if (!m_address)
        return false;
    for (int row = 0; row < m_address->rows.Count(); ++row)
        if (IsGroupListRow(row))
            return true;
    return false;
}

std::string AddressPanes::SelectedEntryMemberLine(const std::vector<int>& selected, int n) const {
    int entries = 0;
    for (int row : selected) {
        const std::string path = m_rowFile(row);
        if (FileExistsWithTxtExt(path))
            continue;
        // Only entry rows are counted and n is zero-based. With selected {2, 5, 7} where row 5 is
        // a group list, n = 1 picks row 7. If that card cannot be read, the result is empty; the
        // next entry is not tried.
        if (entries++ != n)
            continue;
        CAddressEntry entry;
        entry.path = path;
        if (!ReadVCardItem(entry, m_defaults))
            return {};
        return EntryMemberLine(entry);
    }
    return {};
}

int AddressPanes::AppendGroupListRow() {
    if (!m_address)
        return -1;
    store::ListRow row;
    // The new group row has only empty cells and no file yet; RestoreItem names its file through
    // setRowFile and then fills its cells.
    row.ResizeCells(m_address->columns.Count());
    row.image = kAddressRowImageGroup;
    return m_address->rows.Append(std::move(row));
}

int AddressPanes::FindRowByPath(const std::string& path) const {
    if (!m_address || path.empty())
        return -1;
    // Only the file name is compared, lowercased with LowerCaseDbcs on both sides, so the same
    // name in another folder matches the first such row.
    const std::string name = common::LowerCaseDbcs(fs::path(path).filename().string());
    for (int row = 0; row < m_address->rows.Count(); ++row)
        if (common::LowerCaseDbcs(m_address->rows.Cell(row, m_address->columns.fileColumn)) == name)
            return row;
    return -1;
}

int AddressPanes::ShowEntry(const CAddressEntry& entry, bool* added) {
    if (!m_address)
        return -1;
    const store::ListRow made = MakeAddressEntryRow(m_address->columns, entry);
    int row = FindRowByPath(entry.path);
    // added is true exactly when no row had this file name and a new row is appended.
    if (added)
        *added = row < 0;
    if (row < 0)
        row = m_address->rows.Append(made);
    else
        ReplaceRow(m_address->rows, row, made);
    return row;
}

void AddressPanes::SetGroupListRow(int row, const CAddressEntry& group) {
    if (m_address)
        ReplaceRow(m_address->rows, row,
                   MakeGroupListRow(m_address->columns, group, GroupFileTime(group.path)));
}

void AddressPanes::RestoreItem(const std::string& path, bool groupList,
                               const std::function<void(int row)>& setRowFile) {
    if (!m_address)
        return;
    CAddressEntry item;
    item.path = path;
    // An entry whose card cannot be read is skipped; otherwise ShowEntry replaces or appends its
    // row.
    if (!groupList) {
        if (ReadVCardItem(item, m_defaults))
            ShowEntry(item);
        return;
    }
    if (!ReadGroupListHeader(item, m_defaults))
        return;
    int row = FindRowByPath(path);
    // setRowFile is called only for a newly appended row; an existing row already has its file.
    if (row < 0) {
        row = AppendGroupListRow();
        setRowFile(row);
    }
    SetGroupListRow(row, item);
}

void AddressPanes::DeleteGroupMembers(const std::vector<int>& selected, const std::string& shownGroup) {
    if (!m_group || !FileExistsWithTxtExt(shownGroup) || selected.empty())
        return;
    // Rows are removed from last to first, so removing one does not shift the indices still to
    // come. This relies on selected being in ascending order.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_group->rows.Remove(*it);
    WriteShownGroupList(shownGroup);
}

bool AddressPanes::WriteShownGroupList(const std::string& shownGroup) {
    if (!m_group || !FileExistsWithTxtExt(shownGroup))
        return false;
    CAddressEntry group;
    group.path = shownGroup;
    // The header is read into group before the members are replaced, so the written file keeps the
    // header fields; the result of the read is not checked.
    ReadGroupListHeader(group, m_defaults);
    group.members = MembersOfGroupPane(*m_group);
    for (GroupMember& member : group.members)
        member.recipientName = UnquotedName(member.recipientName);
    // A deleted group list in the trash stays hidden: its name stays in the folder's hidden list.
    if (!WriteGroupList(group))
        return false;
    // The address-list row is refreshed only when one matches the file name; the write has already
    // succeeded either way.
    if (const int row = FindRowByPath(shownGroup); row >= 0)
        SetGroupListRow(row, group);
    return true;
}

bool DescribeAddressItem(const std::string& path, const AddressEntryDefaults& defaults,
                         common::SendItemRecord& record, int& entryKind) {
    // A group file is always described, even when its header cannot be read: its name, its member
    // count with a fixed label, and "---" for from and date.
    if (FileExistsWithTxtExt(path)) {
        CAddressEntry group;
        group.path = path;
        ReadGroupListHeader(group, defaults);
        record.subject = GroupListName(path);
        record.to = std::to_string(group.memberCount) + " 件存在します";
        record.from = record.date = "---";
        entryKind = 0;
        return true;
    }
    CAddressEntry entry;
    entry.path = path;
    if (!ReadVCardItem(entry, defaults))
        return false;
    // An entry without a display name shows its address as the subject; entryKind is 2 for another
    // program's card, else 1.
    record.subject = entry.displayName.empty() ? entry.address : entry.displayName;
    record.to = entry.address;
    record.workText11 = entry.address;
    record.workText12 = entry.recipientName;
    record.from = entry.recipientName.empty() ? std::string("---") : entry.recipientName;
    record.date = entry.date;
    entryKind = entry.foreign ? 2 : 1;
    return true;
}

} // namespace addressbook
