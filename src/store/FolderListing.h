#pragma once
// A mail list built from the mail files of one folder: every "*.eml" file becomes a row, its
// header read by the mail parser in its header-only mode and its coded state taken from its name.
// Headers are read on several threads; the rows keep the order in which the folder gave the files
// until one sort by the pane's sort column at the end.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/MailRecords.h"
#include "store/ListPane.h"
#include "store/MailRowBuilder.h"

namespace store {

// No real header comes near this; a file without an empty line (a binary file) is read no further.
inline constexpr std::size_t kMaxMailHeadBytes = 1024 * 1024;

struct FolderListingOptions {
    MailRowContext row;             // how the rows are made (called on the reader threads too)
    bool otherVersionWrote = false; // flag digits 7 and 8 are not trusted (the upgrade run)
    bool skipHiddenFiles = false;   // an outside folder: its hidden files are deleted mails
    int threads = 0;                // header readers at most; 0: one per processor, up to 4
    std::size_t maxHeadBytes = kMaxMailHeadBytes;
    bool sort = true; // sort the pane once all rows are in
    // Files whose full path reaches this many characters are left out; 0: no limit.
    std::size_t maxPathChars = 0;
    // Told once for every "*.eml" entry handled, listed or not. It is called on the reader
    // threads, one call at a time.
    std::function<void()> onFileHandled;
    // Set from another thread: the readers take no further file and nothing is added.
    const std::atomic<bool>* cancel = nullptr;
};

// A file that became a row: its name, what the parser found in it and its size when read.
struct ListedMailFile {
    std::string name;
    uint32_t parsedContentFlags = 0; // the HTML 0x20 and attachment 0x10 bits the parser found
    std::uintmax_t size = 0;
};

// A file the listing left out, and why.
struct SkippedMailFile {
    std::string name;
    std::string reason; // "empty", "not a file", "unreadable", "hidden", "name too long"
};

struct FolderListingResult {
    bool folderRead = false; // false: the folder could not be opened
    bool cancelled = false;  // the cancel flag was set: no row was added
    int added = 0;
    std::vector<ListedMailFile> listed;   // one per added row, in the rows' order
    std::vector<SkippedMailFile> skipped; // in the folder's order
};

// Adds a row for every "*.eml" file of `folder` (the extension in any case) to the rows already
// in `pane` (unsorted, at the end), then sorts the pane when asked. Empty files, directories, special files
// (never opened in a way that could block), dangling links and files that cannot be read are left out and
// reported; nothing on disk is changed.
FolderListingResult ListFolderMails(const std::filesystem::path& folder, ListPane& pane,
                                    const FolderListingOptions& options = {});

// Whether a file name ends in ".eml" (letters in any case).
bool HasMailExtension(std::string_view name);

// The names of the "*.eml" entries of `folder` in the order the folder gives them, the order
// ListFolderMails reads them in; `allRegular` is false when an entry is not known to be a regular
// file. Nothing when the folder cannot be read. No file is opened.
std::optional<std::vector<std::string>> ReadMailFileNames(const std::filesystem::path& folder,
                                                          bool& allRegular);

// The header of one mail file, read as a listing reads it, with its coded state from its name;
// false when a listing would leave the file out. `fileTime` receives its last-write time.
bool ReadMailFileHeader(const std::filesystem::path& path, common::CMailHeader& header,
                        bool otherVersionWrote, std::time_t* fileTime = nullptr);

// The bytes of `text` up to and including the first empty line (CR LF, LF or a lone CR each end
// a line); 0 when it holds none.
std::size_t FindMailHeaderEnd(std::string_view text);

} // namespace store
