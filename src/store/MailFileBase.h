#pragma once
// Whether a mail file is already listed: two files are the same mail when their names agree up
// to the two counter digits and the flags ("abc12_00000000.eml" and "abc7f_01000000.eml" are
// both mail "abc"), letter case counting.

#include <string>
#include <string_view>

#include "common/AccountRecords.h"

namespace store {

class ListSet;
struct ListPane;

// False when a row of `pane` has a file of the same base as `mailPath`. A mail whose title has
// 8 characters or fewer, or no "_", or no base, is always new.
bool IsNewMailBase(const ListSet& lists, const common::AccountTable& accounts, const ListPane& pane,
                   std::string_view mailPath);

} // namespace store
