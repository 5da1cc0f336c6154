#pragma once
// The entry file of the address book: one vCard of the program's own twelve lines ("V%08d.vcf",
// CP932, CR LF), and the reader that also takes the first card of other programs' files.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "addressbook/AddressEntry.h"

namespace addressbook {

// The longest line the reader takes; the rest of a longer line is dropped.
inline constexpr size_t kVCardMaxLineBytes = 519;

// The rank of an EMAIL line's type parameters (the text before the value's ":"), letters
// compared without case: 2 when "PREF" occurs, else 1 when "INTERNET" occurs, else 0.
int ClassifyEmailParams(std::string_view params);

// A note (CP932 bytes) as quoted-printable lines: CR LF becomes "=0D=0A" and, when text follows,
// a soft break; "=" and every byte outside 0x21-0x5E, 0x60-0x7E, blank and tab becomes "=XX"
// (the underscore too); both bytes of a double-byte character are escaped. Lines longer than 76 characters
// (counted from `firstLineUsed` on the first line) are split by soft breaks between escapes. The output ends
// with CR LF; an empty note gives a lone CR LF.
std::string EncodeQuotedPrintableNote(std::string_view note, size_t firstLineUsed = 0);

// The first card of a vCard file's bytes read into `entry` (already reset; the path is not
// touched). The program's own cards are CP932; a card of VERSION 3.0 or 4.0, and a value whose
// line says CHARSET=UTF-8, is UTF-8. The foreign flag is set when no line of ours is found.
void ParseVCardItem(std::string_view bytes, CAddressEntry& entry);

// Resets the entry and reads the file named by its path; false (entry reset) when the file
// cannot be read.
bool ReadVCardItem(CAddressEntry& entry, const AddressEntryDefaults& defaults);

// The file's bytes for the entry. When the display name and both name parts are empty the
// address is first copied into the family name (the entry changes).
std::string FormatVCardItem(CAddressEntry& entry);

// The lowest free "V%08d.vcf" in the folder (a number is taken when a file of that name in any
// letter case exists).
std::filesystem::path NewVCardPath(const std::filesystem::path& bookFolder);

// New entry names for a run of many entries: the folder is read once and each name goes on from
// the last one given, so a run of n entries costs one listing, not n.
class VCardNameSequence {
public:
    explicit VCardNameSequence(const std::filesystem::path& bookFolder);
    // The lowest free "V%08d.vcf" above the last one given (the same rule as NewVCardPath).
    std::filesystem::path Next();

private:
    std::filesystem::path m_folder;
    std::unordered_set<std::string> m_taken; // lower-case names
    unsigned m_next = 0;
};

enum class VCardWriteResult {
    Written,
    ForeignCard, // another program's card: never rewritten
    CannotWrite, // the file could not be replaced; it stays as it was
};

// Writes the entry file: with the new state a new name is chosen first (the entry's path is set);
// the file is replaced whole through a temporary file. The row is the caller's.
VCardWriteResult WriteVCardItem(CAddressEntry& entry, const std::filesystem::path& bookFolder);

} // namespace addressbook
