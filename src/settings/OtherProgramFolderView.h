#pragma once
// The other-program list (42000) showing one folder of the other mail program's store: the list
// file kept in the folder's mirror when there is one, else the rows read from the store itself (a
// folder of ".eml" files, or the message index of the folder's ".dbx" file), and a ".dbx"
// message taken out into the mirror when its file is first needed. A folder of a ".dbx" store is
// known by a path below the store folder made of its names made safe, so the same path leads to
// its mirror and never out of it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "settings/OutlookExpressFolders.h"
#include "store/ListSet.h"

namespace settings {

// The path below the store folder that stands for a folder of a ".dbx" store: its full path's
// names, each made a safe file name, joined by "/". Nothing when no name is left.
std::optional<std::string> DbxFolderRelativePath(const OutlookExpressFolder& folder);

// The ".dbx" file of the store folder that `folderPath` (store folder, "/", relative path as
// DbxFolderRelativePath gives it) stands for; empty when the store lists no such folder, names no
// file for it or cannot be read.
std::filesystem::path DbxFileOfFolder(const std::string& storeFolder, const std::string& folderPath);

// The mirror folder of a store folder's path, below the lists' mirror root; nothing when the path
// does not lie below the store or leads out of the mirror.
std::optional<std::filesystem::path> OtherProgramMirrorOf(const store::StorePaths& paths,
                                                          const std::string& folderPath);

// Called with (messages done, messages in all) while a ".dbx" folder is read; false stops it.
using OtherFolderProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Fills `pane` (list 42000 or a fresh copy of it) from the ".dbx" file of the folder it shows
// (`outsideFolder`): the mirror's "*.eml" and "*.htm" files deleted first (the rows name offsets
// again), then a row per message the store marks present. A store that cannot be mapped or read
// leaves the list empty; answers whether the file was read.
bool LoadDbxFolderList(const store::ListSet& lists, const common::AccountTable& accounts,
                       store::ListPane& pane, const OtherFolderProgress& progress = {});

// Fills `pane` from the store folder it shows, whatever the store's kind; false when it shows
// none. The rows are not marked as loaded.
bool ReadOtherProgramFolder(const store::ListSet& lists, const common::AccountTable& accounts,
                            store::ListPane& pane, const OtherFolderProgress& progress = {});

struct OtherProgramViewState {
    std::filesystem::path lastLoadedListFile; // the list file last loaded into list 42000
};

enum class OtherFolderOpen {
    kKept,      // the list file last loaded: the rows stay
    kLoaded,    // the rows came from the folder's list file
    kReadStore, // the rows came from the store; an empty list file marks the folder as read
};

// Shows `folderPath` in list 42000: the shown folder's list file is written first when another
// folder was shown, then the rows come from the new folder's list file or, without one, from the
// store. The progress is told while a ".dbx" file is read.
OtherFolderOpen OpenOtherProgramFolder(store::ListSet& lists, const common::AccountTable& accounts,
                                       const common::SecretBox& box, const std::string& folderPath,
                                       OtherProgramViewState& state,
                                       const OtherFolderProgress& progress = {});

// Taking a ".dbx" message out of the store, in three steps so that the middle one (reading the
// store and writing the file) may run off the window's thread: the row's message, the file
// written, and the row of list 42000 told.
struct DbxTakeOut {
    std::string folderPath; // the store folder the list showed
    std::string offsetText; // the row's file column: the message's offset in the ".dbx" file
};
struct TakenOutMessage {
    std::string path;
    uint32_t contentFlags = 0; // HTML part and attachment, as the whole mail tells them
};
// The take-out that the file text `offsetText` of a row of list 42000 asks for while the list
// shows `folderPath`; nothing when the text names no message.
std::optional<DbxTakeOut> PlanDbxTakeOut(const store::ListSet& lists, const std::string& folderPath,
                                         const std::string& offsetText);
// The message written into the folder's mirror and read for what only the whole mail tells;
// nothing when the store cannot be read. Touches no list.
std::optional<TakenOutMessage> TakeOutDbxMessage(const store::StorePaths& paths, const DbxTakeOut& takeOut);
// The row of list 42000 whose file column holds the offset, while the list still shows the same
// folder, names the file and its size; an HTML part or an attachment goes into the file's name and
// the row's flags. The file's path then.
std::string RecordTakenOutMessage(store::ListSet& lists, const DbxTakeOut& takeOut,
                                  const TakenOutMessage& message);

// The three steps at once on the window's thread: the mail file of the row of list 42000 whose
// file column holds `offsetText` while the list shows `folderPath`. Empty when the store or the
// row cannot be read.
std::string ExtractDbxRowMessage(store::ListSet& lists, const std::string& folderPath,
                                 const std::string& offsetText);

} // namespace settings
