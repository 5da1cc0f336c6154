/*
 * Builds, edits and stores the rows of the folder switch table. BuildFolderSwitchRows turns each
 * folder into a row whose cells come from FolderSwitchCell, and copies them into `initial` to
 * record what was first shown. ClickFolderSwitch changes only a row's cells and image, except that
 * an image click writes the account's receive flag straight into the account table.
 * StoreFolderSwitches compares cells with `initial`, so a row must come from BuildFolderSwitchRows
 * before it is clicked or stored, and only cells whose text differs from the first one reach the
 * folder's settings.
 */
#include "store/FolderSwitchTable.h"

#include "common/PathUtil.h"

namespace store {

namespace {

constexpr uint32_t kForwardOnBit = 0x1;

// Kind account-receive at nesting level 0. Such a row shows "-" for sorting and broadcast, and its
// image follows the account's receive switch.
bool IsTopReceiveFolder(const ListPane& folder) {
    return folder.folderKind == kFolderAccountReceive && folder.nestingLevel == 0;
}

const char* OnOff(bool on) {
    return on ? kSwitchOnText : kSwitchOffText;
}

FolderSwitchRow MakeRow(const ListPane& folder, int image, bool pendingShown) {
    FolderSwitchRow row;
    row.listId = folder.listId;
    row.image = image;
    // A negative level counts as 0 here; level 2 with name "Inbox" gives "  Inbox".
    row.name = std::string(static_cast<size_t>(std::max(folder.nestingLevel, 0)), ' ') + folder.displayName;
    for (int column = kFirstSwitchColumn; column < kFirstSwitchColumn + kSwitchColumnCount; ++column)
        row.cells[static_cast<size_t>(column - kFirstSwitchColumn)] =
            FolderSwitchCell(folder, column, pendingShown);
    // Copied after every cell is filled, so a fresh row equals `initial` in every column and
    // stores nothing until clicked.
    row.initial = row.cells;
    return row;
}

bool AccountReceives(const common::AccountTable& accounts, int account) {
    // An index outside the account table counts as not receiving instead of reading outside it.
    return account >= 0 && account < common::kAccountCount &&
           (accounts[static_cast<size_t>(account)].options & common::kAccountReceives) != 0;
}

} // namespace

std::string FolderSwitchCell(const ListPane& folder, int column, bool pendingShown) {
    const FolderSettings& s = folder.settings;
    switch (column) {
    case kBackupColumn:
        return OnOff(s.inBulkBackup);
    case kForwardColumn:
        // The bit and `pendingShown` must both hold: a set bit with the pending list hidden reads
        // off, and StoreFolderSwitches leaves that bit alone unless the cell was clicked.
        return OnOff((s.forwarding.options & kForwardOnBit) != 0 && pendingShown);
    case kSortingColumn:
        return IsTopReceiveFolder(folder) ? kSwitchFixedText
                                          : OnOff(s.sorting.kind == 1 || s.sorting.kind == 2);
    case kBroadcastColumn:
        return IsTopReceiveFolder(folder) ? kSwitchFixedText : OnOff(s.broadcastRoster);
    default:
        // The image and name columns have no switch text.
        return {};
    }
}

std::vector<FolderSwitchRow> BuildFolderSwitchRows(FolderTable& folders, const common::AccountTable& accounts,
                                                   bool pendingShown, bool mailFoldersShown) {
    std::vector<FolderSwitchRow> rows;
    // Receive folders hold the lowest ordinals, so the first in-use folder with an account but
    // another kind ends this loop. Free ordinals and account-less folders are skipped.
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = folders.FindFolderByOrdinal(ordinal);
        if (!folder || folder->accountIndex == kNoAccount)
            continue;
        if (folder->folderKind != kFolderAccountReceive)
            break;
        int image = AccountReceives(accounts, folder->accountIndex) ? kAccountOnImage : kAccountOffImage;
        // Sub-folders share their account's index but show the folder image, not the receive
        // switch.
        if (folder->nestingLevel > 0)
            image = kFolderImage;
        rows.push_back(MakeRow(*folder, image, pendingShown));
    }
    if (!mailFoldersShown)
        return rows;
    // A second full scan by ordinal. It keeps account-less folders whose directory exists on disk
    // now.
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = folders.FindFolderByOrdinal(ordinal);
        if (folder && folder->accountIndex == kNoAccount && common::DirectoryExists(folder->folderPath))
            rows.push_back(MakeRow(*folder, kFolderImage, pendingShown));
    }
    return rows;
}

