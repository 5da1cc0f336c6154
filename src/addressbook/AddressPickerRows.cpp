/*
 * Fills and reads the address picker pane, a dialog-owned copy of the address list filtered by
 * what the user types, and tracks that typed text. PreparePickerPane must run first so the picker
 * has the address list's column layout, because PickerRows copies rows cell for cell under that
 * layout. PickerRowRecipients turns one picker row back into recipient lines: from the group file
 * or card found in the book folder, else from the row's own cells. PickerTypeAhead collects key
 * presses into a bounded prefix string.
 */
#include "addressbook/AddressPickerRows.h"

#include <system_error>

#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/TextUtil.h"
#include "store/ListColumns.h"

namespace addressbook {
namespace fs = std::filesystem;

namespace {

// A group list: an existing file whose extension begins with "txt" (letters without case).
bool IsGroupListPath(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    const std::string extension = path.extension().string();
    // Counts as a group list only when MatchPrefixNoCase answers 4, the length of ".txt".
    return common::MatchPrefixNoCase(extension, ".txt") == 4;
}

void AddLine(std::vector<std::string>& lines, std::string_view name, std::string_view address) {
    // Empty display forms are dropped, so a member with neither name nor address adds no line.
    std::string line = common::FormatDisplayAddress(name, address);
    if (!line.empty())
        lines.push_back(std::move(line));
}

} // namespace

void PreparePickerPane(const store::ListPane& addressList, store::ListPane& picker) {
    // The picker's rows are emptied and it takes the address list's layout, widths and settings.
    // It is marked dialog-owned.
    picker.rows.Clear();
    picker.listId = addressList.listId;
    picker.listKind = addressList.listKind;
    picker.dialogOwned = true;
    picker.settings = addressList.settings;
    picker.columns = addressList.columns;
    picker.markColumn = addressList.markColumn;
    picker.columnWidths = addressList.columnWidths;
    picker.emptyText = addressList.emptyText;
}

std::vector<store::ListRow> PickerRows(const store::ListPane& addressList, std::string_view typed) {
    const store::ColumnLayout& columns = addressList.columns;
    // A row is kept when any of these four shown columns begins with the typed text. Columns the
    // layout hides give -1 and are skipped.
    const int matched[] = {
        columns.ColumnOf(store::address::kIdentName), columns.ColumnOf(store::address::kIdentNameReversed),
        columns.ColumnOf(store::address::kRecipientName), columns.ColumnOf(store::address::kMailAddress)};
    const int fileColumn = columns.fileColumn;
    std::vector<store::ListRow> rows;
    rows.reserve(static_cast<size_t>(addressList.rows.Count()));
    for (int row = 0; row < addressList.rows.Count(); ++row) {
        // With nothing typed, every row is copied.
        if (!typed.empty()) {
            bool taken = false;
            for (int column : matched)
                if (column >= 0 && common::StartsWithNoCase(addressList.rows.Cell(row, column), typed)) {
                    taken = true;
                    break;
                }
            if (!taken)
                continue;
        }
        store::ListRow copy = addressList.rows.Row(row);
        // The file cell is reduced to its file name; PickerRowRecipients later joins that name to
        // the book folder.
        if (fileColumn >= 0 && fileColumn < copy.CellCount())
            copy.SetCell(fileColumn, fs::path(copy.Cell(fileColumn)).filename().string());
        rows.push_back(std::move(copy));
    }
    return rows;
}

void FillPickerPane(const store::ListPane& addressList, store::ListPane& picker, std::string_view typed) {
    std::vector<store::ListRow> rows = PickerRows(addressList, typed);
    picker.rows.Clear();
    picker.rows.AppendAll(std::move(rows));
}

std::vector<std::string> PickerRowRecipients(const store::ListPane& picker, int row,
                                             const fs::path& bookFolder,
                                             const AddressEntryDefaults& defaults) {
    std::vector<std::string> lines;
    if (row < 0 || row >= picker.rows.Count())
        return lines;
    const store::ColumnLayout& columns = picker.columns;
    const std::string_view fileName = picker.rows.Cell(row, columns.fileColumn);
    if (!fileName.empty()) {
        // Only the file-name part of the cell is used, so the file is always looked up directly in
        // bookFolder.
        const fs::path path = bookFolder / fs::path(fileName).filename();
        std::error_code ec;
        if (IsGroupListPath(path)) {
            CAddressEntry group;
            group.path = path.string();
            // The read result is not checked: an unreadable group file returns an empty list and
            // does not fall back to the row's cells.
            ReadGroupList(group, defaults);
            for (const GroupMember& member : group.members)
                AddLine(lines, member.recipientName, member.address);
            return lines;
        }
        if (fs::is_regular_file(path, ec)) {
            CAddressEntry entry;
            entry.path = path.string();
            if (ReadVCardItem(entry, defaults)) {
                AddLine(lines, entry.recipientName, entry.address);
                return lines;
            }
        }
    }
    // When there is no file name, no file, or an unreadable card, the row's own recipient and
    // address cells give the single line.
    AddLine(lines, picker.rows.Cell(row, columns.ColumnOf(store::address::kRecipientName)),
            picker.rows.Cell(row, columns.ColumnOf(store::address::kMailAddress)));
    return lines;
}

std::string JoinRecipientLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        // Lines are joined by a bare comma with no space.
        if (!joined.empty())
            joined += ',';
        joined += line;
    }
    return joined;
}

std::optional<char> TypeAheadCharacter(std::string_view keyText) {
    // Only a single ASCII letter or digit starts or extends a type-ahead; any longer key text or
    // other character gives nothing.
    if (keyText.size() != 1)
        return std::nullopt;
    const char c = keyText[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    return std::nullopt;
}

const std::string& PickerTypeAhead::Add(char c, bool burstRunning) {
    // A key outside a running burst starts a new prefix.
    if (!burstRunning)
        m_text.clear();
    // Once the text reaches kMaxChars, each new key overwrites the last character, so the length
    // never grows past kMaxChars.
    if (m_text.size() >= kMaxChars)
        m_text.back() = c;
    else
        m_text += c;
    return m_text;
}

} // namespace addressbook
