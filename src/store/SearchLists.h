#pragma once
// What the search reads, taken from the panes on the thread that owns them: the lists in the
// order the search walks them, each row's cells and file, and the backup months in range.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "store/ListSet.h"
#include "store/MailSearch.h"

namespace store {

// Which lists a search takes besides the folders, the junk list and the address list.
struct SearchScope {
    bool pendingShown = true; // the folder tree shows these lists
    bool sentShown = true;
    bool draftsShown = true;
    bool backups = false;    // the backup months are searched too
    bool backupOnly = false; // a search of the backup list: only its months
    int firstMonth = 0;      // yyyymm; 0: from the first
    int lastMonth = 0;       // yyyymm; 0: to the last
};

// A snapshot of one pane's rows, labelled; the file kind follows from the list id.
SearchListSnapshot TakeListSnapshot(const ListSet& lists, const common::AccountTable& accounts,
                                    const ListPane& pane, std::string label);

// A list the search will take, named before its rows are taken.
struct SearchListRef {
    int listId = 0;
    std::string label;
};

// The lists of a search in its order: every mail folder by its ordinal, up to the first without a
// name ("受信リスト(%s)"), the junk list, the pending, sent and drafts lists when shown, and the
// address list. The trash is never searched. None for a backup-only search.
std::vector<SearchListRef> SearchListOrder(const ListSet& lists, const SearchScope& scope);
// The snapshot of one of them; nothing when its list is gone.
std::optional<SearchListSnapshot> TakeSearchList(const ListSet& lists, const common::AccountTable& accounts,
                                                 const SearchListRef& ref);
// Every list of the order, taken at once.
std::vector<SearchListSnapshot>
TakeSearchSnapshots(const ListSet& lists, const common::AccountTable& accounts, const SearchScope& scope);

// True when month (year, month) lies in the range; a bound of 0 is open.
bool BackupMonthInRange(int year, int month, int firstMonth, int lastMonth);

// The month folders of the backup folder in tree order (years and months by name), those of
// the range only.
std::vector<BackupMonthRef> BackupMonthsInRange(const std::filesystem::path& backupFolder, int firstMonth,
                                                int lastMonth);

// Fills the backup list (41000) with the mails of the month's folder and answers its snapshot;
// nothing when the folder cannot be read.
std::optional<SearchListSnapshot>
LoadBackupMonthSnapshot(ListSet& lists, const common::AccountTable& accounts, const BackupMonthRef& month);

} // namespace store
