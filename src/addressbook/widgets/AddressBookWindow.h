#pragma once
// What the address book's controllers need beyond the window's port: the address book's editors
// and its address-list window, run as modal dialogs through the run's prompts, and the sender and
// header of a stored mail.

#include <functional>
#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace common {
struct CMailHeader;
}

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace addressbook {

class AddressBookWindow {
public:
    AddressBookWindow(frame::RunContext& run, frame::MainWindowPort& port);

    // The editors of the address book; each answers true on OK.
    // The entry dialog on `entry` (a new one with empty fields, or the entry read from its file).
    // Each save of the dialog goes through `write`, the window's writer of the entry file and its
    // row, so a failed write keeps the dialog open; after OK `entry` is the entry last written.
    using AddressEntryWriter = std::function<bool(CAddressEntry& entry)>;
    bool EditAddressEntry(CAddressEntry& entry, bool isNew, const AddressEntryWriter& write);
    // The group dialog; on OK it has written the group file and set `path` to it.
    enum class GroupEditMode { kNew, kRename, kFromMail };
    struct GroupEditRequest {
        GroupEditMode mode = GroupEditMode::kNew;
        std::string path;                          // rename: the group's file; after OK: the file written
        bool severalSelected = false;              // new: several address-list rows are selected
        std::string suggestedName;                 // from a mail: the name made from its subject
        const common::CMailHeader* mail = nullptr; // from a mail: its participants
    };
    bool EditGroupList(GroupEditRequest& request);
    // The members dialog of a group list (adding, or changing with `change`); it writes the file.
    bool EditGroupMembers(const std::string& path, bool change);
    // The entry dialog on member `row` of a group list's `members`; on OK `member` holds the
    // address and name typed (an address another member has is refused); the caller writes the
    // group.
    bool EditGroupMember(const std::vector<GroupMember>& members, int row, GroupMember& member);
    // The address-list window, run at the run's remembered rectangle ("MeiboRect"), which it
    // gives back however it ends; on OK the mode to open the compose window in (9: redirect the
    // selected mail), the chosen recipients and account.
    struct AddressWindowResult {
        int mode = 4;
        std::string to;
        std::string account;
    };
    bool RunAddressListWindow(AddressWindowResult& result);

    // The header of a stored mail, read as the window reads it.
    void LoadMailHeader(const std::string& mailPath, common::CMailHeader& header);
    // The sender of a row of a mail list: its columns when the list shows them, else its mail's.
    void RowSender(int listId, int row, std::string& name, std::string& address);

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
};

} // namespace addressbook
