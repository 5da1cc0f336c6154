#pragma once
// Where the mail program a user had before keeps its store on this machine: that program runs
// here only inside a Windows compatibility prefix, so its store lies in the prefix's user folders.

#include <filesystem>
#include <vector>

namespace settings {

// The prefix named by `winePrefix` (the WINEPREFIX variable; may be null or empty), else
// "<home>/.wine"; empty when neither is known.
std::filesystem::path WinePrefixFolder(const char* winePrefix, const char* home);

// The stores found in `prefix`, for each user folder below "drive_c/users" in name order: the
// folder store "AppData/Local/Microsoft/Windows Mail/Local Folders", then the ".dbx" stores
// "Local Settings/Application Data/Identities/<identity>/Microsoft/Outlook Express" and
// "AppData/Local/Identities/<identity>/Microsoft/Outlook Express" (identities in name order).
// A ".dbx" store counts only with its folder list "Folders.dbx".
std::vector<std::filesystem::path> FindOtherProgramStores(const std::filesystem::path& prefix);

// The store a folder the user picked stands for, or empty when it holds none. Users seldom land
// on the store itself, so a folder above it serves too: the folder itself when it holds
// "Folders.dbx"; else the first store found in it taken as a compatibility prefix; else its
// "Local Folders"; else the folder itself when it holds folders (a copied store of mail folders).
std::filesystem::path StoreInChosenFolder(const std::filesystem::path& chosen);

} // namespace settings
