#pragma once
// The entry editor without its window: the values it opens with and the save behind its OK and
// its add button, for a new address-list entry, a changed entry or a changed group-list member.
// The values it remembers change only when a save succeeds, so a refused or failed save is tried
// again in full by the next press.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace addressbook {

enum class EntryEditMode {
    kAdd = 0,    // a new entry file each save
    kChange = 1, // the caller's entry, rewritten
    kMember = 2, // a member of a group list: checked here, written by the caller
};

// The editor's fields. The display name falls back to the recipient name and then to the address
// when saved.
struct EntryFields {
    std::string displayName;
    std::string address;
    std::string recipientName;
    std::string sendAccount;
    std::string note; // CR LF line ends
    bool operator==(const EntryFields&) const = default;
};

struct EntrySaveResult {
    enum Kind {
        kSaved,       // written (a member: accepted)
        kUnchanged,   // the fields equal the values last saved: nothing written
        kRefused,     // the fields cannot be taken; `message` says why
        kWriteFailed, // the file could not be written; `message` says so
    };
    Kind kind = kUnchanged;
    std::string message;
    bool ok() const { return kind == kSaved || kind == kUnchanged; }
};

// Writes an entry file (a new one for the new state, setting the path) and shows its row; false
// when nothing was written.
using EntryWriter = std::function<bool(CAddressEntry& entry)>;
// The writer of the entry file alone, into the address-book folder (no row to show).
EntryWriter EntryFileWriter(const std::filesystem::path& bookFolder);

inline constexpr std::string_view kAddressRequiredText = "メールアドレスは必須です";
inline constexpr std::string_view kMemberExistsText = "このメールアドレスは既に存在します";

class EntryEditor {
public:
    // A new entry: empty fields; each save writes a new file with `defaults`' date.
    static EntryEditor ForNewEntry(const AddressEntryDefaults& defaults, EntryWriter write);
    // An entry read from its file (not owned; it takes the values written by each save).
    static EntryEditor ForEntry(CAddressEntry& entry, EntryWriter write);
    // Member `row` of a group list's members; a save refuses an address another member has.
    static EntryEditor ForMember(const std::vector<GroupMember>& members, int row);

    EntryEditMode mode() const { return m_mode; }
    // The values last saved; the fields the editor opens with.
    const EntryFields& stored() const { return m_stored; }
    // The address and recipient fields as they open: a member or entry without an address shows
    // its recipient name in the address field.
    std::string OpeningAddress() const;
    std::string OpeningRecipient() const;

    // Saves the typed fields; an empty account keeps the stored one (no account chosen).
    EntrySaveResult SaveEntry(EntryFields typed);

    // The entry as last written (add and change modes).
    const CAddressEntry& written() const { return m_written; }

private:
    EntryEditor(EntryEditMode mode, EntryWriter write);

    EntryEditMode m_mode;
    EntryWriter m_write;
    AddressEntryDefaults m_defaults;
    CAddressEntry* m_entry = nullptr;
    std::vector<std::string> m_otherAddresses; // member mode: the addresses of the other members
    EntryFields m_stored;
    CAddressEntry m_written;
};

// The preview line of the editor: "recipient<address>" when both are set, else the one that is.
std::string EntryPreview(std::string_view address, std::string_view recipientName);

} // namespace addressbook
