#pragma once
// How long a field of an address imported from another program's file may be: names, address,
// recipient name and note are cut at a character's end past their limit, so a hostile file cannot
// make cards (or the header lines they go into) of any size. No real list comes near them; a
// name or address also stays within the one line of a card that the card is read back from.

#include <cstddef>

#include "addressbook/AddressEntry.h"

namespace addressbook {

inline constexpr std::size_t kMaxImportedFieldBytes = 500;
inline constexpr std::size_t kMaxImportedNoteBytes = 4096;

// Cuts every text field of an imported entry or group list (its members' too) to its limit;
// answers how many were cut.
int CutImportedEntry(CAddressEntry& entry);

} // namespace addressbook
