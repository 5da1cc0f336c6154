#pragma once
// Recipients dropped on a group list: which of them join it, which change a member it has, and
// which it holds already.

#include <functional>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace addressbook {

struct GroupDropResult {
    int handled = 0;        // dropped recipients with an address, the ones it held already among them
    bool grew = false;      // a member was appended
    bool cancelled = false; // the question was answered no: nothing changed
};

// Merges `dropped` into `members` in order: a recipient without an address is left out; one whose
// address and name a member has changes nothing; one whose address a member has gives that member
// its name and mark; any other is appended. `confirm` is asked once, before the first change.
GroupDropResult AddDroppedMembers(std::vector<GroupMember>& members, const std::vector<GroupMember>& dropped,
                                  const std::function<bool()>& confirm);

} // namespace addressbook
