#pragma once
// The program's lists as its start prepares them for a data folder: the store's paths, every
// pane's columns and the folder table (its messages on standard error); no rows yet.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DataStore.h"
#include "store/ListSet.h"

namespace tool {

void PrepareLists(DataStore& data, store::ListSet& lists);

// Every special list's and every folder in use's settings file ("custom.txt": sorting, backup,
// forwarding, FTP) read into its pane, as the window reads them at its start: a command that
// writes the lists back writes these, not the defaults.
void LoadAllPaneSettings(DataStore& data, store::ListSet& lists);

// The lists as the program has them after its start: PrepareLists, every folder's settings file
// ("custom.txt": sorting, forwarding), the junk-sender list from its list file, and the rows of
// every folder, the trash and the junk list read from the mail files.
void LoadStartLists(DataStore& data, store::ListSet& lists);

// The same lists with the rows of every folder, the trash and the junk list read from their list
// files where they have one (FillStartListsFromListFiles). Answers the lists read from their mail
// files.
std::vector<int> LoadStartListsFromListFiles(DataStore& data, store::ListSet& lists);
// Its second half, after PrepareLists: the settings files, the junk-sender list and the rows. It
// changes no folder's place, path, kind or account in the folder table.
std::vector<int> FillListsFromListFiles(DataStore& data, store::ListSet& lists);

// A path as the folder table keeps it: absolute, without "." or ".." and without a closing "/".
std::filesystem::path NormalFolderPath(const std::filesystem::path& path);

// The list a folder path names: a mail folder, the trash ("Mail/Dust"), the junk list
// ("Mail/Spam") or the drafts, sent and pending items ("Mail/Ysnd", "Mail/Send", "Mail/Resv").
store::ListPane* PaneOfFolder(store::ListSet& lists, const std::filesystem::path& mailRoot,
                              const std::filesystem::path& folder);

// The rows `numbers` (from 1) of a mail folder in the order `velm-tool list` prints them,
// found in the loaded pane by their files; -1 for a number past the end.
std::vector<int> RowsInListOrder(store::ListSet& lists, const common::AccountTable& accounts,
                                 const store::ListPane& pane, const std::vector<int>& numbers);

// Every row of `pane`, a mail folder's list, in the pane's order, when `numbers` name each of its
// rows once and its rows name exactly the folder's mail files: a caller that takes the rows as a
// set (a transfer) then needs no list order. Nothing otherwise.
std::optional<std::vector<int>> EveryRowNumbered(const store::ListPane& pane,
                                                 const std::vector<int>& numbers);

// Row numbers (from 1) given from `args[first]` on; nothing, after saying which on standard error,
// when one is not a number of a row.
std::optional<std::vector<int>> ParseRowNumbers(const std::vector<std::string>& args, std::size_t first);

} // namespace tool