SwitchClick ClickFolderSwitch(std::vector<FolderSwitchRow>& rows, int row, int column, bool shiftHeld,
                              int receiveRowCount, FolderTable& folders, common::AccountTable& accounts) {
    if (shiftHeld || row < 0 || row >= static_cast<int>(rows.size()))
        return SwitchClick::kNone;
    FolderSwitchRow& clicked = rows[static_cast<size_t>(row)];
    if (column >= kFirstSwitchColumn && column < kFirstSwitchColumn + kSwitchColumnCount) {
        std::string& cell = clicked.cells[static_cast<size_t>(column - kFirstSwitchColumn)];
        // Switching off is always accepted. Text other than the two switch texts, such as "-", is
        // no switch.
        if (cell == kSwitchOnText) {
            cell = kSwitchOffText;
            return SwitchClick::kToggled;
        }
        if (cell != kSwitchOffText)
            return SwitchClick::kNone;
        // Sorting can only be switched off here; the caller shows the refusal text.
        if (column == kSortingColumn)
            return SwitchClick::kRefused;
        cell = kSwitchOnText;
        return SwitchClick::kToggled;
    }
    // Images toggle only on the first `receiveRowCount` rows, the receive rows that
    // BuildFolderSwitchRows put first.
    if (column != kSwitchImageColumn || row >= receiveRowCount)
        return SwitchClick::kNone;
    const ListPane* folder = folders.FindInUseByListId(clicked.listId);
    if (!folder || folder->accountIndex == kNoAccount || folder->accountIndex >= common::kAccountCount)
        return SwitchClick::kNone;
    // The opposite of what is shown. A row that shows the folder image counts as off, so clicking
    // it switches receiving on.
    const bool on = clicked.image != kAccountOnImage;
    common::CMailAccount& account = accounts[folder->accountIndex];
    if (on)
        account.options |= common::kAccountReceives;
    else
        account.options &= ~static_cast<uint32_t>(common::kAccountReceives);
    clicked.image = on ? kAccountOnImage : kAccountOffImage;
    // The account's top-level row shows the same switch.
    for (FolderSwitchRow& other : rows) {
        // Sub-folder rows of the account keep the folder image; only its top-level row follows.
        const ListPane* same = folders.FindInUseByListId(other.listId);
        if (same && same->accountIndex == folder->accountIndex && IsTopReceiveFolder(*same))
            other.image = clicked.image;
    }
    return SwitchClick::kToggled;
}

bool StoreFolderSwitches(const FolderSwitchRow& row, ListPane& folder) {
    FolderSettings& s = folder.settings;
    bool changed = false;
    for (int column = kFirstSwitchColumn; column < kFirstSwitchColumn + kSwitchColumnCount; ++column) {
        const size_t i = static_cast<size_t>(column - kFirstSwitchColumn);
        if (row.cells[i] == row.initial[i])
            continue; // not touched: the stored value stands, whatever the cell showed
        // Any text other than the on text counts as off.
        const bool on = row.cells[i] == kSwitchOnText;
        switch (column) {
        case kBackupColumn:
            s.inBulkBackup = on;
            break;
        case kForwardColumn:
            if (on)
                s.forwarding.options |= kForwardOnBit;
            else
                s.forwarding.options &= ~kForwardOnBit;
            break;
        case kSortingColumn:
            // Nothing is written, and nothing counts as changed, for a top-level folder or for
            // sorting switched on. Only switching it off resets the kind.
            if (IsTopReceiveFolder(folder) || on)
                continue;
            s.sorting.kind = 0;
            break;
        case kBroadcastColumn:
            if (IsTopReceiveFolder(folder))
                continue;
            s.broadcastRoster = on;
            break;
        }
        // Reached only after a setting was written.
        changed = true;
    }
    return changed;
}

} // namespace store
