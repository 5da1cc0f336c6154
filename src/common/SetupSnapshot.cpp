/*
 * Copies the settings before the dialog runs, puts that copy back on Cancel, and compares it with
 * the settings after OK. TakeSetupSnapshot has to run before any page changes a value: it first
 * resets the two run bits of each account and copies each name into previousName, and only then
 * copies the settings, so the snapshot holds these prepared values. RestoreSetupSnapshot assigns
 * the whole copy back except the remembered places. CompareWithSnapshot and RenamedAccounts read
 * what OK left behind.
 */
#include "common/SetupSnapshot.h"

namespace common {
namespace {

// Only these five members are compared, so any two fonts that agree on all five count as the same.
bool SameFont(const FontSetting& a, const FontSetting& b) {
    return a.height == b.height && a.charset == b.charset && a.weight == b.weight && a.italic == b.italic &&
           a.face == b.face;
}

// A list table changed when any entry's order or show value changed.
bool ColumnsChanged(const DisplayItemCatalogue& before, const DisplayItemCatalogue& after, int table) {
    // Every entry of the one table is checked, and the first difference in order or show ends the
    // loop.
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n) {
        const CDisplayItem& a = before.Entry(table, n);
        const CDisplayItem& b = after.Entry(table, n);
        if (a.order != b.order || a.show != b.show)
            return true;
    }
    return false;
}

// Returns 0 when nothing changed, 1 when the backup folder or an entry's order differs, and 2 as
// soon as an entry's show value moves between zero and non-zero. A 2 is returned at once and
// outranks any 1. A show value going from 1 to 3 counts as no change, because both are non-zero.
int TreeChange(const AppSettings& before, const AppSettings& after) {
    int change = before.backupFolder != after.backupFolder ? 1 : 0;
    for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n) {
        const CDisplayItem& a = before.displayItems.Entry(kFolderTreeTable, n);
        const CDisplayItem& b = after.displayItems.Entry(kFolderTreeTable, n);
        if ((a.show != 0) != (b.show != 0))
            return 2;
        if (a.order != b.order)
            change = 1;
    }
    return change;
}

} // namespace

SetupSnapshot TakeSetupSnapshot(AppSettings& settings) {
    for (CMailAccount& account : settings.accounts) {
        // Both run bits are cleared first so that nothing left from an earlier run carries over.
        // The marked-at-setup bit is then set again only from the account's own-address flag.
        account.options &= ~(kAccountMarkedAtSetup | kAccountSetupScratch);
        if (account.options & kAccountMarkOwnAddress)
            account.options |= kAccountMarkedAtSetup;
        // RenamedAccounts later compares this copy with the name the dialog leaves.
        account.previousName = account.identName;
    }
    return SetupSnapshot{settings};
}

void ClearPreviousNames(AccountTable& accounts) {
    for (CMailAccount& account : accounts)
        account.previousName.clear();
}

void RestoreSetupSnapshot(AppSettings& settings, const SetupSnapshot& snapshot) {
    // The places the pages remember (the tab, the row) are kept whatever closed the dialog.
    const auto remembered = settings.lastCondition;
    // The remembered places are saved before this assignment, because the assignment would
    // otherwise overwrite them with the snapshot's.
    settings = snapshot.settings;
    settings.lastCondition = remembered;
    // The snapshot's previous names equal its names. Clearing them here means RenamedAccounts
    // reports no account after a Cancel.
    ClearPreviousNames(settings.accounts);
}

SetupChanges CompareWithSnapshot(const SetupSnapshot& snapshot, const AppSettings& settings) {
    const AppSettings& before = snapshot.settings;
    SetupChanges changes;
    changes.tree = TreeChange(before, settings);
    changes.receivedColumns = ColumnsChanged(before.displayItems, settings.displayItems, kReceivedListTable);
    changes.trashColumns = ColumnsChanged(before.displayItems, settings.displayItems, kTrashTable);
    changes.addressColumns = ColumnsChanged(before.displayItems, settings.displayItems, kAddressListTable);
    changes.draftsColumns = ColumnsChanged(before.displayItems, settings.displayItems, kDraftsTable);
    changes.fonts = !SameFont(before.mailFont, settings.mailFont) ||
                    !SameFont(before.listFont, settings.listFont) ||
                    !SameFont(before.windowFont, settings.windowFont);
    changes.colorStyle = before.colorStyle != settings.colorStyle;
    return changes;
}

std::vector<int> RenamedAccounts(const AccountTable& accounts) {
    std::vector<int> renamed;
    // The result holds account indexes, not names.
    for (int i = 0; i < kAccountCount; ++i) {
        const CMailAccount& account = accounts[static_cast<size_t>(i)];
        // An empty name on either side never counts as a rename. For example, a previous name
        // "Home" with an empty current name is not reported.
        if (!account.previousName.empty() && !account.identName.empty() &&
            account.previousName != account.identName)
            renamed.push_back(i);
    }
    return renamed;
}

} // namespace common
