#pragma once
// The group-list file of the address book ("<name>.txt", CP932): a header line "%d %d %d %d %s"
// (member count, use counter, mark minus one, 0, send account), one member line "mark TAB
// address TAB recipient" each (with the texts that CP932 lacks in UTF-8 after one more TAB, see
// store/Utf8TextsCell.h), and after an empty line the group's note.

#include <filesystem>
#include <string>
#include <string_view>

#include "addressbook/AddressEntry.h"

namespace addressbook {

// The longest line the reader takes; the rest of a longer line is dropped.
inline constexpr size_t kGroupListMaxLineBytes = 519;

// The group list's name: the file name without ".txt".
std::string GroupListName(const std::filesystem::path& path);

// A group-list file's bytes read into `entry` (already reset): the header's use counter, mark
// and account word, the member count as counted, the note, and with `withMembers` the members.
void ParseGroupList(std::string_view bytes, CAddressEntry& entry, bool withMembers);

// Reset the entry and read the file named by its path, without or with its members; false (entry
// reset, members emptied) when the file cannot be read.
bool ReadGroupListHeader(CAddressEntry& entry, const AddressEntryDefaults& defaults);
bool ReadGroupList(CAddressEntry& entry, const AddressEntryDefaults& defaults);

// The header line for a member count and the entry's counter, mark and account, with CR LF.
std::string FormatGroupListHeader(const CAddressEntry& entry, int memberCount);
// One member line with CR LF; CR, LF and TAB are taken out of each field.
std::string FormatGroupMemberLine(const GroupMember& member);

// Writes the whole file from the entry's members and note and sets its member count; the file is
// replaced through a temporary file. False when it could not be written (the old file stays).
bool WriteGroupList(CAddressEntry& entry);

// Rewrites the header from the entry (a negative use counter becomes 0), keeps the member lines
// as they are and puts the entry's note in place of the old one. False, file unchanged, when the
// file cannot be read or replaced.
bool UpdateGroupListHeader(CAddressEntry& entry);

} // namespace addressbook
