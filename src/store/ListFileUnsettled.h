#pragma once
// A list file that may no longer match the mail files of its folder. A run that moves mails out
// of one folder into another marks both folders before the first mail goes and the mark goes
// once the list file is written again; a run killed in between leaves the mark, and the next
// load of the list puts its rows right against the files.

#include <filesystem>
#include <vector>

#include "common/AccountRecords.h"
#include "store/ListSet.h"

namespace store {

// The mark beside the list file: it holds nothing, only its presence counts.
inline constexpr const char* kUnsettledListMarkName = "listchk.txt";

// Marks the list files of `folders` (the folders the list files lie in) as unsettled, every mark
// on disk before it answers; false when a mark could not be written.
bool MarkListsUnsettled(const std::vector<std::filesystem::path>& folders);
bool IsListUnsettled(const std::filesystem::path& folder);
void ClearListUnsettled(const std::filesystem::path& folder);

struct SettledRows {
    int dropped = 0; // rows whose mail file is gone
    int added = 0;   // mail files of the folder that had no row
};

// Puts the rows of `pane` right against the files: rows naming a mail file that is gone leave;
// a mail folder's list (unless a filter shows only part of it) gains a row for every mail file
// of its folder that no row names. The pane is left unsorted.
SettledRows SettleListRows(const ListSet& lists, ListPane& pane, const common::AccountTable& accounts);

} // namespace store
