#pragma once
// Making and renaming group lists without a window: the group-list dialog's OK for a new list
// (empty, from chosen entries or from the people of a mail) and for a renamed or changed one. A
// name that could reach outside the address-book folder or that other systems cannot hold is
// refused before any file is touched; a new file is created only where none exists and a rename
// never replaces a file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "common/MailRecords.h"

namespace addressbook {

inline constexpr std::string_view kGroupNameMissingText = "グループリスト名を指定してください";
inline constexpr std::string_view kGroupExistsText =
    "このグループリストは既に存在します。新しいグループリスト名を指定してください";
inline constexpr std::string_view kGroupCreateFailedText =
    "このグループリストの作成に失敗しました。不正な文字が含まれているかも知れません";
inline constexpr std::string_view kGroupRenameFailedText = "グループリストの名前を変更できませんでした";

// What the dialog's OK comes to.
struct GroupListAnswer {
    enum Outcome {
        kDone,      // written: close with OK
        kCancelled, // nothing to change: close as cancelled
        kStay,      // refused or failed: `message` is shown and the dialog stays open
    };
    Outcome outcome = kStay;
    std::string message;
    std::filesystem::path path; // kDone: the group list's file
};

// True when the name may be a group list's file name: not empty, no "/", "\", control character
// or any of `: * ? " < > |`, not beginning with ".".
bool IsAcceptableGroupListName(std::string_view name);

// The members a mail gives: its sender, then each item of its To and Cc lines (decoded, "Name"
// quoted with a "," kept whole), items without an address skipped, an address met again left out.
std::vector<GroupMember> MembersOfMail(const common::CMailHeader& header);
// The members chosen entries give, in their order: each entry's mark symbol, address and
// recipient name; entries without an address and addresses met again are left out.
std::vector<GroupMember> MembersOfEntries(const std::vector<CAddressEntry>& entries);

// The values of a new list besides its members.
struct NewGroupList {
    std::string name;
    std::string sendAccount;
    std::string note; // CR LF line ends
};

// Creates "<name>.txt" in the folder with use counter 0, no mark, the account, note and members.
GroupListAnswer CreateGroupList(const std::filesystem::path& bookFolder, const NewGroupList& list,
                                const std::vector<GroupMember>& members);
// A new list of the selected address-list entries (the entries as read from their files).
GroupListAnswer MakeGroupFromEntries(const std::filesystem::path& bookFolder, const NewGroupList& list,
                                     const std::vector<CAddressEntry>& entries);

// Renames the list at `oldPath` to `list.name` and sets its account and note: the file is moved
// only when the name changed and the header rewritten only when account or note changed.
// Nothing changed: cancelled. A failure leaves the list as it was.
GroupListAnswer ChangeGroupList(const std::filesystem::path& bookFolder, const std::filesystem::path& oldPath,
                                const NewGroupList& list, const AddressEntryDefaults& defaults);

} // namespace addressbook
