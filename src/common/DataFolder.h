#pragma once
// The data folder and the mail store laid out under it: where it is, the folders it holds, the
// work folders and files, creating the store at start and keeping the per-account folders in
// line with the account names.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/AccountRecords.h"

namespace common {

// The data folder: $VELMARQUIST_DATA when set; else the folder of the program file when it can
// be written; else $XDG_DATA_HOME/velmarquist (~/.local/share/velmarquist).
std::filesystem::path ResolveDataFolder();

// Folders of the mail root ("<data>/Mail").
inline constexpr const char* kMailRootName = "Mail";
inline constexpr const char* kRecvFolder = "Recv";
inline constexpr const char* kSpamFolder = "Spam";
inline constexpr const char* kDustFolder = "Dust";
inline constexpr const char* kSendFolder = "Send";
inline constexpr const char* kResvFolder = "Resv";
inline constexpr const char* kYsndFolder = "Ysnd";
inline constexpr const char* kAttfFolder = "Attf";
inline constexpr const char* kGroupFolder = "Group";
// The user's S/MIME keys (PKCS#12) and trusted certificates (PEM), beside the mail folders.
inline constexpr const char* kCertsFolder = "Certs";

std::filesystem::path MailRoot(const std::filesystem::path& dataFolder);

// The help pages beside the program: "<program folder>/help".
std::filesystem::path GetHelpFolder(const std::filesystem::path& programFolder);

// The name of an account's folder under "Recv", "Spam" and "Dust": the account name with the
// characters a file name cannot hold replaced, and never ".", ".." or empty, so that no account
// name can reach outside its parent folder.
std::string AccountFolderName(std::string_view identName);

// The slot of another account in use whose folders under "Recv", "Spam" and "Dust" get the same
// name as those of an account named `identName` in `slot` (letter case aside, as the folder table
// compares paths); -1 when none. Two such accounts would share one receive folder and could not
// tell their mails apart, so a name that clashes is refused and a run fails the accounts that clash.
int FindAccountFolderClash(const AccountTable& accounts, int slot, std::string_view identName);
// True when accounts named `a` and `b` get folders of one name.
bool AccountFoldersClash(std::string_view a, std::string_view b);
// What the user is told of that clash: the two names and the folder name they share.
std::string AccountFolderClashText(std::string_view identName, std::string_view otherName);

// "<mail root>/<kind>/<account folder name>", e.g. kind "Recv".
std::filesystem::path AccountFolderPath(const std::filesystem::path& mailRoot, const char* kind,
                                        std::string_view identName);

// Builds the layout at start: the mail root and its folders, the work folder (its leftover
// "*.eml" files deleted), an emptied "Attf", the per-account folders, "Group" and the backup root.
// Returns the messages the user is to see (failed account folder renames).
std::vector<std::string> CreateMailStoreFolders(const std::filesystem::path& dataFolder,
                                                const std::filesystem::path& backupRoot,
                                                AccountTable& accounts);

// Brings the per-account folders under "Recv", "Spam" and "Dust" in line with the accounts'
// names: the folder of an account's previous name moves to its new name, a missing one is made.
// When an account's receive folder can neither be moved nor made, the account gets its previous
// name back and the run stops. Returns the messages the user is to see.
std::vector<std::string> RenameMailFolder(const std::filesystem::path& mailRoot, AccountTable& accounts);

// Gives the account in `slot` the name `newName` and moves its folders along. False (with the
// account's name unchanged) when the name is empty, its folder name is taken by another account
// (FindAccountFolderClash), or the folders could not be moved; `messages` gets what the user is to see.
bool RenameAccount(const std::filesystem::path& mailRoot, AccountTable& accounts, int slot,
                   const std::string& newName, std::vector<std::string>& messages);

// Deletes files, never folders: mode 2 every file of `folder`; mode 3 every file of the folder
// named `folder` under `mailRoot`; mode 4 every "*.eml" file of `folder`. A file that cannot be
// deleted is made writable and tried once more.
void ClearFolderFiles(int mode, const std::filesystem::path& folder,
                      const std::filesystem::path& mailRoot = {});

// The work folder "<data>/Temp"; the system temp folder while no data folder is known.
std::filesystem::path GetWorkTempFolder(const std::filesystem::path& dataFolder);
std::filesystem::path GetWorkTempPath(const std::filesystem::path& dataFolder, std::string_view name);
std::filesystem::path GetSystemTempPath(std::string_view name);
// "<data>/Temp/DD" (files handed out by drag and drop) and "<data>/Temp/ICON" (web-mail icons),
// created when missing.
std::filesystem::path GetDragDropTempFolder(const std::filesystem::path& dataFolder);
std::filesystem::path GetIconTempFolder(const std::filesystem::path& dataFolder);

// True when the folder holds at least one subfolder.
bool HasSubfolders(const std::filesystem::path& folder);

// The copy lists: which != 0 gives "copyf.txt", 0 gives "copyt.txt".
std::filesystem::path GetCopyListPath(const std::filesystem::path& dataFolder, int which);
// True when "copyt.txt" or "copyf.txt" exists and is not empty (pasting is possible).
bool HasPendingCopyList(const std::filesystem::path& dataFolder);

} // namespace common
