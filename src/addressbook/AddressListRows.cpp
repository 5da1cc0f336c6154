/*
 * Builds address-list rows from address-book entries and group-list files, loads the whole list
 * from the book folder, fills and reads back the group pane, and answers completion lookups over
 * the list's rows. Every cell is written through SetCell, so an item the column layout does not
 * show is simply left out. LoadAddressPane collects all rows in a local vector and appends them in
 * one batch before sorting. MembersOfGroupPane reads back the same three group columns that
 * GroupMemberCells writes, with the recipient name still in its quoted form.
 */
#include "addressbook/AddressListRows.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "addressbook/AddressEntryNames.h"
#include "addressbook/GroupListFile.h"
#include "common/TextUtil.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/RowCompare.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// Looks up the layout column of a logical item; a negative column means the layout hides that
// item, and the write is skipped instead of failing.
void SetCell(store::ListRow& row, const store::ColumnLayout& columns, int item, std::string_view text) {
    const int column = columns.ColumnOf(item);
    if (column >= 0)
        row.SetCell(column, text);
}

// Starts a row with one empty cell per layout column, so every later SetCell index is in range and
// unset columns stay empty.
store::ListRow EmptyRow(const store::ColumnLayout& columns, int image) {
    store::ListRow row;
    row.ResizeCells(columns.Count());
    row.image = image;
    return row;
}

} // namespace

bool FileExistsWithTxtExt(const std::string& path) {
    // An empty path is rejected before touching the file system; any error from is_regular_file
    // also gives false, because the error_code overload does not throw.
    if (path.empty())
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    const std::string extension = fs::path(path).extension().string();
    // Only the last extension counts, compared without case: "list.TXT" qualifies, "list.txt.bak"
    // does not.
    return common::StartsWithNoCase(extension, ".txt");
}

store::ListRow MakeAddressEntryRow(const store::ColumnLayout& columns, const CAddressEntry& entry) {
    namespace address = store::address;
    store::ListRow row = EmptyRow(columns, entry.foreign ? kAddressRowImageForeign : kAddressRowImageEntry);
    SetCell(row, columns, store::address::kMark, store::MarkSymbol(entry.mark).symbol);
    // The family and given names are always joined by a space, so a card with only "Sato" shows
    // "Sato " here.
    SetCell(row, columns, store::address::kIdentName, entry.familyName + " " + entry.givenName);
    SetCell(row, columns, store::address::kIdentNameReversed,
            entry.givenName.empty() ? entry.familyName : entry.givenName + " " + entry.familyName);
    SetCell(row, columns, store::address::kMailAddress, entry.address);
    SetCell(row, columns, store::address::kRecipientName, QuoteDisplayName(entry.recipientName));
    SetCell(row, columns, store::address::kCreated, entry.date);
    SetCell(row, columns, store::address::kServer, entry.sendAccount);
    SetCell(row, columns, store::address::kUseCount, std::to_string(entry.useCounter));
    // Only the file name is stored, not the full path; FindRowByPath in AddressPanes matches rows
    // on this cell.
    SetCell(row, columns, store::kFileColumnItem, fs::path(entry.path).filename().string());
    return row;
}

store::ListRow MakeGroupListRow(const store::ColumnLayout& columns, const CAddressEntry& group,
                                const std::string& fileTime) {
    namespace address = store::address;
    store::ListRow row = EmptyRow(columns, kAddressRowImageGroup);
    const std::string name = GroupListName(group.path);
    // A group row uses the mark index shifted by one from the group's mark, unlike entry rows,
    // which use the mark as it is.
    SetCell(row, columns, store::address::kMark, store::MarkSymbol(group.mark + 1).symbol);
    SetCell(row, columns, store::address::kIdentName, name);
    SetCell(row, columns, store::address::kIdentNameReversed, SwapNameOrder(name));
    // The address column of a group row holds the member count followed by a fixed label, not an
    // address.
    SetCell(row, columns, store::address::kMailAddress, std::to_string(group.memberCount) + " 件存在します");
    SetCell(row, columns, store::address::kRecipientName, "グループリスト");
    SetCell(row, columns, store::address::kCreated, fileTime);
    SetCell(row, columns, store::address::kServer, group.sendAccount);
    // A negative use counter is shown as 0.
    SetCell(row, columns, store::address::kUseCount, std::to_string(std::max(0, group.useCounter)));
    SetCell(row, columns, store::kFileColumnItem, fs::path(group.path).filename().string());
    return row;
}

std::string GroupFileTime(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec)
        return {};
    // file_time_type and system_clock may use different epochs, so the time is moved across by its
    // distance from each clock's now: a file written 60 seconds before the file clock's now
    // becomes 60 seconds before the system clock's now.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    return FormatAddressDate(std::chrono::system_clock::to_time_t(system));
}

void ReplaceRow(store::ListRows& rows, int row, const store::ListRow& made) {
    // An out-of-range index is ignored. Only the first made.CellCount() cells are overwritten; any
    // cells beyond that keep their old text.
    if (row < 0 || row >= rows.Count())
        return;
    rows.SetImage(row, made.image);
    for (int column = 0; column < made.CellCount(); ++column)
        rows.SetCell(row, column, made.Cell(column));
}

void SortAddressPane(store::ListPane& pane) {
    // Each row's item data is reset to its current index before sorting. A sort column outside the
    // layout leaves the rows in load order.
    for (int i = 0; i < pane.rows.Count(); ++i)
        pane.rows.SetItemData(i, i);
    const int column = pane.sortColumn();
    if (column >= 0 && column < pane.columns.Count())
        store::SortRows(pane, column, pane.sortAscending());
}

