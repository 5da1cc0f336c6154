#pragma once
// Where each list keeps its list file: the rows of the list as last saved, read back at the next
// start so the list shows without parsing every mail again.

#include <filesystem>

#include "store/ListSet.h"

namespace store {

inline constexpr const char* kListFileName = "list.txt";
inline constexpr const char* kFilteredListFileName = "listx.txt"; // the rows a filter shows
inline constexpr const char* kAddressListFileName = "listm.txt";
inline constexpr const char* kJunkSenderListFileName = "lst_spamd.txt";

// True for the lists that keep a list file: the 50 folders, trash, junk, drafts, sent, pending,
// the junk senders, the address list, the backup view and the other mail programs' view.
bool HasListFile(int listId);

// The list file of a list id: "list.txt" in a folder's directory, in "Dust", "Spam", "Ysnd",
// "Send" or "Resv" of the mail root ("listx.txt" for a folder or the junk list while its
// ViewMode is not 0: the rows its filter shows), in the shown
// backup month folder, or in the other program's mirror below the shown folder's path; the mail
// root's "lst_spamd.txt" and "listm.txt". Empty when the list has none or its folder is not
// known.
std::filesystem::path GetListFilePath(const ListSet& lists, int listId);

// The list file of a pane: a folder's own file (empty while the entry is free), else the file of
// its list id.
std::filesystem::path PaneListFilePath(const ListSet& lists, const ListPane& pane);

// The file of the full list of a folder or the junk list, "list.txt", whether or not a filter is
// on: while one is, it keeps the rows the filter hides too. Empty for other lists and when the
// folder is not known.
std::filesystem::path FullListFilePath(const ListSet& lists, const ListPane& pane);

// True while a folder or the junk list shows its rows through a filter.
bool IsListFiltered(const ListPane& pane);

} // namespace store
