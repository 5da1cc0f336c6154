#pragma once
// What the settings dialog may change, taken before it runs so that Cancel can put every value
// back, and the comparison that tells the main window what to rebuild after OK.

#include <vector>

#include "common/AppSettings.h"

namespace common {

// A copy of the settings as they were before the dialog: the display-item tables, the settings
// record with its accounts, junk rules and exemptions, the fonts, the colour style and the
// backup folder all live in AppSettings, so the copy is whole.
struct SetupSnapshot {
    AppSettings settings;
};

// Account flag bits that the dialog uses while it runs: 0x40 marks an account whose own address
// is marked in lists at the start of the run, 0x80 is the pages' scratch bit.
constexpr uint32_t kAccountMarkedAtSetup = 0x40;
constexpr uint32_t kAccountSetupScratch = 0x80;

// Prepares the accounts for a run of the dialog (the two run bits, previous names = names) and
// takes the snapshot after that.
SetupSnapshot TakeSetupSnapshot(AppSettings& settings);
// Cancel: the settings become the snapshot again, the previous names empty; the pages'
// remembered places ("LastCond") stay as the dialog left them.
void RestoreSetupSnapshot(AppSettings& settings, const SetupSnapshot& snapshot);
void ClearPreviousNames(AccountTable& accounts);

// What OK changed, compared with the snapshot.
struct SetupChanges {
    // 1: a tree item's show value or the backup folder changed; 2: an item was added to or taken
    // out of the tree (its third value changed between zero and non-zero), which needs a restart.
    int tree = 0;
    bool receivedColumns = false;
    bool trashColumns = false;
    bool addressColumns = false;
    bool draftsColumns = false;
    bool fonts = false;
    bool colorStyle = false;
};
SetupChanges CompareWithSnapshot(const SetupSnapshot& snapshot, const AppSettings& settings);

// The accounts whose name changed in the dialog: both names set and different.
std::vector<int> RenamedAccounts(const AccountTable& accounts);

} // namespace common
