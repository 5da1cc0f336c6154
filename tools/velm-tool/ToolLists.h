#pragma once
// The program's lists as its start prepares them for a data folder: the store's paths, every
// pane's columns and the folder table (its messages on standard error); no rows yet.

#include "DataStore.h"
#include "store/ListSet.h"

namespace tool {

void PrepareLists(DataStore& data, store::ListSet& lists);

// The lists as the program has them after its start: PrepareLists, every folder's settings file
// ("custom.txt": sorting, forwarding), the junk-sender list from its list file, and the rows of
// every folder, the trash and the junk list read from the mail files.
void LoadStartLists(DataStore& data, store::ListSet& lists);

} // namespace tool
