#pragma once
// Loading one folder's mail files into a list pane during a rebuild: the rows read by the
// threaded folder listing, then the names put right (state digits added to names without them,
// the HTML and attachment digits rewritten where they disagree with the mail) and second copies
// of one mail taken out of the folder. Runs without a window, on any thread, on a pane that no
// view shows yet.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/AccountRecords.h"
#include "store/FolderListing.h"
#include "store/ListPane.h"
#include "store/MailRowBuilder.h"

namespace store {

// Paths of this many characters and more are left out of a loaded list.
inline constexpr std::size_t kMaxMailPathChars = 260;

// Where a byte-for-byte second copy of a listed mail goes.
enum class DuplicateAction {
    kKeep,         // stays listed (the trash and junk lists)
    kMoveToFolder, // moved into `duplicateFolder` (a folder's trash mirror)
    kHide,         // hidden in place (an outside folder, whose deleted mails stay hidden)
};

struct FolderLoadOptions {
    MailRowContext row;
    bool append = false;          // add to the rows already there; else the pane is emptied first
    bool skipHiddenFiles = false; // an outside folder: its hidden files are deleted mails
    bool upgradeRun = false;      // flag digits 7 and 8 are rewritten from the mail for every file
    bool sort = true;             // sort the pane once at the end
    int threads = 0;              // header readers at most; 0: one per processor, up to 4
    DuplicateAction duplicates = DuplicateAction::kKeep;
    std::filesystem::path duplicateFolder; // for kMoveToFolder
    std::function<void()> onFileHandled;   // once per file, one call at a time, any thread
    const std::atomic<bool>* cancel = nullptr;
    // The accounts whose addresses mark a mail's recipients; none: no marks.
    const common::AccountTable* ownAddressAccounts = nullptr;
};

struct FolderLoadResult {
    bool done = false; // false: cancelled, or the folder could not be read
    int added = 0;     // rows the pane gained
    std::vector<SkippedMailFile> skipped;
    // Old path -> new path of every file renamed by the load.
    std::vector<std::pair<std::string, std::string>> renamed;
    std::vector<std::string> duplicates; // second copies taken out of the list (their old paths)
};

// The received-id part of a mail file name: its title up to two characters before the last "_"
// (the counter that tells copies of one received mail apart); the whole title when it has no "_"
// or too few characters before it.
std::string MailFileBase(std::string_view fileName);

// Fills `pane` from the "*.eml" files of `folder` (see FolderLoadOptions). A name without state
// digits gets a counter and "_<digits>" ("a.eml" -> "a00_00000000.eml"; never over another file);
// digits 7 and 8 are rewritten from the mail when they disagree with it or in the upgrade run. A
// file whose base equals an earlier listed file's base and whose bytes equal that file's bytes is
// a second copy: it is dealt with by `duplicates` and not listed. Files that share a base but
// differ both stay. A cancel adds no row (the pane is still emptied unless appending).
FolderLoadResult LoadFolderMailFiles(const std::filesystem::path& folder, ListPane& pane,
                                     const FolderLoadOptions& options);

// The "*.eml" entries of a folder (directories and special files too: the loaders report each).
int CountMailFiles(const std::filesystem::path& folder);

} // namespace store
