#pragma once
// One address-book item in memory: a vCard entry or a group list, filled by the readers of the
// address-book files and handed to their writers. Texts are UTF-8; the files are CP932.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// How a write treats the entry (the pane's row is the caller's).
inline constexpr int kEntryStateRewrite = 0;     // rewrite the file, show and select the row
inline constexpr int kEntryStateNew = 1;         // choose a new file name first
inline constexpr int kEntryStateNoSelect = 0x40; // show the row without selecting it
inline constexpr int kEntryStateFileOnly = -1;   // any negative value: write the file only

// One member of a group list: the mark symbol (empty for none), the address and the recipient.
struct GroupMember {
    std::string markSymbol;
    std::string address;
    std::string recipientName;
    bool operator==(const GroupMember&) const = default;
};

struct CAddressEntry {
    int state = kEntryStateRewrite;
    std::string path;          // the entry's ".vcf" or the group list's ".txt" file
    std::string familyName;    // N, first part
    std::string givenName;     // N, second part
    std::string displayName;   // FN
    std::string recipientName; // NICKNAME: put before the address in a recipient field
    std::string address;       // EMAIL
    std::string note;          // NOTE, or the text after a group list's members (CR LF line ends)
    std::string sendAccount;   // account identifier or SMTP server name to send with
    std::string date;          // creation date "%02d:%02d %02d/%02d/%04d"
    int memberCount = 0;       // group list: the member lines read or written
    int useCounter = 0;
    int mark = 0;                     // entry: 0 none, 1-8; group list: -1 none, 0-7 for marks 1-8
    bool foreign = false;             // the card holds no line of ours: shown, never rewritten
    std::vector<GroupMember> members; // group list members, in file order
};

// What a reset entry gets besides empty texts: the send account (the identifier of account
// slot 0) and the creation date.
struct AddressEntryDefaults {
    std::string sendAccount;
    std::string date;
};

// "%02d:%02d %02d/%02d/%04d": hour, minute, month, day, year of a local time.
std::string FormatAddressDate(std::time_t when);
// The defaults with the date of now.
AddressEntryDefaults MakeAddressEntryDefaults(std::string sendAccount);

// Empties every text, sets the account and date of `defaults`, zeroes counter, mark and foreign
// flag and drops the members. State and path are kept.
void ResetAddressEntry(CAddressEntry& entry, const AddressEntryDefaults& defaults);

// The text with CR, LF and TAB removed: what a one-line field of a file may hold.
std::string OneLineValue(std::string_view text);

} // namespace addressbook
