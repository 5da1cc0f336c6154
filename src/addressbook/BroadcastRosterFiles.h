#pragma once
// The files of broadcast mail in the data folder: the broadcast folder "Doho" with its roster
// files and send boxes, the body folder "Doho/Text" and the log folder "Doho/Log"; which send box
// belongs to which roster; and the writes of send boxes, exported rosters and imported files, each
// through a temporary file and a rename, so a failed write leaves the old file whole.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addressbook/BroadcastRoster.h"

namespace common {
class SecretBox;
}
namespace store {
class FolderTable;
struct ListPane;
} // namespace store

namespace addressbook {

std::filesystem::path BroadcastFolder(const std::filesystem::path& dataFolder);     // "Doho"
std::filesystem::path BroadcastBodyFolder(const std::filesystem::path& dataFolder); // "Doho/Text"
std::filesystem::path BroadcastLogFolder(const std::filesystem::path& dataFolder);  // "Doho/Log"

// The send box of the whole address list, in the broadcast folder.
inline constexpr const char* kAddressListSendBox = "宛先ﾘｽﾄ.sdn";
// The send box of a mail-folder roster, in the folder itself.
inline constexpr const char* kFolderSendBox = "doho.sdh";

// A roster as the page's combo names it.
struct RosterChoice {
    enum class Kind { AddressList, GroupList, File, MailFolder };
    Kind kind = Kind::AddressList;
    std::string name; // the item text: file name, group title or folder display name
    int listId = 0;   // a mail folder's list id: the folder is found by it, never by its name
};

// The send-box file of a roster: "宛先ﾘｽﾄ.sdn" for the address list; else, when the broadcast folder
// holds a file named like the roster, that file's title with ".sdh"; else a group list's name with
// ".sdh"; else "doho.sdh" in the real folder of the mail folder with the roster's list id (nested and
// outside folders too). Empty when there is none: a name that is no plain file name, a list id of
// no folder in use.
std::filesystem::path GetSendBoxPath(const std::filesystem::path& dataFolder, const RosterChoice& roster,
                                     const store::FolderTable& folders);

// A member of a roster list: its row, and what the list shows besides.
struct RosterMember {
    BroadcastRow row;
    std::filesystem::path mailFile; // a mail-folder member's mail, in the folder's real path
    std::string mark;               // the source list's mark column text
};

// The roster of the whole address list: every entry row of the address pane (group-list rows and
// entries whose file is gone left out), read from its card in `bookFolder`: the address, the
// recipient name and the row's mark. No duplicate test.
std::vector<RosterMember> LoadAddressListRoster(const store::ListPane& addressPane,
                                                const std::filesystem::path& bookFolder);

// The roster of a group list: its members' addresses, names and marks; none when the file does
// not read. No duplicate test.
std::vector<RosterMember> LoadGroupRoster(const std::filesystem::path& groupFile);

// Shows a member's new sender in the row of `folder`'s list that names `mailFile`, in the sender
// columns the list shows (the name column shows the address when the name is empty and no address
// column is shown), so that the roster read again from the list keeps the change. False when no
// row names the file.
bool SetFolderMemberSender(store::ListPane& folder, const std::filesystem::path& mailFile,
                           const std::string& name, const std::string& address);

// The sender's name and address of a mail file, for a folder whose list shows neither.
using MailSenderFn =
    std::function<void(const std::filesystem::path& mailFile, std::string& name, std::string& address)>;

// The roster of a mail folder (the folder itself, nested and outside folders alike): the sender
// of each row of its list, rows without address left out. Unless `keepDuplicates`, an address
// already there (compared exactly) adds no member but gives its name to a member without one.
std::vector<RosterMember> LoadFolderRoster(const store::ListPane& folder, bool keepDuplicates,
                                           const MailSenderFn& senderOf);

// Takes the mail folder with the roster's list id off the roster list: its broadcast switch is
// cleared and its settings file saved (`box` seals what the file keeps sealed). No file is deleted.
// False when no folder in use has that list id or the settings could not be saved.
bool RemoveFolderRoster(store::FolderTable& folders, int listId, const common::SecretBox& box);

// The send box's rows; none when the file is missing.
std::vector<BroadcastRow> LoadSendBox(const std::filesystem::path& path, bool keepDuplicates);

// Writes the send box (CP932: address, TAB, name, CR-LF per row), replacing the file through a
// temporary file and a rename. A row without address is left out; TAB, CR and LF in a value are
// dropped. False when it could not be written: the old file then stays as it was.
bool SaveSendBox(const std::filesystem::path& path, const std::vector<BroadcastRow>& rows);

// Writes the rows as a roster CSV file (FormatRosterCsv) in the same way; false on failure.
bool ExportRosterCsv(const std::filesystem::path& path, const std::vector<BroadcastRow>& rows);

// Copying a chosen file into the broadcast folder (a roster) or the body folder (a body).
struct ImportResult {
    enum class Kind {
        AlreadyThere, // the file lies in the folder already: nothing copied
        Copied,
        TargetExists, // a file of that name is there: ask, then import again with `replace`
        Failed        // the source did not read, or the copy could not be written
    };
    Kind kind = Kind::Failed;
    std::string name;             // the file name with its extension
    std::filesystem::path target; // its path in the folder
};
// The copy goes through a temporary file and a rename: an existing target is replaced only by a
// whole copy, and never without `replace`.
ImportResult ImportBroadcastFile(const std::filesystem::path& source, const std::filesystem::path& folder,
                                 bool replace);

} // namespace addressbook
