#pragma once
// The store of the mail program a user had before: a folder copied or mounted from the old
// machine, named by the setting "WindowsMailDir". It is only ever read. Beside it this program
// keeps a mirror folder per store folder below its own mail root, holding the list file and list
// settings it made of that folder; the marker "verup" in the mirror root says every such list is
// out of date.

#include <filesystem>
#include <optional>
#include <string>

#include "store/ListSet.h"

namespace settings {

enum class OtherStoreType {
    kNone,
    kMailFolders, // folders of ".eml" files ("Inbox", "Sent Items" ...)
    kDbx,         // ".dbx" files with "Folders.dbx"
};

inline constexpr const char* kOtherMirrorMarkerName = "verup";

struct OtherProgramStore {
    OtherStoreType type = OtherStoreType::kNone;
    std::filesystem::path folder;     // the store
    std::filesystem::path mirrorRoot; // "<mail root>/WindowsMail" or "<mail root>/Outlook Express"
};

// What the setting names, when it is a folder: its type and where its mirrors go. None for an
// empty setting or a folder that is not there.
OtherProgramStore LocateOtherProgramStore(const std::string& storeFolder,
                                          const std::filesystem::path& mailRoot);

// Puts the marker "verup" beside the store's mirrors, so that every list kept of it is read from
// the store again; nothing when the setting names no store. The store itself is only read.
void MarkOtherProgramListsStale(const std::string& storeFolder, const std::filesystem::path& mailRoot);

// Fills the store paths the lists use from the setting.
void FillOtherProgramPaths(store::StorePaths& paths, const std::string& storeFolder);

// The time a file was made (its birth time where the file system keeps one, else its last
// change); none when it cannot be read.
std::optional<std::filesystem::file_time_type> FileBirthTime(const std::filesystem::path& file);

// The newest modification time of the store's folders (the store itself and every folder below
// it): a mail put into or taken out of any folder moves it on. None when the store cannot be read.
std::optional<std::filesystem::file_time_type> NewestFolderChange(const std::filesystem::path& store);

// True when a list file made at its birth time no longer shows the store: it was made no later
// than `storeChanged`, or either time is unknown.
bool IsIndexStale(const std::filesystem::path& indexFile,
                  std::optional<std::filesystem::file_time_type> storeChanged);

} // namespace settings
