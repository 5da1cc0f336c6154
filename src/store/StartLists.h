#pragma once
// The lists a run starts with, built the same way by the main window's start and by velm-tool:
// the columns of every pane, then the rows of each folder, the trash and the junk list read from
// their list files or the mail files. The folder table itself is rebuilt by RebuildFolderTable in
// between.

#include <vector>

#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "common/SecretBox.h"
#include "store/FolderListing.h"
#include "store/ListSet.h"

namespace store {

// Gives the special lists (kSpecialListIds) and the 50 folder entries their columns from the
// catalogue. A rebuild of the folder table keeps the entries' columns.
void InitListPanes(ListSet& lists, const common::DisplayItemCatalogue& catalogue);

struct StartListsOptions {
    bool otherVersionWrote = false; // flag digits 7 and 8 are not trusted (the upgrade run)
    int threads = 0;                // header readers at most; 0: one per processor
};

// Fills the lists from their mail files, each list emptied first: every in-use folder from its
// own folder (the hidden files of an outside folder are its deleted mails and stay out), the
// trash from "<mail root>/Dust" and every folder below it, the junk list from "<mail root>/Spam"
// and every folder below it (neither without a mail root). Each list ends in its sort order.
void FillStartLists(ListSet& lists, const common::AccountTable& accounts,
                    const StartListsOptions& options = {});

// The same lists as the window's start fills them: each in-use folder, the trash and the junk list
// from its list file (its settings file read first), so no mail is opened; a list whose list file
// is missing or unreadable from its mail files as FillStartLists reads them. An outside folder
// whose directory is gone stays empty. Answers the lists read from their mail files, whose list
// files are due to be written.
std::vector<int> FillStartListsFromListFiles(ListSet& lists, const common::AccountTable& accounts,
                                             const common::SecretBox& box,
                                             const StartListsOptions& options = {});

// The same for the lists `listIds` alone (in-use folders, the trash, the junk list; other ids are
// passed over), for work that touches only those: the other lists keep the rows they had.
std::vector<int> FillListsFromListFiles(ListSet& lists, const std::vector<int>& listIds,
                                        const common::AccountTable& accounts, const common::SecretBox& box,
                                        const StartListsOptions& options = {});

} // namespace store
