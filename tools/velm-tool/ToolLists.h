#pragma once
// The program's lists as its start prepares them for a data folder: the store's paths, every
// pane's columns and the folder table (its messages on standard error); no rows yet.

#include "DataStore.h"
#include "store/ListSet.h"

namespace tool {

void PrepareLists(DataStore& data, store::ListSet& lists);

} // namespace tool
