#pragma once
// A mail folder that moved on disk (renamed, or put below another folder) keeps what refers to
// it: its own rows, and the trash and junk rows of mails deleted from it, whose files lie in the
// folder's mirrors below "Dust" and "Spam". The mirrors move with the folder, so a later restore
// finds both the file and the way back.

#include <string>

#include "common/AccountRecords.h"
#include "store/ListPane.h"
#include "store/ListSet.h"

namespace store {

struct RepointResult {
    int trashRows = 0; // trash rows that now name the moved mirror
    int junkRows = 0;  // junk rows that now name the moved mirror
};

// `folder` has its new path already; `oldPath` is where it was. Every row of the folder names a
// file below the new path; for an account's receive folder or a user folder (kinds 0 and 1) the
// trash and junk mirrors of the old path move to those of the new one (a mirror already there
// takes the files one by one, never replacing one) and their rows follow.
RepointResult RepointItemsAfterFolderMove(ListSet& lists, const common::AccountTable& accounts,
                                          ListPane& folder, const std::string& oldPath);

} // namespace store