bool LoadAddressPane(store::ListPane& pane, const fs::path& bookFolder, const AddressEntryDefaults& defaults,
                     const AddressBookLoadControl& control, const std::function<void()>& onRow) {
    // Cards are read first; a cancel that arrives during this read is caught right after it,
    // before any row is built.
    std::vector<CAddressEntry> entries = LoadVCardEntries(bookFolder, defaults, control);
    if (control.isCancelled && control.isCancelled())
        return false;
    std::vector<store::ListRow> rows;
    rows.reserve(entries.size());
    for (const CAddressEntry& entry : entries) {
        rows.push_back(MakeAddressEntryRow(pane.columns, entry));
        if (onRow)
            onRow();
    }
    // The entries are no longer needed once their rows exist, so their memory is released before
    // the group files are scanned.
    entries.clear();
    for (const fs::path& file : ListAddressBookFiles(bookFolder, ".txt")) {
        // Cancellation is checked before each group file. On cancel the function returns before
        // AppendAll, so none of the rows built so far reach the pane.
        if (control.isCancelled && control.isCancelled())
            return false;
        CAddressEntry group;
        group.path = file.string();
        // A group file whose header cannot be read gets no row at all.
        if (!ReadGroupListHeader(group, defaults))
            continue;
        rows.push_back(MakeGroupListRow(pane.columns, group, GroupFileTime(file)));
        if (onRow)
            onRow();
    }
    // Rows are appended in one batch and then sorted; loaded is set only after both, so a
    // cancelled load never marks the pane loaded.
    pane.rows.AppendAll(std::move(rows));
    SortAddressPane(pane);
    pane.rows.loaded = true;
    return true;
}

void FillGroupPane(store::ListPane& groupPane, const std::vector<GroupMember>& members) {
    groupPane.rows.Clear();
    std::vector<store::ListRow> rows;
    rows.reserve(members.size());
    for (const GroupMember& member : members) {
        // Each member row gets the same group-member image; its cells come from GroupMemberCells.
        rows.emplace_back(GroupMemberCells(member), kGroupMemberRowImage);
    }
    groupPane.rows.AppendAll(std::move(rows));
}

std::vector<std::string> GroupMemberCells(const GroupMember& member) {
    // Four cells are made, but only mark, recipient and address are filled, so the kind column
    // stays empty.
    std::vector<std::string> cells(4);
    cells[kGroupColumnMark] = common::TrimSpaces(member.markSymbol);
    // The recipient name is stored quoted for display. Code that writes the file back must unquote
    // it, as WriteShownGroupList does.
    cells[kGroupColumnRecipient] = QuoteDisplayName(member.recipientName);
    cells[kGroupColumnAddress] = member.address;
    return cells;
}

std::vector<GroupMember> MembersOfGroupPane(const store::ListPane& groupPane) {
    std::vector<GroupMember> members;
    for (int row = 0; row < groupPane.rows.Count(); ++row)
        members.push_back({std::string(groupPane.rows.Cell(row, kGroupColumnMark)),
                           std::string(groupPane.rows.Cell(row, kGroupColumnAddress)),
                           std::string(groupPane.rows.Cell(row, kGroupColumnRecipient))});
    return members;
}

std::string JoinMemberAddresses(const std::vector<GroupMember>& members) {
    std::string joined;
    for (const GroupMember& member : members)
        common::AppendDisplayAddress(joined, member.recipientName, member.address);
    return joined;
}

std::string EntryMemberLine(const CAddressEntry& entry) {
    return FormatGroupMemberLine({store::MarkSymbol(entry.mark).symbol, entry.address, entry.recipientName});
}

std::string FindAddressBookEntry(const store::ListPane& pane, std::string_view prefix, CompletionKind kind,
                                 int& cursor, const std::function<bool(int row)>& isGroupRow) {
    const int count = pane.rows.Count();
    // An empty prefix matches nothing and moves the cursor past the last row, so a repeated lookup
    // also finds nothing.
    if (prefix.empty()) {
        cursor = count;
        return {};
    }
    const int addressColumn = pane.columns.ColumnOf(store::address::kMailAddress);
    const int nameColumn = pane.columns.ColumnOf(store::address::kRecipientName);
    const int fileColumn = pane.columns.fileColumn;
    // A negative cursor is clamped to 0. Because the cursor is left at row + 1 after a hit,
    // calling again with the same prefix continues with the next match.
    for (int row = std::max(0, cursor); row < count; ++row) {
        // Without an isGroupRow callback every row counts as an entry, so a kGroup lookup then
        // finds nothing.
        const bool group = isGroupRow && isGroupRow(row);
        if ((kind == CompletionKind::kGroup) != group)
            continue;
        const std::string_view address = pane.rows.Cell(row, addressColumn);
        const std::string_view name = pane.rows.Cell(row, nameColumn);
        if (kind == CompletionKind::kGroup) {
            // A group is matched on the stem of its file-column name, so for "Friends.txt" the
            // prefix "fr" matches "Friends".
            const std::string groupName = fs::path(pane.rows.Cell(row, fileColumn)).stem().string();
            if (!common::StartsWithNoCase(groupName, prefix))
                continue;
            cursor = row + 1;
            return std::string(name) + " " + groupName;
        }
        const std::string_view compared =
            kind == CompletionKind::kAddress ? std::string_view(address) : store::SkipLeadingQuote(name);
        if (!common::StartsWithNoCase(compared, prefix))
            continue;
        cursor = row + 1;
        return common::FormatDisplayAddress(name, address);
    }
    // No match moves the cursor past the last row, so the next call with this cursor ends at once.
    cursor = count;
    return {};
}

} // namespace addressbook
